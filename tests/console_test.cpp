// The host console: splitting lines into words, and what a line does (commands, setting and
// showing console variables, the host built-in, unknown names, refused lines).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "inprocess_host/console/ConsoleLine.h"
#include "inprocess_host/core/Host.h"
#include "inprocess_host/support/NearName.h"
#include "support/ConsoleLines.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Words = std::vector<std::string>;

// One input line and the words it must split into; an empty list means the line holds no word at
// all.
struct LineCase {
  std::string line;
  Words words;
};

// Blanks and tabs separate words only outside quotes. A quote groups text but does not end a word,
// so a"b c"d e gives "ab cd" and "e". A quoted nothing still counts as a word: "" gives one empty
// word, while an empty line gives none.
TEST(ConsoleLine, SplitsIntoWords) {
  const LineCase cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"turn_reset", {"turn_reset"}},
      {"  turn_mode   free  ", {"turn_mode", "free"}},
      {"a\tb", {"a", "b"}},
      {"say \"hello world\" x", {"say", "hello world", "x"}},
      {"set \"\"", {"set", ""}},
      {"\"\"", {""}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"\"tab\tinside\"", {"tab\tinside"}},
      {"caf\xc3\xa9", {"caf\xc3\xa9"}},  // bytes above 0x7f are ordinary text
  };
  for (const LineCase& c : cases) {
    // The brackets make leading and trailing blanks visible in a failure message.
    SCOPED_TRACE("line [" + c.line + "]");
    const Velkor::ParsedLine parsed = Velkor::parseConsoleLine(c.line);
    // Checked for the blank lines too: having no words is not an error.
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.words, c.words);
  }
}

// A refused line gives a reason and no words, so a caller cannot act on the part that came before
// the fault. The cases are quotes left open, control characters (NUL, newline, escape, DEL) and a
// line one byte over the limit.
TEST(ConsoleLine, RefusesMalformedLines) {
  // The case with the NUL is built with its length, 15 bytes. Built from the bare literal it would
  // end at "turn_mode fr", which is a well-formed line, and the case would test nothing.
  const std::string cases[] = {
      "say \"unterminated",
      "\"",
      "a \"b\" \"c",
      std::string("turn_mode fr\0ee", 15),
      "turn_mode free\n",
      "turn_mode \x1b[31m",
      "del\x7f",
      std::string(Velkor::kMaxLineLength + 1, 'a'),
  };
  for (const std::string& line : cases) {
    // Only the size is shown, since the lines hold control characters and one of them is longer
    // than the limit.
    SCOPED_TRACE("line of " + std::to_string(line.size()) + " bytes");
    const Velkor::ParsedLine parsed = Velkor::parseConsoleLine(line);
    EXPECT_NE(parsed.error, "");
    EXPECT_THAT(parsed.words, IsEmpty());
  }
  // The limit itself is allowed: kMaxLineLength bytes pass, one more is refused above.
  EXPECT_EQ(Velkor::parseConsoleLine(std::string(Velkor::kMaxLineLength, 'a')).error, "");
}

// A host with one module that has a variable "v" and a command "cmd", logging into a vector.
class ConsoleTest : public ::testing::Test {
 protected:
  // The sink, the variable and the command are set up in the body, when log and calls, which the
  // lambdas reach through this, have been constructed.
  ConsoleTest() {
    host.setLogSink([this](std::string_view line) { log.emplace_back(line); });
    cvarManager->registerCvar("v", "10", "a variable");
    cvarManager->registerNotifier(
        "cmd", [this](Words words) { calls.push_back(std::move(words)); }, "a command", 4);
  }

  // Declared first because the initializers below use it in this order: the host gives the module
  // its number, then makes the manager bound to that number.
  Velkor::Host host;
  int module = host.addModule();
  std::shared_ptr<CVarManagerWrapper> cvarManager = host.makeCVarManager(module);
  std::vector<std::string> log;
  std::vector<Words> calls;

  // Looks the variable up anew at each call, so it shows what the console holds now and not what
  // an older wrapper saw.
  std::string value() { return cvarManager->getCvar("v").getStringValue(); }
};

