// Inflating the drive report's raw DEFLATE with zlib, for the tests that read it back (they link
// zlib themselves).
#pragma once

#include <zlib.h>

#include <optional>
#include <string>

namespace test {

// Inflates raw DEFLATE (no zlib header, as the page's DecompressionStream("deflate-raw")
// takes it); nothing when it is not one whole stream.
inline std::optional<std::string> inflateRaw(const std::string& packed) {
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  int result = Z_OK;
  while (result == Z_OK) {
    char buffer[4096];
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  if (!whole) return std::nullopt;
  return out;
}

}  // namespace test
