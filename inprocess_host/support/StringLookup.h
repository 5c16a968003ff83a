// Hash and equality that let string-keyed maps be searched with a string_view, so a look-up
// by name allocates nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Velkor {

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

using StringEqual = std::equal_to<>;

}  // namespace Velkor
