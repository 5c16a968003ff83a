// A plugin's profile, and the host's words where it gives none.
#include "sim/script/Profile.h"

#include <array>

namespace sim {
namespace {

// Keeps a profile's exercise and try rules, where a later rule replaces an earlier one of the same
// name, and handles its texts. One table ties each key to its text, so the lookup by key and the
// list of keys agree; the placeholder filler works on whatever text it is given.
struct TextKey {
  std::string_view key;
  std::string ProfileTexts::*member;
};
constexpr std::array<TextKey, 7> kTextKeys = {{
    {"help", &ProfileTexts::help},
    {"passed", &ProfileTexts::passed},
    {"failed", &ProfileTexts::failed},
    {"touched", &ProfileTexts::touched},
    {"counts", &ProfileTexts::counts},
    {"last", &ProfileTexts::last},
    {"best", &ProfileTexts::best},
}};

}  // namespace

const ProfileTexts& ProfileTexts::generic() {
  static const ProfileTexts texts{
      .help = "",
      .passed = "PASSED in {ticks} ticks. R for another try",
      .failed = "FAILED in {ticks} ticks: car and ball frozen. R to try again",
      .touched = "Ball touched in {ticks} ticks (not judged: {judging}). R for another try",
      .counts = "{passed} passed, {failed} failed",
      .last = "last {ticks} ticks",
      .best = "best passed {ticks} ticks",
  };
  return texts;
}

std::string ProfileTexts::*ProfileTexts::member(std::string_view key) {
  for (const TextKey& k : kTextKeys) {
    if (k.key == key) return k.member;
  }
  return nullptr;
}

std::string ProfileTexts::keyList() {
  std::string list;
  for (const TextKey& k : kTextKeys) {
    if (!list.empty()) list += ", ";
    list += k.key;
  }
  return list;
}

void Profile::addExercise(const ExerciseRule& rule) {
  bool replaced = false;
  for (ExerciseRule& kept : exercises) {
    if (kept.name == rule.name) {
      // Replaced where it stands, so the rule keeps its rank among rules that hold at once.
      kept = rule;
      replaced = true;
      break;
    }
  }
  if (!replaced) exercises.push_back(rule);
  // Worked out afresh from the whole list, since the rule just replaced may have been the drill
  // that gave the name. The first drill wins; without one the name stays empty.
  report.judgedName.clear();
  for (const ExerciseRule& kept : exercises) {
    if (kept.drill) {
      report.judgedName = kept.name;
      break;
    }
  }
}

void Profile::addTry(const TryRule& rule) {
  for (TryRule& kept : tries) {
    if (kept.exercise == rule.exercise) {
      kept = rule;
      return;
    }
  }
  tries.push_back(rule);
}

bool Profile::anyJudged() const {
  for (const ExerciseRule& rule : exercises) {
    if (rule.drill) return true;
  }
  return false;
}

// Reads text once from left to right and does not scan the values put in, so a value holding
// "{ticks}" stays as it is. Unknown names and unclosed braces are copied unchanged.
std::string fillPlaceholders(
    std::string_view text, std::initializer_list<std::pair<std::string_view, std::string>> values) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    bool filled = false;
    if (text[at] == '{') {
      for (const auto& [name, value] : values) {
        // The size test comes before the look at the closing brace, which keeps the index within
        // text.
        if (text.substr(at + 1).starts_with(name) && text.size() > at + 1 + name.size() &&
            text[at + 1 + name.size()] == '}') {
          out += value;
          // Skips the name and both braces: 5 + 2 = 7 characters for "{ticks}".
          at += name.size() + 2;
          filled = true;
          break;
        }
      }
    }
    if (!filled) out.push_back(text[at++]);
  }
  return out;
}

}  // namespace sim
