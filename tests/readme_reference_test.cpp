// The player's guide's tables of the plugin's commands and console variables are checked against
// what the plugin registers when it loads, so that the reference cannot drift from the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/PluginFixture.h"

namespace {

// The cells of a Markdown table row, trimmed, with the backticks around a cell removed.
std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::string cell;
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '|' && row[i - 1] != '\\') {
      const auto first = cell.find_first_not_of(' ');
      const auto last = cell.find_last_not_of(' ');
      cell = first == std::string::npos ? "" : cell.substr(first, last - first + 1);
      if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') {
        cell = cell.substr(1, cell.size() - 2);
      }
      out.push_back(cell);
      cell.clear();
    } else {
      cell.push_back(row[i]);
    }
  }
  return out;
}

struct Reference {
  std::vector<std::vector<std::string>> commands;   // rows of the command table
  std::vector<std::vector<std::string>> variables;  // rows of the variable table
};

// Rows whose first cell names a turn_ command or variable, by the table's header.
Reference readReadme() {
  std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/docs/players-guide.md");
  Reference reference;
  std::vector<std::vector<std::string>>* table = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| command |", 0) == 0) {
      table = &reference.commands;
    } else if (line.rfind("| variable |", 0) == 0) {
      table = &reference.variables;
    } else if (line.rfind("|", 0) != 0) {
      table = nullptr;
    } else if (table != nullptr && line.rfind("| `turn_", 0) == 0) {
      table->push_back(cells(line));
    }
  }
  return reference;
}

TEST(ReadmeReference, TablesMatchTheRegisteredCommandsAndVariables) {
  test::PluginFixture fixture;
  const Velkor::Console& console = fixture.host.console();
  std::set<std::string> commands;
  std::map<std::string, std::string> defaults;
  for (const std::string& name : console.completions("turn_")) {
    if (console.findCommand(name) != nullptr) commands.insert(name);
    if (const Velkor::CVarEntry* cvar = console.findCvar(name)) {
      defaults[name] = cvar->registration.defaultValue;
    }
  }
  ASSERT_EQ(commands.size(), 5u);
  ASSERT_EQ(defaults.size(), 19u);

  const Reference readme = readReadme();
  std::set<std::string> documentedCommands;
  for (const auto& row : readme.commands) {
    ASSERT_EQ(row.size(), 2u) << row.front();
    EXPECT_FALSE(row[1].empty()) << row[0];
    documentedCommands.insert(row[0]);
  }
  EXPECT_EQ(documentedCommands, commands);
  EXPECT_EQ(readme.commands.size(), commands.size()) << "a command is listed twice";

  std::map<std::string, std::string> documentedDefaults;
  for (const auto& row : readme.variables) {
    ASSERT_EQ(row.size(), 4u) << row.front();
    EXPECT_FALSE(row[2].empty()) << row[0] << ": no unit";
    EXPECT_FALSE(row[3].empty()) << row[0] << ": no meaning";
    documentedDefaults[row[0]] = row[1];
  }
  EXPECT_EQ(documentedDefaults, defaults);
  EXPECT_EQ(readme.variables.size(), defaults.size()) << "a variable is listed twice";
}

}  // namespace
