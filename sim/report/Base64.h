// Base64 (RFC 4648, with padding): binary data as text that can stand inside an HTML page.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// Appends the Base64 form of data to out.
void appendBase64(std::string_view data, std::string& out);

}  // namespace sim