// The command's own name is its first word. A line typed at the host and one sent through the
// module's manager reach the same callable, and the console logs nothing for either.
TEST_F(ConsoleTest, CommandRunsWithAllItsWords) {
  test::runLine(host, "cmd one \"two three\"");
  cvarManager->executeCommand("cmd", true);
  EXPECT_THAT(calls, ElementsAre(Words{"cmd", "one", "two three"}, Words{"cmd"}));
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(ConsoleTest, NameValueSetsTheVariable) {
  test::runLine(host, "v 25");
  EXPECT_EQ(value(), "25");
  EXPECT_EQ(cvarManager->getCvar("v").getIntValue(), 25);
  // Only the first word after the name is the value; the rest is dropped without a refusal.
  test::runLine(host, "v \"two words\" ignored");
  EXPECT_EQ(value(), "two words");
  // A quoted empty word is still a value, so this line sets the variable to nothing, where the
  // name alone would show it.
  test::runLine(host, "v \"\"");
  EXPECT_EQ(value(), "");
  EXPECT_THAT(log, IsEmpty());
}

// The middle line sets the variable silently, hence two logged lines for three typed ones.
TEST_F(ConsoleTest, NameAloneLogsTheValue) {
  test::runLine(host, "v");
  test::runLine(host, "v \"a b\"");
  test::runLine(host, "v");
  EXPECT_THAT(log, ElementsAre("v = \"10\"", "v = \"a b\""));
}

TEST_F(ConsoleTest, BuiltInIsAcceptedAndUnknownNamesAreReported) {
  test::runLine(host, "cl_settings_refreshplugins");
  test::expectRefused(host, "no_such_thing 1 2");
  test::expectRefused(host, "V");  // names are case-sensitive
  EXPECT_THAT(log, ElementsAre("Unknown command: no_such_thing", "Unknown command: V"));
  EXPECT_EQ(value(), "10");
}

TEST_F(ConsoleTest, HelpListsTheBuiltInsAndEveryCommand) {
  cvarManager->registerNotifier(
      "another", [](Words) {}, "", 0);
  test::runLine(host, "help");
  const auto has = [this](const std::string& text) {
    return std::find(log.begin(), log.end(), text) != log.end();
  };
  // The count covers the commands registered by modules, here cmd and another; the built-ins are
  // not in it.
  EXPECT_TRUE(has("Commands (2):"));
  EXPECT_TRUE(has("  another"));
  EXPECT_TRUE(has("  cmd   a command"));
  // Only the start is compared, as the text after the name is not this test's concern.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                          [](const std::string& l) { return l.starts_with("  cvarlist"); }));
  EXPECT_THAT(calls, IsEmpty());
}

TEST_F(ConsoleTest, CvarListShowsValueDefaultAndDescriptionByPrefix) {
  // Registered in reverse alphabetical order, so that the listing below shows the names are
  // sorted.
  cvarManager->registerCvar("w_size", "3", "size of w");
  cvarManager->registerCvar("w_count", "1", "count of w");
  test::runLine(host, "w_size 7");
  test::runLine(host, "cvarlist w_");
  EXPECT_THAT(log, ElementsAre("w_count = \"1\" (default \"1\"): count of w",
                               "w_size = \"7\" (default \"3\"): size of w",
                               "2 console variables starting with w_"));
  log.clear();
  test::runLine(host, "cvarlist");
  // Three variables (v, w_count, w_size) and the summary line.
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(log.back(), "3 console variables");
  log.clear();
  // A prefix that matches nothing is no refusal: the summary is logged alone, with a count of 0.
  test::runLine(host, "cvarlist nothing_like_this");
  EXPECT_THAT(log, ElementsAre("0 console variables starting with nothing_like_this"));
}

// Built-ins, commands and variables come back as one sorted list, and the empty prefix gives them
// all. The accepted name cl_settings_refreshplugins is not offered.
TEST_F(ConsoleTest, CompletionsCoverBuiltInsCommandsAndVariables) {
  cvarManager->registerCvar("cmd_size", "3", "");
  EXPECT_THAT(host.console().completions("c"), ElementsAre("cmd", "cmd_size", "cvarlist"));
  EXPECT_THAT(host.console().completions("he"), ElementsAre("help"));
  EXPECT_THAT(host.console().completions("zz"), IsEmpty());
  EXPECT_THAT(host.console().completions(""),
              ElementsAre("cmd", "cmd_size", "cvarlist", "exit", "help", "quit", "v"));
}

TEST_F(ConsoleTest, HelpOfOneNameShowsThatOne) {
  cvarManager->registerCvar("w_size", "3", "size of w");
  cvarManager->registerNotifier(
      "bare", [](Words) {}, "", 0);
  const struct {
    const char* line;
    const char* logged;
  } cases[] = {
      {"help cmd", "cmd: command: a command"},
      {"help bare", "bare: command (no description)"},
      {"help w_size", "w_size = \"3\" (default \"3\"): size of w"},
      {"help cvarlist",
       "cvarlist [PREFIX]: each console variable (starting with PREFIX): value, default, "
       "description"},
      {"help quit", "quit: end the run, as the end of the input does"},
      {"help w_szie", "help: no command or variable named w_szie (did you mean w_size?)"},
      {"help zzz", "help: no command or variable named zzz"},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so that the match below sees this line's answer and nothing left from
    // the one before.
    log.clear();
    (void)host.executeLine(c.line);  // a help line for nothing is refused: the log tells
    EXPECT_THAT(log, ElementsAre(c.logged)) << c.line;
  }
}

TEST_F(ConsoleTest, QuitAndExitAskToEndTheRun) {
  for (const char* word : {"quit", "exit"}) {
    // A new host for each word: the request stays set once made, so on a shared host "exit" would
    // pass on the strength of "quit".
    Velkor::Host other;
    EXPECT_FALSE(other.console().quitRequested());
    EXPECT_TRUE(other.console().tryLine(word).ok());
    EXPECT_TRUE(other.console().quitRequested()) << word;
  }
  // The request belongs to one host; the fixture's own was never asked.
  EXPECT_FALSE(host.console().quitRequested());
}

// A prompt reports a refusal itself: tryLine returns it and logs nothing, executeLine logs it
// once.
TEST_F(ConsoleTest, TryLineReturnsARefusalWithoutLoggingIt) {
  const Velkor::Status refused = host.console().tryLine("no_such_thing");
  EXPECT_TRUE(refused.is(Velkor::ErrorKind::unknown));
  EXPECT_EQ(refused.message(), "Unknown command: no_such_thing");
  // An open quote is a usage error, told apart from a well-formed line whose name nobody knows.
  EXPECT_TRUE(host.console().tryLine("v \"1").is(Velkor::ErrorKind::usage));
  EXPECT_THAT(log, IsEmpty());
  EXPECT_TRUE(host.console().tryLine("v 3").ok());
  EXPECT_EQ(value(), "3");
  EXPECT_EQ(host.executeLine("no_such_thing").message(), "Unknown command: no_such_thing");
  EXPECT_THAT(log, ElementsAre("Unknown command: no_such_thing"));
}

// Words split once are taken as they are: a word with blanks or quotes in it is one word.
TEST_F(ConsoleTest, WordsAlreadySplitAreNotSplitAgain) {
  // The quotes around c reach the command as characters. Parsed as a typed line, they would have
  // been removed.
  EXPECT_TRUE(host.console().tryWords({"cmd", "a b", "\"c\""}).ok());
  EXPECT_TRUE(host.console().executeWords({"v", "two \"words\""}).ok());
  EXPECT_THAT(calls, ElementsAre(Words{"cmd", "a b", "\"c\""}));
  EXPECT_EQ(value(), "two \"words\"");
  EXPECT_TRUE(host.console().tryWords({}).ok());  // a blank line
  EXPECT_TRUE(host.console().tryWords({"no_such_thing"}).is(Velkor::ErrorKind::unknown));
  EXPECT_THAT(log, IsEmpty());
  EXPECT_TRUE(host.console().executeWords({"no_such_thing"}).is(Velkor::ErrorKind::unknown));
  EXPECT_THAT(log, ElementsAre("Unknown command: no_such_thing"));
}

TEST(NearName, FindsTheNameATypoWasMeantToBe) {
  EXPECT_EQ(Velkor::editDistance("", ""), 0u);
  EXPECT_EQ(Velkor::editDistance("abc", ""), 3u);
  // A swap of two neighbours counts as one edit, where counting replaced letters alone would give
  // two.
  EXPECT_EQ(Velkor::editDistance("trun_mode", "turn_mode"), 1u);  // two letters swapped
  // Two letters replaced (k by s, e by i) and one added (g).
  EXPECT_EQ(Velkor::editDistance("kitten", "sitting"), 3u);
  const std::vector<std::string> names = {"cvarlist",         "help",      "sim_frame", "sim_print",
                                          "turn_graph_scale", "turn_mode", "turn_reset"};
  // An empty near means that no name may be suggested.
  const struct {
    const char* typed;
    const char* near;
  } cases[] = {
      {"trun_mode", "turn_mode"},
      {"turn_mod", "turn_mode"},
      {"turn_graph_sacle", "turn_graph_scale"},
      {"hlep", "help"},
      {"sim_fram", "sim_frame"},
      {"turn_mode", ""},  // a known name is no typo
      {"x", ""},
      {"", ""},
      {"turn", ""},             // too far from any
      {"completely_else", ""},  // too far from any
      // About one edit in four letters: at the edge, and just past it.
      {"hxlp", "help"},
      {"hxxp", ""},
      {"turn_mxxe", "turn_mode"},
      {"turn_xxxe", ""},
      {"sim_pxxxt", ""},
  };
  for (const auto& c : cases) {
    // The allowance grows with the length of the name: one edit in four letters passes (hxlp) and
    // two do not (hxxp); in nine letters two pass (turn_mxxe) and three do not (turn_xxxe).
    EXPECT_EQ(Velkor::nearestName(c.typed, names), c.near) << c.typed;
  }
  EXPECT_EQ(Velkor::nearestName(std::string(5000, 'a'), names), "");
}

TEST_F(ConsoleTest, RefusedLineLogsAReasonAndChangesNothing) {
  // An open quote for a variable and for a command, a newline inside a value, and a line that is
  // too long. The second must not set v to 2, the part before the newline.
  const std::string lines[] = {"v \"20", "v 2\n0", "cmd \"x", std::string(5000, 'v')};
  for (const std::string& line : lines) test::expectRefused(host, line);
  ASSERT_EQ(log.size(), 4u);
  // Malformed lines carry this prefix; an unknown name is logged as "Unknown command: " instead.
  for (const std::string& line : log) EXPECT_THAT(line, ::testing::StartsWith("console: "));
  EXPECT_EQ(value(), "10");
  EXPECT_THAT(calls, IsEmpty());
}

TEST_F(ConsoleTest, BlankLineDoesNothing) {
  test::runLine(host, "");
  test::runLine(host, "  ");
  EXPECT_THAT(log, IsEmpty());
  EXPECT_THAT(calls, IsEmpty());
}

TEST_F(ConsoleTest, ValueChangedCallbacksSeeTheNewValue) {
  std::vector<std::string> seen;
  CVarWrapper v = cvarManager->getCvar("v");
  v.addOnValueChanged([&](std::string oldValue, CVarWrapper cvar) {
    // Records the old value, the new one through the wrapper handed in, and the number read
    // through a fresh lookup. All three agree only if the text and its number are stored before
    // the callbacks run.
    seen.push_back(oldValue + "->" + cvar.getStringValue() + "/" +
                   std::to_string(cvarManager->getCvar("v").getIntValue()));
  });
  test::runLine(host, "v 11");
  v.setValue("12");
  v.setValue("12");  // assigning the same text calls the callbacks too
  EXPECT_THAT(seen, ElementsAre("10->11/11", "11->12/12", "12->12/12"));
}

// The first change runs the outer callback, which attaches the inner one, and inner stays 0. The
// second change runs both, and inner becomes 1. The added flag keeps the outer callback from
// attaching another each time.
TEST_F(ConsoleTest, CallbackAddedDuringACallWaitsForTheNextChange) {
  int inner = 0;
  bool added = false;
  CVarWrapper v = cvarManager->getCvar("v");
  v.addOnValueChanged([&](std::string, CVarWrapper cvar) {
    if (!added) {
      added = true;
      cvar.addOnValueChanged([&](std::string, CVarWrapper) { ++inner; });
    }
  });
  v.setValue("1");
  EXPECT_EQ(inner, 0);
  v.setValue("2");
  EXPECT_EQ(inner, 1);
}

TEST_F(ConsoleTest, WrapperHandedToACallbackBelongsToTheCallbacksModule) {
  // A module that, while handling a change, attaches a further callback through the handle it
  // was given: unloading the module must take that callback along.
  const int other = host.addModule();
  auto otherManager = host.makeCVarManager(other);
  int late = 0;
  bool attached = false;
  otherManager->getCvar("v").addOnValueChanged([&](std::string, CVarWrapper cvar) {
    if (attached) return;
    attached = true;
    cvar.addOnValueChanged([&](std::string, CVarWrapper) { ++late; });
  });
  test::runLine(host, "v 1");  // typed: no module of its own
  // Must remove both callbacks: the one the module attached itself and the one attached during the
  // change through the wrapper.
  host.dropModule(other);
  test::runLine(host, "v 2");
  EXPECT_EQ(late, 0);
  // No callback of the fixture's module is on v, so an empty list shows that both of the other
  // module's are gone.
  EXPECT_TRUE(host.console().findCvar("v")->listeners.empty());
}

// For the module that owns the variable, registering again replaces the description but not the
// value: 33 stays, though the default given is 10.
TEST_F(ConsoleTest, RegisteringAgainKeepsTheValue) {
  test::runLine(host, "v 33");
  CVarWrapper again = cvarManager->registerCvar("v", "10", "new description");
  EXPECT_EQ(again.getStringValue(), "33");
  EXPECT_EQ(again.getDescription(), "new description");
}

// The first run registers a successor under its own name, and the second run calls that successor,
// so replaced ends at 1. The counter is owned by the first callable alone: were that destroyed on
// replacement, the increment after it would touch freed memory.
TEST_F(ConsoleTest, CommandMayReplaceItselfWhileRunning) {
  int replaced = 0;
  cvarManager->registerNotifier(
      "self",
      [&, counter = std::make_shared<int>(0)](Words) {
        cvarManager->registerNotifier(
            "self", [&](Words) { ++replaced; }, "", 0);
        ++*counter;  // the running callable must still be alive here
      },
      "", 0);
  test::runLine(host, "self");
  test::runLine(host, "self");
  EXPECT_EQ(replaced, 1);
}

TEST_F(ConsoleTest, EndlessRecursionIsRefused) {
  int depth = 0;
  cvarManager->registerNotifier(
      "again",
      [&](Words) {
        ++depth;
        cvarManager->executeCommand("again", true);
      },
      "", 0);
  test::runLine(host, "again");
  // The call that would exceed the limit is refused before its command runs, so depth stops
  // exactly at kMaxNesting. The refusal is logged once, not again at each level on the way out.
  EXPECT_EQ(depth, Velkor::Console::kMaxNesting);
  EXPECT_THAT(log, ElementsAre("console: commands nested too deeply, refused"));
}

// After dropModule the name cmd is unknown and the callback no longer runs, but v can still be set
// and read.
TEST_F(ConsoleTest, UnloadingDropsCommandsAndCallbacksButKeepsVariables) {
  int changes = 0;
  cvarManager->getCvar("v").addOnValueChanged([&](std::string, CVarWrapper) { ++changes; });
  host.dropModule(module);
  test::expectRefused(host, "cmd");
  test::runLine(host, "v 5");
  EXPECT_THAT(calls, IsEmpty());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(value(), "5");
  EXPECT_THAT(log, ElementsAre("Unknown command: cmd"));
}

// Another module's variable: registering it again is refused and shares it as it is; when its
// owner goes, the variable is kept for the wrappers of the modules still holding it, and each
// module's callbacks on it go with that module, before its library does.
TEST_F(ConsoleTest, AVariableStaysItsOwnersAndOutlivesItForItsOtherHolders) {
  test::runLine(host, "v 7");
  const int other = host.addModule("other");
  auto otherManager = host.makeCVarManager(other);
  CVarWrapper shared = otherManager->registerCvar("v", "99", "taken over");
  EXPECT_THAT(log, ElementsAre(::testing::HasSubstr("v is a console variable of another module; "
                                                    "registration refused")));
  // The wrapper returned by the refused registration is on the owner's variable: it shows the
  // value 7 and the default 10, not the 99 asked for.
  EXPECT_EQ(shared.getStringValue(), "7");
  EXPECT_EQ(shared.getDefaultValue(), "10");
  EXPECT_EQ(host.console().findCvar("v")->module, module);

  // Held by the callback as well as here, so its use count tells whether the callback object still
  // exists.
  auto token = std::make_shared<int>(0);
  int changes = 0;
  shared.addOnValueChanged([token, &changes](std::string, CVarWrapper) { ++changes; });

  // The owner unloads as LoadedModule does it: its variable is retired, not freed.
  host.dropModule(module);
  host.console().dropVariables(module);
  host.closeModule(module);
  host.removeModule(module);
  // A retired variable can no longer be found by name, yet the wrapper below still reads and sets
  // it and its callback still runs.
  EXPECT_EQ(host.console().findCvar("v"), nullptr);
  ASSERT_EQ(host.console().retiredCount(), 1u);
  shared.setValue("8");
  EXPECT_EQ(shared.getStringValue(), "8");
  EXPECT_EQ(changes, 1);

  // The other's callback goes when it is dropped, while its code would still be there.
  host.dropModule(other);
  // Checked before the module is closed: a count of 1 means that dropModule itself destroyed the
  // callback, leaving only this test's copy.
  EXPECT_EQ(token.use_count(), 1);
  host.console().dropVariables(other);
  host.closeModule(other);
  host.removeModule(other);
  // With its last holder closed and removed, the retired variable is released. The wrapper shared
  // is still in scope, so it is the modules that keep the variable, not the wrapper objects.
  EXPECT_EQ(host.console().retiredCount(), 0u);
}

}  // namespace
