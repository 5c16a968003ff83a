// Console variables kept between runs: the settings file round trip, damaged files, and the
// atomic replacement of the file under a kill at any moment.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "inprocess_host/core/Host.h"
#include "inprocess_host/settings/AtomicFile.h"
#include "inprocess_host/settings/FolderLock.h"
#include "inprocess_host/settings/SettingsFile.h"
#include "inprocess_host/support/TemporaryFileHook.h"
#include "support/ConsoleLines.h"
#include "support/Files.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SavedSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("saved_settings_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A host with a module that registers "a" and "b" (saved) and "temp" (not saved); changes of
  // "a" are counted as its value-changed callback sees them.
  struct Session {
    Velkor::Host host;
    int module = host.addModule();
    std::shared_ptr<CVarManagerWrapper> cvars = host.makeCVarManager(module);
    std::vector<std::string> changes;
    std::vector<std::string> log;

    Session() {
      host.setLogSink([this](std::string_view line) { log.emplace_back(line); });
      cvars->registerCvar("a", "1", "first")
          .addOnValueChanged(
              [this](std::string, CVarWrapper cvar) { changes.push_back(cvar.getStringValue()); });
      cvars->registerCvar("b", "x", "second");
      cvars->registerCvar("temp", "0", "not kept", true, false, 0, false, 0, false);
    }
    std::string value(const char* name) { return cvars->getCvar(name).getStringValue(); }
  };

  fs::path dir;
};

TEST_F(SavedSettings, ValuesComeBackInTheNextRunAndCallbacksFire) {
  const std::string path = (dir / "s.cfg").string();
  {
    Session first;
    Velkor::SettingsFile file(path);
    EXPECT_THAT(file.load(first.host.console()), IsEmpty());  // no file yet
    test::runLine(first.host, "a 333");
    test::runLine(first.host, "b \"two words\"");
    test::runLine(first.host, "temp 9");
    auto saved = file.save(first.host.console());
    ASSERT_TRUE(saved.ok()) << saved.message();
    EXPECT_TRUE(saved->wrote);
    EXPECT_THAT(saved->skipped, IsEmpty());
  }
  const std::string text = readText(path);
  EXPECT_THAT(text, HasSubstr("a \"333\"\n"));
  EXPECT_THAT(text, HasSubstr("b \"two words\"\n"));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("temp")));

  Session second;
  Velkor::SettingsFile file(path);
  EXPECT_THAT(file.load(second.host.console()), IsEmpty());
  EXPECT_EQ(second.value("a"), "333");
  EXPECT_EQ(second.value("b"), "two words");
  EXPECT_EQ(second.value("temp"), "0");
  EXPECT_THAT(second.changes, ElementsAre("333"));

  // Back at its default, a variable leaves the file; an unchanged file is not written again.
  test::runLine(second.host, "a 1");
  EXPECT_TRUE(file.save(second.host.console()).ok());
  EXPECT_THAT(readText(path), ::testing::Not(HasSubstr("a ")));
  const auto written = fs::last_write_time(path);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto again = file.save(second.host.console());
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(again->wrote);
  EXPECT_EQ(fs::last_write_time(path), written);
}

TEST_F(SavedSettings, OnlyChosenVariablesTakeTheirNewValues) {
  const std::string path = (dir / "s.cfg").string();
  { std::ofstream(path) << "b \"kept\"\n"; }
  Session session;
  Velkor::SettingsFile file(path);
  EXPECT_THAT(file.load(session.host.console()), IsEmpty());
  // "a" was typed by a person, "b" set by a script: only "a" is written.
  file.chooseSaved([](const std::string& name) { return name == "a"; });
  test::runLine(session.host, "a 333");
  test::runLine(session.host, "b scenario");
  auto saved = file.save(session.host.console());
  ASSERT_TRUE(saved.ok()) << saved.message();
  EXPECT_TRUE(saved->wrote);
  EXPECT_EQ(readText(path), "b \"kept\"\na \"333\"\n");
  // Only a script's change: nothing to write.
  test::runLine(session.host, "b other");
  auto again = file.save(session.host.console());
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(again->wrote);
}

