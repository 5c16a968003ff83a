// Text as an XML or HTML file holds it, in an element or a quoted attribute: the SVG picture,
// the report page's title, the validator's JUnit file.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// The text made valid UTF-8 (see ValidUtf8.h), with '&', '<', '>', '"' and '\'' as references
// and each control character XML cannot hold (all below U+0020 but tab, line feed and carriage
// return) as '?'.
std::string markupText(std::string_view text);

}  // namespace sim
