// The compact form of a frame's calls.
#include "sim/report/FrameEncoding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "sim/files/ValidUtf8.h"

namespace sim {
namespace {

void appendDigits(long long value, std::string& out) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, error == std::errc() ? end : digits);
}

}  // namespace

void appendJsonString(std::string_view raw, std::string& out) {
  // Bytes past ASCII are made valid UTF-8 first; the page is UTF-8.
  const bool ascii = std::none_of(raw.begin(), raw.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  // Kept in a named local because text may view it until the loop ends.
  const std::string valid = ascii ? std::string() : validUtf8(raw);
  const std::string_view text = ascii ? raw : std::string_view(valid);
  out.push_back('"');
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20 || c == '<' || byte == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

// The array is flat, with no marks between calls, so a reader must know how many operands follow
// each code. Changing a case's operands changes the format.
void encodeFrame(const Velkor::FrameCalls& frame, std::size_t maxCalls, std::string& out) {
  using Kind = Velkor::FrameCalls::Kind;
  out.push_back('[');
  bool first = true;
  // Starts at zero for each frame, so a frame decodes without any other. Calls of other kinds
  // between two lines leave it as it is.
  std::array<long long, 4> lastLine{};
  // put starts a call and leaves out the comma for the array's first element. number and text
  // write theirs unconditionally, so they must come after a put.
  const auto put = [&](int code) {
    if (!first) out.push_back(',');
    first = false;
    appendDigits(code, out);
  };
  const auto number = [&](long long value) {
    out.push_back(',');
    appendDigits(value, out);
  };
  const auto text = [&](std::string_view value) {
    out.push_back(',');
    appendJsonString(value, out);
  };
  const auto calls = frame.calls();
  const std::size_t kept = std::min(calls.size(), maxCalls);
  std::string line;  // the text of a call kept whole
  for (std::size_t i = 0; i < kept; ++i) {
    const Velkor::FrameCalls::Call& call = calls[i];
    switch (call.kind) {
      case Kind::Color:
        put(0);
        for (const std::uint8_t channel : call.color) number(channel);
        break;
      case Kind::Position:
        put(1);
        number(call.a.x);
        number(call.a.y);
        break;
      case Kind::Line: {
        put(2);
        const std::array<long long, 4> ends = {call.a.x, call.a.y, call.b.x, call.b.y};
        // A line from (10, 20) to (30, 40) and then one from (12, 20) to (32, 40) give 10 20 30 40
        // and 2 0 2 0.
        for (std::size_t k = 0; k < 4; ++k) number(ends[k] - lastLine[k]);
        lastLine = ends;
        break;
      }
      case Kind::Box:
        put(3);
        number(call.a.x);
        number(call.a.y);
        break;
      case Kind::String:
        put(4);
        text(frame.text(call));
        break;
      case Kind::ScaledString: {
        put(5);
        text(frame.text(call));
        // The scales as the trace prints them: the page's list shows them as text.
        char scales[64];
        const int length =
            std::snprintf(scales, sizeof scales, "%g %g", static_cast<double>(call.values[0]),
                          static_cast<double>(call.values[1]));
        // snprintf returns the length the whole text would have, even when it was cut, so the view
        // is limited to the 63 characters the buffer can hold before its null.
        text(std::string_view(
            scales, length > 0
                        ? std::min<std::size_t>(static_cast<std::size_t>(length), sizeof scales - 1)
                        : 0));
        break;
      }
      case Kind::Project:
        put(6);
        line.clear();
        Velkor::appendCallText(line, call, {});
        text(line);
        break;
    }
  }
  // With maxCalls 3, a frame of five calls gives three and this note; a frame of exactly three
  // gets no note.
  if (kept < calls.size()) {
    put(6);
    text("# more calls not kept");
  }
  out.push_back(']');
}

}  // namespace sim