TEST_F(SavedSettings, NothingToSaveWritesNoFile) {
  Session session;
  Velkor::SettingsFile file((dir / "none.cfg").string());
  EXPECT_THAT(file.load(session.host.console()), IsEmpty());
  EXPECT_TRUE(file.save(session.host.console()).ok());
  EXPECT_FALSE(fs::exists(dir / "none.cfg"));
}

TEST_F(SavedSettings, DamagedLinesAreReportedOneByOneAndTheRestIsRun) {
  const fs::path path = dir / "damaged.cfg";
  std::ofstream(path, std::ios::binary) << "# comment\r\n"
                                           "a \"unterminated\n"
                                           "b\n"
                                           "a 5 6\n"
                                           "temp 4\n"
                                           "other_module_setting 7\n"
                                           "\x01\x02\x03 garbage\n"
                                           "\n"
                                           "b \"kept\"\r\n"
                                           "a 42";  // no final line end
  Session session;
  Velkor::SettingsFile file(path.string());
  const std::vector<std::string> problems = file.load(session.host.console());
  const std::string at = path.string() + ":";
  ASSERT_EQ(problems.size(), 6u);
  EXPECT_THAT(problems[0], ::testing::StartsWith(at + "2: "));
  EXPECT_THAT(problems[1], ::testing::StartsWith(at + "3: expected NAME"));
  EXPECT_THAT(problems[2], ::testing::StartsWith(at + "4: expected NAME"));
  EXPECT_THAT(problems[3], ::testing::StartsWith(at + "5: temp is not saved"));
  EXPECT_THAT(problems[4], ::testing::StartsWith(at + "6: no console variable"));
  EXPECT_THAT(problems[5], ::testing::StartsWith(at + "7: "));
  EXPECT_EQ(session.value("a"), "42");
  EXPECT_EQ(session.value("b"), "kept");
  EXPECT_EQ(session.value("temp"), "0");

  // The next save changes only the value that changed, in place; every line the host did not
  // write itself (comments, damage, the other module's line) stays as it was.
  test::runLine(session.host, "b changed");
  ASSERT_TRUE(file.save(session.host.console()).ok());
  EXPECT_EQ(readText(path),
            "# comment\r\n"
            "a \"unterminated\n"
            "b\n"
            "a 5 6\n"
            "temp 4\n"
            "other_module_setting 7\n"
            "\x01\x02\x03 garbage\n"
            "\n"
            "b \"changed\"\n"
            "a \"42\"\n");
  Session next;
  Velkor::SettingsFile again(path.string());
  EXPECT_EQ(again.load(next.host.console()).size(), 6u);
  EXPECT_EQ(next.value("a"), "42");
  EXPECT_EQ(next.value("b"), "changed");
}

TEST_F(SavedSettings, UnreadableOrHugeFilesAreReportedNotFatal) {
  Session session;
  fs::create_directories(dir / "a_folder");
  Velkor::SettingsFile folder((dir / "a_folder").string());
  EXPECT_EQ(folder.load(session.host.console()).size(), 1u);
  std::ofstream(dir / "huge.cfg") << std::string(Velkor::SettingsFile::kMaxSize + 1, 'a');
  Velkor::SettingsFile huge((dir / "huge.cfg").string());
  EXPECT_EQ(huge.load(session.host.console()).size(), 1u);
  EXPECT_EQ(session.value("a"), "1");
  // A file that could not be read is never replaced.
  test::runLine(session.host, "a 2");
  EXPECT_FALSE(huge.save(session.host.console()).ok());
  EXPECT_EQ(fs::file_size(dir / "huge.cfg"), Velkor::SettingsFile::kMaxSize + 1);
}

TEST_F(SavedSettings, ValueThatNoConsoleLineCarriesIsSkippedWithAMessage) {
  Session session;
  session.cvars->getCvar("b").setValue("say \"hi\"");
  Velkor::SettingsFile file((dir / "q.cfg").string());
  test::runLine(session.host, "a 7");
  auto saved = file.save(session.host.console());
  ASSERT_TRUE(saved.ok()) << saved.message();
  EXPECT_THAT(readText(dir / "q.cfg"), ::testing::Not(HasSubstr("say")));
  ASSERT_EQ(saved->skipped.size(), 1u);
  EXPECT_THAT(saved->skipped[0], ::testing::StartsWith("b: "));
}

