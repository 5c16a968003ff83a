// Raw DEFLATE with zlib: no zlib header or checksum, as DecompressionStream("deflate-raw")
// reads it.
#include "sim/report/Deflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstddef>

namespace sim {
namespace {

// zlib's reason for a result code, in words.
std::string zlibReason(int code, const z_stream& stream) {
  if (code == Z_MEM_ERROR) return "zlib ran out of memory";
  if (stream.msg != nullptr) return std::string("zlib: ") + stream.msg;
  return "zlib failed with code " + std::to_string(code);
}

// Ends the stream however the compression ends.
struct StreamEnd {
  z_stream& stream;
  ~StreamEnd() { deflateEnd(&stream); }
};

}  // namespace

Velkor::Result<std::string> deflateRaw(std::string_view data, DeflateBlocks blocks) {
  z_stream stream{};
  // Negative window bits: raw deflate, with the largest window; 8: zlib's default memory.
  // Z_FIXED: no dynamic codes (zlib still stores a block that would not shrink).
  const int started =
      deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8,
                   blocks == DeflateBlocks::fixedOrStored ? Z_FIXED : Z_DEFAULT_STRATEGY);
  if (started != Z_OK) {
    return Velkor::fail(Velkor::ErrorKind::output,
                        "cannot compress: " + zlibReason(started, stream));
  }
  const StreamEnd end{stream};
  std::string out(
      deflateBound(&stream, static_cast<uLong>(std::min<std::size_t>(data.size(), ULONG_MAX))),
      '\0');
  std::size_t taken = 0;     // of data, handed to zlib
  std::size_t produced = 0;  // of out, written by zlib
  int flush = Z_NO_FLUSH;
  int result = Z_OK;
  // zlib counts in unsigned int: longer input and output go in parts.
  while (result != Z_STREAM_END) {
    if (stream.avail_in == 0 && flush != Z_FINISH) {
      const std::size_t part = std::min<std::size_t>(data.size() - taken, UINT_MAX);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + taken));
      stream.avail_in = static_cast<uInt>(part);
      taken += part;
      if (taken == data.size()) flush = Z_FINISH;
    }
    if (produced == out.size()) out.resize(out.size() * 2 + 64);
    const std::size_t room = std::min<std::size_t>(out.size() - produced, UINT_MAX);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(room);
    result = deflate(&stream, flush);
    produced += room - stream.avail_out;
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) break;
  }
  if (result != Z_STREAM_END) {
    return Velkor::fail(Velkor::ErrorKind::output,
                        "cannot compress: " + zlibReason(result, stream));
  }
  out.resize(produced);
  return out;
}

}  // namespace sim
