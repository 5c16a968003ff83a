// The compact form of a frame's trace lines.
#include "sim/report/FrameEncoding.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

namespace sim {
namespace {

// The whole of text as whitespace-separated integers, exactly count of them, each printed as
// the trace prints it (so that the page prints it back the same).
template <std::size_t N>
std::optional<std::array<long long, N>> integers(std::string_view text) {
  std::array<long long, N> values{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (at >= text.size() || text[at] != ' ') return std::nullopt;
    ++at;
    const char* begin = text.data() + at;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(begin, end, values[i]);
    if (error != std::errc() || stop == begin) return std::nullopt;
    // "-0", "+1" or "01" would not print back the same.
    const std::string_view digits(begin, static_cast<std::size_t>(stop - begin));
    if (digits == "-0" || (digits.size() > 1 && digits[0] == '0') ||
        (digits.size() > 2 && digits[0] == '-' && digits[1] == '0')) {
      return std::nullopt;
    }
    at += digits.size();
  }
  if (at != text.size()) return std::nullopt;
  return values;
}

void appendDigits(long long value, std::string& out) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, error == std::errc() ? end : digits);
}

// The quoted text of a DrawString line and what follows it; nothing when the quotes are not
// as quoteForTrace writes them.
struct Quoted {
  std::string text;
  std::string_view rest;
};
std::optional<Quoted> unquote(std::string_view line) {
  if (line.empty() || line[0] != '"') return std::nullopt;
  Quoted quoted;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\\') {
      if (i + 1 >= line.size()) return std::nullopt;
      quoted.text.push_back(line[++i]);
    } else if (c == '"') {
      quoted.rest = line.substr(i + 1);
      return quoted;
    } else {
      quoted.text.push_back(c);
    }
  }
  return std::nullopt;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

void appendJsonString(std::string_view text, std::string& out) {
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
      out.push_back(c);  // UTF-8 passes as it is; the page is UTF-8
    }
  }
  out.push_back('"');
}

void encodeFrame(const std::vector<std::string>& lines, std::string& out) {
  out.push_back('[');
  bool first = true;
  std::array<long long, 4> lastLine{};
  const auto put = [&](int code) {
    if (!first) out.push_back(',');
    first = false;
    appendDigits(code, out);
  };
  const auto putNumbers = [&](const auto& values) {
    for (const long long v : values) {
      out.push_back(',');
      appendDigits(v, out);
    }
  };
  for (const std::string& full : lines) {
    const std::string_view line(full);
    if (startsWith(line, "SetColor")) {
      if (auto v = integers<4>(line.substr(8))) {
        put(0);
        putNumbers(*v);
        continue;
      }
    } else if (startsWith(line, "SetPosition")) {
      if (auto v = integers<2>(line.substr(11))) {
        put(1);
        putNumbers(*v);
        continue;
      }
    } else if (startsWith(line, "DrawLine")) {
      if (auto v = integers<4>(line.substr(8))) {
        put(2);
        std::array<long long, 4> delta{};
        for (std::size_t i = 0; i < 4; ++i) delta[i] = (*v)[i] - lastLine[i];
        lastLine = *v;
        putNumbers(delta);
        continue;
      }
    } else if (startsWith(line, "FillBox")) {
      if (auto v = integers<2>(line.substr(7))) {
        put(3);
        putNumbers(*v);
        continue;
      }
    } else if (startsWith(line, "DrawString ")) {
      if (auto q = unquote(line.substr(11))) {
        if (q->rest.empty()) {
          put(4);
          out.push_back(',');
          appendJsonString(q->text, out);
          continue;
        }
        if (q->rest.size() > 1 && q->rest[0] == ' ') {
          put(5);
          out.push_back(',');
          appendJsonString(q->text, out);
          out.push_back(',');
          appendJsonString(q->rest.substr(1), out);
          continue;
        }
      }
    }
    put(6);
    out.push_back(',');
    appendJsonString(line, out);
  }
  out.push_back(']');
}

}  // namespace sim