// Two plugins, each with its own module and variables, in one host.
struct TwoPlugins {
  Velkor::Host host;
  int first = host.addModule("First");
  int second = host.addModule("Second");
  std::shared_ptr<CVarManagerWrapper> firstCvars = host.makeCVarManager(first);
  std::shared_ptr<CVarManagerWrapper> secondCvars = host.makeCVarManager(second);
  std::vector<std::string> log;

  TwoPlugins() {
    host.setLogSink([this](std::string_view line) { log.emplace_back(line); });
    firstCvars->registerCvar("a", "1", "first");
    firstCvars->registerCvar("b", "x", "second");
  }
  // The second plugin loads later.
  void loadSecond() { secondCvars->registerCvar("c", "0", "third"); }
  std::string value(const char* name) { return firstCvars->getCvar(name).getStringValue(); }
};

// Each plugin's values are its own section: loading, changing or saving one plugin never sets,
// reports or rewrites another's, and a value typed a moment ago stays when another loads.
TEST_F(SavedSettings, EachPluginKeepsItsOwnSection) {
  const fs::path path = dir / "sections.cfg";
  const std::string firstSection = "[First]\na \"5\"\nb \"kept\"\n";
  test::writeText(path, "# mine\n" + firstSection +
                            "[Second]\nc \"9\"\nc_gone \"1\"\n"
                            "[Third]\nd \"broken\n");
  TwoPlugins plugins;
  Velkor::SettingsFile file(path.string());
  EXPECT_THAT(file.read(), IsEmpty());
  EXPECT_THAT(file.apply(plugins.host.console(), "First", plugins.first), IsEmpty())
      << "nothing said of the other sections";
  EXPECT_EQ(plugins.value("a"), "5");
  EXPECT_EQ(plugins.value("b"), "kept");
  test::runLine(plugins.host, "a 6");

  plugins.loadSecond();
  const std::vector<std::string> problems =
      file.apply(plugins.host.console(), "Second", plugins.second);
  EXPECT_THAT(problems,
              ElementsAre(path.string() + ":7: no console variable c_gone is registered by "
                                          "Second, line kept"));
  EXPECT_EQ(plugins.value("c"), "9");
  EXPECT_EQ(plugins.value("a"), "6") << "the first plugin's value as typed";

  test::runLine(plugins.host, "c 10");
  ASSERT_TRUE(file.save(plugins.host.console(), "Second", plugins.second).ok());
  EXPECT_EQ(readText(path),
            "# mine\n" + firstSection + "[Second]\nc \"10\"\nc_gone \"1\"\n[Third]\nd \"broken\n");
  auto saved = file.save(plugins.host.console(), "First", plugins.first);
  ASSERT_TRUE(saved.ok()) << saved.message();
  EXPECT_TRUE(saved->wrote);
  EXPECT_EQ(readText(path),
            "# mine\n[First]\na \"6\"\nb \"kept\"\n[Second]\nc \"10\"\nc_gone \"1\"\n"
            "[Third]\nd \"broken\n");
}

// Two runs of different plugins that read the file and then save, one after the other: the
// second writes its section into the file as the first left it, so both keep their values.
TEST_F(SavedSettings, TwoRunsSavingTheirPluginsBothKeepTheirValues) {
  const fs::path path = dir / "shared.cfg";
  test::writeText(path, "[First]\na \"2\"\n");
  TwoPlugins firstRun;
  TwoPlugins secondRun;
  secondRun.loadSecond();
  Velkor::SettingsFile firstFile(path.string());
  Velkor::SettingsFile secondFile(path.string());
  ASSERT_THAT(firstFile.read(), IsEmpty());
  ASSERT_THAT(secondFile.read(), IsEmpty());
  (void)firstFile.apply(firstRun.host.console(), "First", firstRun.first);
  (void)secondFile.apply(secondRun.host.console(), "Second", secondRun.second);
  test::runLine(firstRun.host, "a 3");
  test::runLine(secondRun.host, "c 4");
  ASSERT_TRUE(firstFile.save(firstRun.host.console(), "First", firstRun.first).ok());
  ASSERT_TRUE(secondFile.save(secondRun.host.console(), "Second", secondRun.second).ok());
  EXPECT_EQ(readText(path), "[First]\na \"3\"\n[Second]\nc \"4\"\n");
}

