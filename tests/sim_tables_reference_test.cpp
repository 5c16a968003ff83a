// The live window's keys, the columns of a tick and the exit statuses are each one table in the
// code; the tables of the docs that list them are checked against those here, as the
// directives' table is in sim_directive_reference_test.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "sim/app/ExitStatus.h"
#include "sim/live/KeyBindings.h"
#include "sim/script/TickColumns.h"

namespace {

using Row = std::vector<std::string>;

// The cells of each row of the first table of the file whose header starts with header, with
// the escapes "\|" and "\`" taken away.
std::vector<Row> docTable(const std::string& file, const std::string& header) {
  std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/" + file);
  std::vector<Row> rows;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (!inTable && line.rfind(header, 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.rfind("|", 0) != 0) break;
    if (line.rfind("|---", 0) == 0) continue;
    Row cells;
    std::string cell;
    for (std::size_t i = 1; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '|' || line[i + 1] == '`')) {
        cell.push_back(line[++i]);
      } else if (line[i] == '|') {
        cells.push_back(cell.substr(1, cell.size() - 2));  // the blanks around it
        cell.clear();
      } else {
        cell.push_back(line[i]);
      }
    }
    rows.push_back(cells);
  }
  EXPECT_FALSE(rows.empty()) << file << ": no table under " << header;
  return rows;
}

// Splits "a, b, c" at ", ".
std::vector<std::string> parts(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t comma; (comma = text.find(", ", from)) != std::string::npos; from = comma + 2)
    out.push_back(text.substr(from, comma - from));
  out.push_back(text.substr(from));
  return out;
}

TEST(SimTablesReference, TheReferenceListsEveryKeyAsTheTableDoes) {
  std::vector<Row> expected;
  for (const sim::KeyBinding& key : sim::keyBindings()) {
    expected.push_back({std::string(key.does), std::string(key.keys), std::string(key.gamepad)});
  }
  EXPECT_EQ(docTable("docs/simulator-reference.md", "| control | keyboard |"), expected);
}

// The README's and the players' guide's tables list some of the keys, in the table's order, a
// few to a row: "Space, Left Shift | boost, powerslide".
TEST(SimTablesReference, TheReadmeAndTheGuideNameKeysAsTheTableDoes) {
  const auto bindings = sim::keyBindings();
  for (const sim::KeyBinding& key : bindings) {
    EXPECT_EQ(key.keys.find(", "), std::string_view::npos) << key.keys;
    EXPECT_EQ(key.brief.find(", "), std::string_view::npos) << key.brief;
  }
  for (const char* file : {"README.md", "docs/players-guide.md"}) {
    SCOPED_TRACE(file);
    std::size_t next = 0;  // the table's rows before it are past
    for (const Row& row : docTable(file, "| key | does |")) {
      ASSERT_EQ(row.size(), 2u);
      const std::vector<std::string> keys = parts(row[0]);
      const std::vector<std::string> briefs = parts(row[1]);
      ASSERT_EQ(keys.size(), briefs.size()) << row[0] << " | " << row[1];
      for (std::size_t i = 0; i < keys.size(); ++i) {
        while (next < bindings.size() && bindings[next].keys != keys[i]) ++next;
        ASSERT_LT(next, bindings.size()) << keys[i] << ": no such key, or out of the order";
        EXPECT_EQ(briefs[i], bindings[next].brief) << keys[i];
        ++next;
      }
    }
  }
}

TEST(SimTablesReference, EachKeyPressHasOneActionAndTheHelpLineNamesEveryRow) {
  std::vector<sim::UiKey> bound;
  for (const sim::KeyBinding& key : sim::keyBindings()) {
    EXPECT_NE(sim::helpLine().find(key.help), std::string::npos) << key.help;
    for (const sim::KeyPress& press : key.presses) {
      if (press.action == sim::LiveAction::None) continue;
      EXPECT_EQ(std::count(bound.begin(), bound.end(), press.key), 0) << key.keys;
      bound.push_back(press.key);
      EXPECT_EQ(sim::actionOf(press.key), press.action) << key.keys;
    }
  }
  EXPECT_EQ(sim::actionOf(sim::UiKey::Other), sim::LiveAction::None);
}

TEST(SimTablesReference, TheReferenceListsEveryTickColumnAsTheTableDoes) {
  std::vector<Row> expected;
  std::string header;
  for (const sim::TickColumn& column : sim::tickColumns()) {
    expected.push_back({"`" + std::string(column.name) + "`",
                        std::string(sim::valueForm(column.kind)), std::string(column.meaning)});
    header += (header.empty() ? "" : ",") + std::string(column.name);
  }
  EXPECT_EQ(docTable("docs/simulator-reference.md", "| key | value | meaning |"), expected);
  // A recording's header, the keys listed in messages and sim_tick's arguments follow it.
  EXPECT_EQ(sim::tickHeader(), header);
  EXPECT_EQ(sim::tickArguments().rfind("[x=F] [y=F] [z=F] [pitch=I]", 0), 0u);
  EXPECT_EQ(sim::tickKeyList().rfind("x, y, z, pitch", 0), 0u);
}

TEST(SimTablesReference, TheReferenceListsEveryExitStatusAsTheTableDoes) {
  std::vector<Row> expected;
  for (const sim::ExitStatusRow& row : sim::kExitStatuses) {
    expected.push_back({std::to_string(row.status), std::string(row.when)});
  }
  EXPECT_EQ(docTable("docs/simulator-reference.md", "| status | when |"), expected);
}

}  // namespace
