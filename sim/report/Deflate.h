// Raw DEFLATE (RFC 1951) of a byte string, made by zlib at its best compression: it shrinks
// the drive report's repetitive data many times over, and the page's
// DecompressionStream("deflate-raw") reads it back.
#pragma once

#include <string>
#include <string_view>

#include "inprocess_host/support/Result.h"

namespace sim {

// Which blocks the stream may hold: any (what a full inflater, such as the browser's
// DecompressionStream, reads), or only fixed-code and stored blocks (what the page's own small
// inflater reads, synchronously, for a frame).
enum class DeflateBlocks : unsigned char { any, fixedOrStored };

// The compressed form of data; fails (an output error naming zlib's reason) when zlib cannot
// start or finish, for want of memory above all.
Velkor::Result<std::string> deflateRaw(std::string_view data,
                                       DeflateBlocks blocks = DeflateBlocks::any);

}  // namespace sim
