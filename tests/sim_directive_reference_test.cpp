// The simulator's directives are listed in one table; the reference's directive table, velkor-sim
// --help, the console's help and Tab completion are checked against it here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "sim/app/CommandLine.h"
#include "sim/script/Directives.h"
#include "sim/script/Simulator.h"

namespace {

// The first two cells of each row of the reference's "| directive | effect |" table, with the
// backticks and the escapes of '|' taken away.
std::vector<std::pair<std::string, std::string>> readmeDirectives() {
  std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/docs/simulator-reference.md");
  std::vector<std::pair<std::string, std::string>> rows;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| directive |", 0) == 0) {
      inTable = true;
      continue;
    }
    if (line.rfind("|", 0) != 0) inTable = false;
    if (!inTable || line.rfind("|---", 0) == 0) continue;
    std::string unescaped;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') continue;
      unescaped.push_back(line[i]);
    }
    // "| `usage` | effect |": the usage is between the first two backticks.
    const auto open = unescaped.find('`');
    const auto close = unescaped.find('`', open + 1);
    const auto bar = unescaped.find("` | ", close);
    EXPECT_NE(bar, std::string::npos) << line;
    if (open == std::string::npos || bar == std::string::npos) continue;
    rows.emplace_back(unescaped.substr(open + 1, close - open - 1), unescaped.substr(bar + 4));
  }
  return rows;
}

TEST(SimDirectiveReference, ReadmeTableListsEachDirectiveOfTheTable) {
  std::vector<std::string> table;
  for (const sim::DirectiveSpec& spec : sim::directiveTable()) {
    table.push_back(sim::directiveUsage(spec));
  }
  std::vector<std::string> readme;
  for (const auto& [usage, effect] : readmeDirectives()) {
    EXPECT_GT(effect.size(), 2u) << usage << ": no effect";
    readme.push_back(usage);
  }
  EXPECT_EQ(readme, table);  // the same usages, in the same order
}

TEST(SimDirectiveReference, HelpCompletionAndParsingFollowTheTable) {
  const std::string help = sim::directiveHelp();
  Velkor::Host host;
  sim::TraceWriter trace;
  sim::Simulator simulator(host, &trace, {});
  ASSERT_TRUE(simulator.runLine("help", "-", 1).ok());
  const std::vector<std::string> completed = simulator.completions("sim_");
  std::vector<std::string> names;
  for (const sim::DirectiveSpec& spec : sim::directiveTable()) {
    SCOPED_TRACE(std::string(spec.name));
    names.emplace_back(spec.name);
    EXPECT_NE(help.find("  " + std::string(spec.name) + " "), std::string::npos);
    EXPECT_NE(help.find(std::string(spec.summary) + "\n"), std::string::npos);
    EXPECT_NE(trace.text().find(" " + std::string(spec.name)), std::string::npos);
    // Each name reaches its own parser: a wrong argument count names the directive.
    const Velkor::Result<sim::Directive> parsed =
        sim::parseDirective(std::string(spec.name) + " 1 2 3 4 5 6 7 8");
    if (parsed) {
      EXPECT_EQ(parsed->spec, &spec);
    } else {
      EXPECT_EQ(parsed.message().rfind(std::string(spec.name) + ": ", 0), 0u) << parsed.message();
    }
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(completed, names);
  EXPECT_EQ(simulator.completions("sim_fr"), std::vector<std::string>{"sim_frame"});
}

// Adding a directive is adding a row: a runner given the table with one more row parses, runs,
// answers, explains and completes it, and still knows every other directive.
TEST(SimDirectiveReference, ARowAddedToTheTableIsADirective) {
  std::vector<sim::DirectiveSpec> table(sim::directiveTable().begin(), sim::directiveTable().end());
  table.push_back({"sim_nudge", "", "move the ball up by one unit",
                   [](const sim::DirectiveWords& words, sim::Directive&) {
                     return words.size() == 1
                                ? Velkor::Status()
                                : Velkor::fail(Velkor::ErrorKind::usage, "expected sim_nudge");
                   },
                   [](const sim::Directive&, sim::DirectiveRun& where) {
                     Velkor::ActorState& ball = where.game.state().ball;
                     where.game.placeBall(
                         {ball.location.x, ball.location.y, ball.location.z + 1.0f}, ball.velocity);
                     return Velkor::Status();
                   },
                   [](const sim::Directive&, const sim::DirectiveOutcome& outcome) {
                     return "ball at height " +
                            std::to_string(static_cast<int>(outcome.game.state().ball.location.z));
                   }});
  Velkor::Host host;
  sim::TraceWriter trace;
  sim::Options options;
  options.directives = table;
  sim::Simulator simulator(host, &trace, options);
  ASSERT_TRUE(simulator.runScript("sim_ball 0 0 90\nsim_nudge\nsim_nudge\n", "nudge.vsim").ok());
  EXPECT_EQ(host.game().ball.location.z, 92.0f);
  const Velkor::Result<std::string> answer = simulator.runTypedLine("sim_nudge");
  ASSERT_TRUE(answer.ok()) << answer.message();
  EXPECT_EQ(*answer, "ball at height 93");
  EXPECT_EQ(*simulator.runTypedLine("help sim_nudge"), "sim_nudge: move the ball up by one unit");
  EXPECT_EQ(simulator.completions("sim_n"), std::vector<std::string>{"sim_nudge"});
  const Velkor::Status refused = simulator.runScript("sim_nudge 1\n", "nudge.vsim");
  EXPECT_EQ(refused.message(), "nudge.vsim:1: sim_nudge: expected sim_nudge");
  // The table every other runner has is the same as before.
  EXPECT_EQ(sim::findDirective("sim_nudge"), nullptr);
}

}  // namespace
