// Base64 with the standard alphabet.
#include "sim/report/Base64.h"

#include <cstdint>

namespace sim {

// Packs the data three bytes at a time into a 24-bit number and cuts that into four six-bit
// alphabet indexes; a tail of one or two bytes is padded with '=' to a full group, and empty data
// appends nothing.
void appendBase64(std::string_view data, std::string& out) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out.reserve(out.size() + (data.size() + 2) / 3 * 4);
  const auto byte = [&](std::size_t i) {
    // Plain char may be signed: without the unsigned step, 0xFF would sign-extend over its
    // neighbours' bits.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(data[i]));
  };
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const std::uint32_t v = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  const std::size_t left = data.size() - i;
  if (left == 0) return;
  // The missing bytes count as zero: a lone 0x4D gives 0x4D0000 and so "TQ==".
  const std::uint32_t v = (byte(i) << 16) | (left == 2 ? byte(i + 1) << 8 : 0);
  out.push_back(kAlphabet[(v >> 18) & 63]);
  out.push_back(kAlphabet[(v >> 12) & 63]);
  out.push_back(left == 2 ? kAlphabet[(v >> 6) & 63] : '=');
  out.push_back('=');
}

}  // namespace sim
