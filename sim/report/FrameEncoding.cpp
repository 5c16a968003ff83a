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

namespace {

// A line of the trace read back into its call, when it prints back the same.
struct Call {
  int code = 6;
  std::array<long long, 4> numbers{};
  std::string text;
  std::string_view rest;  // the scales of a scaled DrawString
};

Call parse(std::string_view line) {
  Call call;
  if (startsWith(line, "SetColor")) {
    if (auto v = integers<4>(line.substr(8))) call = {0, *v, {}, {}};
  } else if (startsWith(line, "SetPosition")) {
    if (auto v = integers<2>(line.substr(11))) call = {1, {(*v)[0], (*v)[1], 0, 0}, {}, {}};
  } else if (startsWith(line, "DrawLine")) {
    if (auto v = integers<4>(line.substr(8))) call = {2, *v, {}, {}};
  } else if (startsWith(line, "FillBox")) {
    if (auto v = integers<2>(line.substr(7))) call = {3, {(*v)[0], (*v)[1], 0, 0}, {}, {}};
  } else if (startsWith(line, "DrawString ")) {
    if (auto q = unquote(line.substr(11))) {
      if (q->rest.empty()) {
        call = {4, {}, std::move(q->text), {}};
      } else if (q->rest.size() > 1 && q->rest[0] == ' ') {
        call = {5, {}, std::move(q->text), q->rest.substr(1)};
      }
    }
  }
  return call;
}

// Nine DrawLines from at on that are one line shifted by -1, 0 and +1 in x (outer) and y
// (inner), both ends alike: a line three pixels wide, as the turn graph draws its path.
bool thickLineAt(const std::vector<Call>& calls, std::size_t at) {
  if (at + 9 > calls.size()) return false;
  const std::array<long long, 4>& centre = calls[at + 4].numbers;
  for (long long dx = -1, k = 0; dx <= 1; ++dx) {
    for (long long dy = -1; dy <= 1; ++dy, ++k) {
      const Call& c = calls[at + static_cast<std::size_t>(k)];
      if (c.code != 2 || c.numbers[0] != centre[0] + dx || c.numbers[1] != centre[1] + dy ||
          c.numbers[2] != centre[2] + dx || c.numbers[3] != centre[3] + dy) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

void encodeFrame(const std::vector<std::string>& lines, std::string& out) {
  std::vector<Call> calls;
  calls.reserve(lines.size());
  for (const std::string& line : lines) calls.push_back(parse(line));
  out.push_back('[');
  bool first = true;
  std::array<long long, 4> lastLine{};
  const auto put = [&](int code) {
    if (!first) out.push_back(',');
    first = false;
    appendDigits(code, out);
  };
  const auto putNumbers = [&](const long long* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      out.push_back(',');
      appendDigits(values[i], out);
    }
  };
  const auto putLine = [&](int code, const std::array<long long, 4>& line) {
    put(code);
    std::array<long long, 4> delta{};
    for (std::size_t i = 0; i < 4; ++i) delta[i] = line[i] - lastLine[i];
    lastLine = line;
    putNumbers(delta.data(), 4);
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Call& call = calls[i];
    switch (call.code) {
      case 0:
        put(0);
        putNumbers(call.numbers.data(), 4);
        break;
      case 1:
      case 3:
        put(call.code);
        putNumbers(call.numbers.data(), 2);
        break;
      case 2:
        if (thickLineAt(calls, i)) {
          putLine(7, calls[i + 4].numbers);
          i += 8;
        } else {
          putLine(2, call.numbers);
        }
        break;
      case 4:
        put(4);
        out.push_back(',');
        appendJsonString(call.text, out);
        break;
      case 5:
        put(5);
        out.push_back(',');
        appendJsonString(call.text, out);
        out.push_back(',');
        appendJsonString(call.rest, out);
        break;
      default:
        put(6);
        out.push_back(',');
        appendJsonString(lines[i], out);
    }
  }
  out.push_back(']');
}

}  // namespace sim