// A save removes the temporary files that runs killed while they saved left beside the file;
// those of running processes, and files of other names, stay.
TEST_F(SavedSettings, ASaveRemovesTheTemporaryFilesOfRunsThatAreGone) {
  const std::string gone = test::endedProcessId();
  ASSERT_NE(gone, "");
  const fs::path path = dir / "s.cfg";
  const fs::path stale = dir / ("s.cfg.tmp" + gone + "-a1B2c3");
  const fs::path running = dir / ("s.cfg.tmp" + std::to_string(getpid()) + "-d4E5f6");
  const fs::path other = dir / "s.cfg.tmpnotes";
  for (const fs::path& file : {stale, running, other}) test::writeText(file, "a \"half\n");
  Session session;
  Velkor::SettingsFile file(path.string());
  ASSERT_THAT(file.read(), IsEmpty());
  test::runLine(session.host, "a 2");
  ASSERT_TRUE(file.save(session.host.console(), "P", session.module).ok());
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(other));
}

// While a run holds the lock of the settings file's folder, another process cannot take it.
TEST_F(SavedSettings, TheFolderLockKeepsOtherProcessesWaiting) {
  const std::string path = (dir / "locked.cfg").string();
  auto othersCanLock = [&] {
    const pid_t child = fork();
    if (child == 0) {
      const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
      _exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  {
    const Velkor::FolderLock lock(path);
    ASSERT_TRUE(lock.held());
    EXPECT_FALSE(othersCanLock());
  }
  EXPECT_TRUE(othersCanLock()) << "released with the lock";
}

// A plugin name that a line [NAME] would not read back as that plugin's section (a newline that
// starts another plugin's section, brackets, blanks at an end, nothing, too long) saves nothing
// and changes no byte of the file; any other name is a section that reads back.
TEST_F(SavedSettings, APluginNameThatCannotBeASectionSavesNothing) {
  const fs::path path = dir / "names.cfg";
  const std::string before = "[First]\na \"5\"\n";
  const std::string refused[] = {
      "Evil]\n[First", "Evil\r", "[Evil]", "Evil]", "", " Evil", "Evil\t", std::string(300, 'e')};
  for (const std::string& name : refused) {
    SCOPED_TRACE("plugin name [" + name + "]");
    test::writeText(path, before);
    TwoPlugins plugins;
    Velkor::SettingsFile file(path.string());
    ASSERT_THAT(file.read(), IsEmpty());
    (void)file.apply(plugins.host.console(), name, plugins.first);
    test::runLine(plugins.host, "a 9");
    auto saved = file.save(plugins.host.console(), name, plugins.first);
    ASSERT_FALSE(saved.ok());
    EXPECT_THAT(saved.message(), HasSubstr("cannot name a section"));
    EXPECT_EQ(readText(path), before);
  }
  TwoPlugins plugins;
  Velkor::SettingsFile file(path.string());
  ASSERT_THAT(file.read(), IsEmpty());
  test::runLine(plugins.host, "a 9");
  ASSERT_TRUE(file.save(plugins.host.console(), "Other plugin (beta)", plugins.first).ok());
  TwoPlugins next;
  Velkor::SettingsFile again(path.string());
  ASSERT_THAT(again.read(), IsEmpty());
  EXPECT_THAT(again.apply(next.host.console(), "Other plugin (beta)", next.first), IsEmpty());
  EXPECT_EQ(next.value("a"), "9");
  EXPECT_THAT(again.apply(next.host.console(), "First", next.first), IsEmpty());
  EXPECT_EQ(next.value("a"), "5") << "First's section as it was";
}

// A variable whose name a console line cannot carry as one word is left out with a message,
// and every line the file holds reads back without a problem.
TEST_F(SavedSettings, AVariableNameNoLineCarriesIsSkippedAndTheFileReadsBack) {
  const fs::path path = dir / "odd.cfg";
  const std::string odd[] = {"two words",           "tab\tname", "quote\"d",
                             "new\nline",           "#comment",  "[section",
                             std::string(4100, 'n')};
  Session session;
  for (const std::string& name : odd) session.cvars->registerCvar(name, "0", "odd");
  for (const std::string& name : odd) session.cvars->getCvar(name).setValue("1");
  test::runLine(session.host, "a 7");
  Velkor::SettingsFile file(path.string());
  ASSERT_THAT(file.read(), IsEmpty());
  auto saved = file.save(session.host.console(), "Odd", session.module);
  ASSERT_TRUE(saved.ok()) << saved.message();
  EXPECT_EQ(saved->skipped.size(), std::size(odd));
  for (const std::string& message : saved->skipped)
    EXPECT_THAT(message, HasSubstr("the name cannot be written as a console line"));
  Session next;
  Velkor::SettingsFile again(path.string());
  ASSERT_THAT(again.read(), IsEmpty());
  EXPECT_THAT(again.apply(next.host.console(), "Odd", next.module), IsEmpty());
  EXPECT_EQ(next.value("a"), "7");
  EXPECT_THAT(next.log, IsEmpty());
}

// A file written before sections held every plugin's lines: each plugin takes the lines of its
// own variables from it, says nothing of the others', and its first save moves its lines into
// its section.
TEST_F(SavedSettings, AFileWithoutSectionsKeepsWorking) {
  const fs::path path = dir / "old.cfg";
  test::writeText(path, "# old\na \"5\"\nc \"9\"\n");
  TwoPlugins plugins;
  Velkor::SettingsFile file(path.string());
  EXPECT_THAT(file.read(), IsEmpty());
  EXPECT_THAT(file.apply(plugins.host.console(), "First", plugins.first), IsEmpty());
  EXPECT_EQ(plugins.value("a"), "5");
  EXPECT_EQ(plugins.value("c"), "");
  plugins.loadSecond();
  EXPECT_THAT(file.apply(plugins.host.console(), "Second", plugins.second), IsEmpty());
  EXPECT_EQ(plugins.value("c"), "9");
  EXPECT_EQ(plugins.value("a"), "5");

  test::runLine(plugins.host, "a 6");
  ASSERT_TRUE(file.save(plugins.host.console(), "First", plugins.first).ok());
  EXPECT_EQ(readText(path), "# old\nc \"9\"\n[First]\na \"6\"\n");
  // Unchanged, the second plugin's line stays where it is.
  auto saved = file.save(plugins.host.console(), "Second", plugins.second);
  ASSERT_TRUE(saved.ok());
  EXPECT_FALSE(saved->wrote);
}

// A variable named twice (by hand) is set from its last line and written back once, in the
// place of its first line.
TEST_F(SavedSettings, AVariableNamedTwiceIsWrittenOnce) {
  struct Case {
    const char* name;
    std::string text;
    std::string section;  // "" for a file without sections
    std::string after;
  };
  const Case cases[] = {
      {"without sections", "a \"5\"\n# note\na \"6\"\nb \"y\"\n", "", "a \"7\"\n# note\nb \"y\"\n"},
      {"in a section", "[First]\na \"5\"\nb \"y\"\na \"6\"\n", "First",
       "[First]\na \"7\"\nb \"y\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / "twice.cfg";
    test::writeText(path, c.text);
    TwoPlugins plugins;
    Velkor::SettingsFile file(path.string());
    const bool sections = !c.section.empty();
    if (sections) {
      EXPECT_THAT(file.read(), IsEmpty());
      EXPECT_THAT(file.apply(plugins.host.console(), c.section, plugins.first), IsEmpty());
    } else {
      EXPECT_THAT(file.load(plugins.host.console()), IsEmpty());
    }
    EXPECT_EQ(plugins.value("a"), "6");
    test::runLine(plugins.host, "a 7");
    auto saved = sections ? file.save(plugins.host.console(), c.section, plugins.first)
                          : file.save(plugins.host.console());
    ASSERT_TRUE(saved.ok()) << saved.message();
    EXPECT_EQ(readText(path), c.after);
  }
}

struct LeftAloneCase {
  const char* name;
  std::function<void(const fs::path&)> make;  // makes the file at the path
  const char* problem;                        // within the one message load gives
};

// A file that cannot be read, is too large or is not a settings file is not run, and the run's
// end leaves it exactly as it was, whatever changed meanwhile.
TEST_F(SavedSettings, FilesThatAreNotReadableSettingsAreLeftAsTheyAre) {
  const LeftAloneCase cases[] = {
      {"a folder", [](const fs::path& p) { fs::create_directories(p); }, "not a regular file"},
      {"a link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
       "cannot read"},
      {"a sparse file of 2 GB",
       [](const fs::path& p) {
         std::ofstream(p) << "a \"5\"\n";
         fs::resize_file(p, std::uintmax_t{2} << 30);
       },
       "larger than 1 MiB"},
      {"a text",
       [](const fs::path& p) {
         std::ofstream(p) << "A README for the program\n\nIt says what the program does.\na "
                             "\"5\"\nSee the end.\n";
       },
       "not a settings file (3 of 4 lines"},
      {"a binary",
       [](const fs::path& p) {
         std::ofstream(p, std::ios::binary) << std::string(
             "\x7f"
             "ELF\x02\x01\0\0\n\0\x03\n",
             12);
       },
       "not a settings file"},
  };
  for (const LeftAloneCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / c.name;
    c.make(path);
    const bool link = fs::is_symlink(path);
    std::error_code ignored;
    const bool regular = fs::is_regular_file(path, ignored);
    const std::uintmax_t size = regular ? fs::file_size(path) : 0;
    Session session;
    Velkor::SettingsFile file(path.string());
    const std::vector<std::string> problems = file.load(session.host.console());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr(c.problem));
    EXPECT_FALSE(file.usable());
    EXPECT_EQ(session.value("a"), "1");  // nothing of it was run
    test::runLine(session.host, "a 2");
    EXPECT_FALSE(file.save(session.host.console()).ok());
    EXPECT_EQ(fs::is_symlink(path), link);
    EXPECT_EQ(fs::is_regular_file(path, ignored), regular);
    if (regular) {
      EXPECT_EQ(fs::file_size(path), size);
    }
  }
  // No temporary file was left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 5);
}

// An unchanged value never rewrites the file, however it is written; a changed one keeps the
// file's permissions and, through a link, updates the file linked to.
TEST_F(SavedSettings, ARewriteHappensOnlyOnAChangeAndKeepsTheFilesPlaceAndPermissions) {
  const fs::path target = dir / "private.cfg";
  const std::string text = "# mine\na 5\nb \"x\"\n";  // b at its default, a without quotes
  std::ofstream(target) << text;
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("private.cfg", dir / "link.cfg");
  {
    Session session;
    Velkor::SettingsFile file((dir / "link.cfg").string());
    EXPECT_THAT(file.load(session.host.console()), IsEmpty());
    EXPECT_EQ(session.value("a"), "5");
    test::runLine(session.host, "a 6");
    test::runLine(session.host, "a 5");  // back where it was
    test::runLine(session.host, "temp 3");
    auto saved = file.save(session.host.console());
    ASSERT_TRUE(saved.ok()) << saved.message();
    EXPECT_FALSE(saved->wrote);
    EXPECT_EQ(readText(target), text);
  }
  Session session;
  Velkor::SettingsFile file((dir / "link.cfg").string());
  EXPECT_THAT(file.load(session.host.console()), IsEmpty());
  test::runLine(session.host, "a 7");
  auto saved = file.save(session.host.console());
  ASSERT_TRUE(saved.ok()) << saved.message();
  EXPECT_TRUE(saved->wrote);
  EXPECT_TRUE(fs::is_symlink(dir / "link.cfg"));
  // The line of b, at its default, goes as the file holds only values that differ from it.
  EXPECT_EQ(readText(target), "# mine\na \"7\"\n");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// A writer is killed at random moments while it rewrites the file over and over with one of
// two large contents; after each kill the file must be one of them, whole.
TEST_F(SavedSettings, KillDuringAWriteLeavesTheOldOrTheNewFileWhole) {
  const std::string path = (dir / "atomic.cfg").string();
  const std::string contents[2] = {std::string(300000, 'a') + "\n", std::string(200000, 'b')};
  ASSERT_TRUE(Velkor::writeFileAtomically(path, contents[0]).ok());
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pause(0, 3000);
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (unsigned i = 0;; ++i) {
        if (!Velkor::writeFileAtomically(path, contents[i % 2]).ok()) _exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed in round " << round;
    const std::string now = readText(path);
    ASSERT_TRUE(now == contents[0] || now == contents[1])
        << "round " << round << ": " << now.size() << " bytes";
  }
}

TEST_F(SavedSettings, FailedWriteLeavesTheFileAlone) {
  const fs::path path = dir / "kept.cfg";
  ASSERT_TRUE(Velkor::writeFileAtomically(path.string(), "old\n").ok());
  EXPECT_FALSE(Velkor::writeFileAtomically((dir / "missing" / "x.cfg").string(), "new\n").ok());
  EXPECT_EQ(readText(path), "old\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// An editor's byte-order mark before the first line is no part of it: the line is run, and a
// change of its variable rewrites that line instead of adding a second one.
TEST_F(SavedSettings, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
  const fs::path path = dir / "marked.cfg";
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF"
                                           "a \"5\"\nb \"y\"\n";
  Session session;
  Velkor::SettingsFile settings(path.string());
  EXPECT_THAT(settings.load(session.host.console()), IsEmpty());
  EXPECT_EQ(session.value("a"), "5");
  session.cvars->getCvar("a").setValue("6");
  ASSERT_TRUE(settings.save(session.host.console()).ok());
  EXPECT_EQ(readText(path), "a \"6\"\nb \"y\"\n");
}

// The temporary file of a write is told to the program's hook while it exists (so that a
// program killed by a signal can remove it), and forgotten once it is renamed or removed.
struct HookCalls {
  std::vector<std::string> remembered;
  std::vector<bool> existed;
  std::vector<int> forgotten;
};
HookCalls hookCalls;

TEST_F(SavedSettings, TheTemporaryFileIsToldToTheProgramWhileItExists) {
  hookCalls = {};
  Velkor::setTemporaryFileHook({[](const char* path) {
                                  hookCalls.remembered.emplace_back(path);
                                  hookCalls.existed.push_back(fs::exists(path));
                                  return 7;
                                },
                                [](int slot) { hookCalls.forgotten.push_back(slot); }});
  const fs::path path = dir / "hooked.cfg";
  const bool wrote = Velkor::writeFileAtomically(path.string(), "a \"2\"\n").ok();
  const bool failed = !Velkor::writeFileAtomically((dir / "no" / "x.cfg").string(), "").ok();
  const bool refused = !Velkor::writeFileAtomically(dir.string(), "a \"2\"\n").ok();
  Velkor::setTemporaryFileHook({});
  EXPECT_TRUE(wrote && failed && refused);
  // The write that could not create its file told nothing; the others told theirs, each
  // beside its target and existing then, and forgot it.
  ASSERT_EQ(hookCalls.remembered.size(), 2u);
  EXPECT_EQ(hookCalls.remembered[0].rfind(path.string() + ".", 0), 0u) << hookCalls.remembered[0];
  EXPECT_EQ(hookCalls.existed, (std::vector<bool>{true, true}));
  EXPECT_EQ(hookCalls.forgotten, (std::vector<int>{7, 7}));
  for (const std::string& file : hookCalls.remembered) EXPECT_FALSE(fs::exists(file)) << file;
  EXPECT_EQ(readText(path), "a \"2\"\n");
}

}  // namespace
