// Raw DEFLATE (RFC 1951) of a byte string, as one block of the fixed Huffman codes with
// LZ77 matches: enough to shrink the drive report's repetitive data many times over, and what
// the page's DecompressionStream("deflate-raw") reads back.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// The compressed form of data.
std::string deflateRaw(std::string_view data);

}  // namespace sim
