// Finding the known name a mistyped one was probably meant to be ("speedo_unit" -> "speedo_units"),
// for the "did you mean" of the consoles.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace Velkor {

// Edits (insert, delete, replace, swap two neighbours) that make a into b.
std::size_t editDistance(std::string_view a, std::string_view b);

// The name nearest to typed, when it is near enough to be a typo of it (about one edit in four
// letters, at least one); empty when none is, or typed is itself one of the names. Of names
// equally near, the first.
std::string nearestName(std::string_view typed, std::span<const std::string> names);
// " (did you mean NAME?)" for the name nearestName finds; empty when it finds none.
std::string didYouMean(std::string_view typed, std::span<const std::string> names);

}  // namespace Velkor
