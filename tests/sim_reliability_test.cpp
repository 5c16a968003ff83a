// velkor-sim against clumsy and hostile use, as a user runs it: inputs whose reading fails or
// that are no text, outputs aimed at its own inputs, module paths, modules that throw, and the
// memory a big traced frame takes.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/Process.h"
#include "support/RunSummaryLine.h"

namespace fs = std::filesystem;

namespace {

const std::string kSim = VELKOR_SIM_PATH;

using test::readText;
using test::writeText;

struct Result {
  int status = -1;
  std::string out;
  std::string err;
  std::string summary;  // the closing line, taken off err
};

// A scratch folder per test, the current folder of the commands it runs.
class SimReliability : public ::testing::Test {
 protected:
  // Runs a shell command line in the scratch folder; SIM stands for the program.
  Result sh(const std::string& command) {
    std::string line = command;
    for (std::size_t at; (at = line.find("SIM")) != std::string::npos;) line.replace(at, 3, kSim);
    const std::string full = "cd " + dir.string() + " && " + line + " >" + (dir / ".out").string() +
                             " 2>" + (dir / ".err").string();
    const int raw = std::system(full.c_str());
    Result result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readText(dir / ".out");
    result.err = readText(dir / ".err");
    result.summary = test::takeRunSummary(result.err);
    return result;
  }

  test::ScratchFolder scratch{"velkor_rel_"};
  const fs::path dir = scratch.path();
};

struct InputCase {
  const char* name;
  std::string command;
  std::string error;  // the whole of standard error
};

// A read that fails is an error, never the end of the input; a folder or device is refused
// before it runs; overlong lines and NUL bytes are refused with FILE:LINE.
TEST_F(SimReliability, InputsThatCannotBeReadAsTextEndWithAnError) {
  writeText(dir / "long.vsim", "sim_print\n" + std::string(2 << 20, 'x') + "\nsim_print\n");
  writeText(dir / "binary.vsim", std::string("sim_print\nturn_mode\0free\n", 25));
  writeText(dir / "nul.csv", std::string("steer\n1\n\0\n", 10));
  fs::create_directories(dir / "folder.vsim");
  const InputCase cases[] = {
      {"script is a folder", "SIM folder.vsim",
       "folder.vsim: cannot read script: it is a directory\n"},
      {"script is a device", "SIM /dev/zero",
       "/dev/zero: cannot read script: not a regular file or a pipe\n"},
      {"script read fails", "SIM /proc/self/mem",
       "/proc/self/mem: read error: Input/output error\n"},
      {"standard input endless zeros", "head -c 3000000 /dev/zero | SIM -",
       "<stdin>:1: not text (it holds a NUL byte)\n"},
      {"standard input a folder", "SIM - <.", "<stdin>: read error: Is a directory\n"},
      {"overlong line", "SIM long.vsim", "long.vsim:2: line longer than 1048576 bytes\n"},
      {"binary script", "SIM binary.vsim", "binary.vsim:2: not text (it holds a NUL byte)\n"},
      {"replay read fails", "echo 'sim_replay /proc/self/mem' | SIM -",
       "/proc/self/mem: read error: Input/output error\n"},
      {"replay is a device", "echo 'sim_replay /dev/zero' | SIM -",
       "<stdin>:1: cannot read /dev/zero: not a regular file or a pipe\n"},
      {"binary replay", "echo 'sim_replay nul.csv' | SIM -",
       "nul.csv:3: not text (it holds a NUL byte)\n"},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = sh(c.command + " --trace run.trace");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.error);
  }
}

struct CollisionCase {
  const char* name;
  std::string command;
  const char* victim;  // the file that must stay as it was
  std::string error;   // within standard error
};

// The program and every library it has loaded (the host library, the system's) are inputs as
// the module is: no output replaces one.
TEST_F(SimReliability, OutputsAreNeverWrittenOntoTheProgramOrItsLibraries) {
  // The run is a copy of the program with a copy of the host library, so that a fault here
  // damages only the copies.
  fs::create_directories(dir / "lib");
  fs::copy_file(fs::path(kSim).parent_path() / "libvelkor_host.so", dir / "lib/libvelkor_host.so");
  fs::copy_file(kSim, dir / "lib/velkor-sim");
  const std::string host = (dir / "lib/libvelkor_host.so").string();
  const std::string program = (dir / "lib/velkor-sim").string();
  const std::string hostBytes = readText(host);
  const std::string programBytes = readText(program);
  const std::string SIM = "LD_LIBRARY_PATH=" + (dir / "lib").string() + " " + program +
                          " --plugin " + CORVANE_MODULE_PATH + " ";
  const CollisionCase cases[] = {
      {"report", SIM + "--report " + host + " s.vsim", nullptr, "refusing to write the report"},
      {"trace", SIM + "--trace " + host + " s.vsim", nullptr, "refusing to write the trace"},
      {"recording option", SIM + "--record " + host + " s.vsim", nullptr, "refusing to record"},
      {"expected trace", SIM + "--expect " + host + " --update-expected s.vsim", nullptr,
       "refusing to write the expected trace"},
      {"picture", "echo 'sim_png " + host + "' >p.vsim && " + SIM + "p.vsim", nullptr,
       "p.vsim:1: sim_png: refusing to write"},
      {"recording directive", "echo 'sim_record " + host + "' >r.vsim && " + SIM + "r.vsim",
       nullptr, "r.vsim:1: sim_record: refusing to record onto"},
  };
  writeText(dir / "s.vsim", "sim_frame\n");
  for (const CollisionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = sh(c.command);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_THAT(result.err, ::testing::HasSubstr(c.error));
    EXPECT_THAT(result.err, ::testing::HasSubstr("it is the loaded library " + host));
    EXPECT_EQ(readText(host), hostBytes);
  }
  const Result onProgram = sh(SIM + "--trace " + program + " s.vsim");
  EXPECT_EQ(onProgram.status, 2);
  EXPECT_THAT(onProgram.err, ::testing::HasSubstr("it is the program " + program));
  EXPECT_EQ(readText(program), programBytes);
}

// No output is ever opened for writing onto a file the run reads, through any path or link.
TEST_F(SimReliability, OutputsAreNeverWrittenOntoInputs) {
  const std::string script = "turn_mode free\nsim_replay data.csv\nsim_print\n";
  fs::copy_file(CORVANE_MODULE_PATH, dir / "module.so");
  const std::string module = readText(dir / "module.so");
  const std::string abs = dir.string();
  const CollisionCase cases[] = {
      {"trace onto the script", "SIM --trace s.vsim s.vsim", "s.vsim",
       "refusing to write the trace onto s.vsim: it is the script s.vsim"},
      {"trace onto the script by another path", "SIM --trace " + abs + "/./x/../s.vsim s.vsim",
       "s.vsim", "it is the script s.vsim"},
      {"trace onto a link to the script", "ln -s s.vsim link && SIM --trace link s.vsim", "s.vsim",
       "it is the script s.vsim"},
      {"trace onto a hard link to the script", "ln s.vsim hard && SIM --trace hard s.vsim",
       "s.vsim", "it is the script s.vsim"},
      {"trace to standard output onto the script", "(SIM --trace - s.vsim >>s.vsim)", "s.vsim",
       "refusing to write the trace to standard output: it is the script s.vsim"},
      {"trace onto the module", "SIM --plugin ./module.so --trace module.so s.vsim", "module.so",
       "it is the module ./module.so"},
      {"trace onto the replay", "SIM --trace data.csv s.vsim", "data.csv",
       "s.vsim:2: refusing to read data.csv: it is the trace data.csv this run writes"},
      {"report onto the script", "SIM --report s.vsim s.vsim", "s.vsim",
       "refusing to write the report onto s.vsim: it is the script s.vsim"},
      {"trace onto the report", "SIM --trace t --report ./t s.vsim", nullptr,
       "refusing to write the trace onto t: it is the report ./t this run writes"},
      {"report onto the replay", "SIM --report data.csv s.vsim", "data.csv",
       "s.vsim:2: refusing to read data.csv: it is the report data.csv this run writes"},
      {"picture onto the script", "echo 'sim_png s.vsim' >p.vsim && SIM --trace t p.vsim s.vsim",
       "s.vsim", "sim_png: refusing to write s.vsim: it is the script s.vsim"},
      {"picture onto the replay", "echo 'sim_png data.csv' >>s.vsim && SIM --trace t s.vsim",
       "data.csv", "sim_png: refusing to write data.csv: it is the replay data.csv"},
      {"picture onto the trace", "echo 'sim_png t' >p.vsim && SIM --trace t p.vsim", nullptr,
       "sim_png: refusing to write t: it is the trace t this run writes"},
      {"recording directive onto the script",
       "echo 'sim_record s.vsim' >r.vsim && SIM r.vsim s.vsim", "s.vsim",
       "r.vsim:1: sim_record: refusing to record onto s.vsim: it is the script s.vsim"},
      {"recording directive onto the module",
       "echo 'sim_record module.so' >r.vsim && SIM --plugin ./module.so r.vsim", "module.so",
       "sim_record: refusing to record onto module.so: it is the module ./module.so"},
      {"recording directive onto the trace", "echo 'sim_record t' >r.vsim && SIM --trace t r.vsim",
       nullptr, "sim_record: refusing to record onto t: it is the trace t this run writes"},
      {"recording directive onto the replay", "echo 'sim_record data.csv' >>s.vsim && SIM s.vsim",
       "data.csv", "sim_record: refusing to record onto data.csv: it is the replay data.csv"},
      {"recording directive onto the settings",
       "echo 'sim_record set.cfg' >r.vsim && SIM --settings set.cfg r.vsim", nullptr,
       "sim_record: refusing to record onto set.cfg: it is the settings file set.cfg"},
      // A file the run reads only after the output was started or written.
      {"recording option onto a later replay", "SIM --record data.csv s.vsim", "data.csv",
       "the recording is not written onto data.csv: it is the replay data.csv"},
      {"picture onto a later replay",
       "printf 'sim_png data.csv\\nsim_replay data.csv\\n' >p.vsim && SIM p.vsim", "data.csv",
       "sim_png: refusing to write data.csv: it is a file but no PNG picture"},
      {"recording directive onto the recording option",
       "echo 'sim_record " + abs + "/new.csv' >r.vsim && SIM --record new.csv r.vsim", nullptr, ""},
      // Files that do not exist yet are the same files by any path.
      {"new picture onto a new recording by its absolute path",
       "echo 'sim_png " + abs + "/new.csv' >p.vsim && SIM --record new.csv p.vsim", nullptr,
       "sim_png: refusing to write " + abs +
           "/new.csv: it is the recording new.csv this run writes"},
      {"new recording onto a new trace by its absolute path",
       "echo 'sim_record " + abs + "/t' >r.vsim && SIM --trace t r.vsim", nullptr,
       "sim_record: refusing to record onto " + abs + "/t: it is the trace t this run writes"},
      {"new trace onto new settings by its absolute path",
       "SIM --settings new.cfg --trace " + abs + "/new.cfg s.vsim", nullptr,
       "refusing to write the trace onto " + abs + "/new.cfg: it is the settings file new.cfg"},
      {"new recording onto new settings in a new folder",
       "SIM --settings sub/new.cfg --record ./sub/../sub/new.cfg s.vsim", nullptr,
       "refusing to record onto ./sub/../sub/new.cfg: it is the settings file sub/new.cfg"},
  };
  for (const CollisionCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "x");
    fs::create_directories(dir / "x");
    for (const char* name :
         {"link", "hard", "t", "p.vsim", "r.vsim", "new.csv", "other.csv", "new.cfg", "set.cfg"}) {
      fs::remove(dir / name);
    }
    fs::remove_all(dir / "sub");
    writeText(dir / "s.vsim", script);
    writeText(dir / "data.csv", "steer\n1\n0\n");
    const std::string before = c.victim ? readText(dir / c.victim) : "";
    const Result result = sh(c.command);
    if (c.error.empty()) {  // two recordings one after the other: allowed
      EXPECT_EQ(result.status, 0) << result.err;
      continue;
    }
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    if (c.victim != nullptr) {
      EXPECT_EQ(readText(dir / c.victim), before);
    }
    EXPECT_EQ(readText(dir / "module.so"), module);
    // Nothing refused or discarded leaves a file behind.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
  }
}

struct FailedOutputCase {
  const char* name;
  std::string command;
  int status;
  std::string error;  // within standard error
};

// An output that cannot be written whole is an error naming the file and the reason, is not
// listed as written, leaves no temporary file, and leaves an earlier file where it was whole.
TEST_F(SimReliability, FailedOutputsAreErrorsAndLeaveEarlierFilesWhole) {
  writeText(dir / "s.vsim", "sim_drive 3\nsim_frame\n");
  const FailedOutputCase cases[] = {
      {"recording option into a full device", "SIM --record /dev/full s.vsim", 1,
       "cannot write /dev/full: No space left on device"},
      {"recording directive into a full device",
       "echo 'sim_record /dev/full' >r.vsim && SIM r.vsim s.vsim", 1,
       "cannot write /dev/full: No space left on device"},
      {"trace into a full device", "SIM --trace /dev/full s.vsim", 1,
       "cannot write the trace /dev/full: No space left on device"},
      {"picture into a full device", "echo 'sim_png /dev/full' >p.vsim && SIM p.vsim", 1,
       "p.vsim:1: sim_png: cannot write /dev/full: No space left on device"},
      {"picture into a missing folder", "echo 'sim_png none/a.png' >p.vsim && SIM p.vsim", 1,
       "p.vsim:1: sim_png: cannot write none/a.png: the folder none does not exist"},
      {"expected trace into a full device", "SIM --expect /dev/full --update-expected s.vsim", 1,
       "--update-expected: cannot write /dev/full: No space left on device"},
      {"trace with a missing module", "SIM --plugin ./missing.so --trace old.trace s.vsim", 1,
       "missing.so"},
      {"trace with a module that is no module", "SIM --plugin ./s.vsim --trace old.trace s.vsim", 1,
       "s.vsim"},
      {"trace whose file is replayed",
       "echo 'sim_replay old.trace' >r.vsim && SIM --trace old.trace r.vsim", 2,
       "refusing to read old.trace: it is the trace old.trace this run writes"},
  };
  for (const FailedOutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeText(dir / "old.trace", "an earlier trace\n");
    const Result result = sh(c.command);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    EXPECT_EQ(result.summary.find("/dev/full"), std::string::npos) << result.summary;
    EXPECT_EQ(result.summary.find("old.trace"), std::string::npos) << result.summary;
    EXPECT_EQ(readText(dir / "old.trace"), "an earlier trace\n");
    for (const auto& entry : fs::directory_iterator(dir)) {
      EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
  }
  // Folders made for an output that is then not written go again.
  const Result unwritten = sh("SIM --plugin ./missing.so --trace new/traces/t.trace s.vsim");
  EXPECT_EQ(unwritten.status, 1) << unwritten.err;
  EXPECT_FALSE(fs::exists(dir / "new"));
}

// A destination of the longest name a file system takes is written: the temporary file beside
// it takes a shorter form of the name (cut at a character's start), not a name over the limit.
TEST_F(SimReliability, AnOutputOfTheLongestFileNameIsWritten) {
  writeText(dir / "s.vsim", "sim_frame\n");
  const std::string ascii = std::string(245, 'a') + ".trace";  // 251 bytes
  std::string wide;  // 250 bytes of two-byte characters and ".html": the cut falls inside one
  while (wide.size() < 244) wide += "\xC3\xA9";
  wide += "x.html";
  for (const std::string& name : {ascii, wide}) {
    SCOPED_TRACE(name.size());
    ASSERT_LE(name.size(), 255u);
    const std::string option = name.ends_with(".html") ? "--report " : "--trace ";
    const Result result = sh("SIM " + option + "'" + name + "' s.vsim");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(dir / name));
    for (const auto& entry : fs::directory_iterator(dir)) {
      EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
  }
}

// A temporary file left by a killed run (of the same process number) blocks nothing: the run
// writes its trace beside it under another name and leaves the stranger's file alone.
TEST_F(SimReliability, ALeftoverTemporaryFileDoesNotBlockTheTrace) {
  writeText(dir / "s.vsim", "sim_frame\n");
  const Result result = sh("echo left >.t.trace.$$.part && exec SIM --trace t.trace s.vsim");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(readText(dir / "t.trace").rfind("log Corvane loaded.\n", 0), 0u);
  EXPECT_NE(result.summary.find("wrote t.trace"), std::string::npos) << result.summary;
  int leftovers = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".part") {
      ++leftovers;
      EXPECT_EQ(readText(entry.path()), "left\n");
    }
  }
  EXPECT_EQ(leftovers, 1);
}

// A run ended by a terminating signal ends as the signal would (128 + its number), keeps the
// earlier trace and recording whole and leaves no new file beside them. (SIGINT is left out
// here: a shell starts background commands with it ignored, and the run keeps it ignored.)
TEST_F(SimReliability, ARunKilledBySignalKeepsEarlierFilesAndLeavesNoTemporaryFile) {
  writeText(dir / "long.vsim", "sim_drive 10000000\nsim_frame\n");
  const struct {
    const char* name;
    int number;
  } signals[] = {{"TERM", SIGTERM}, {"HUP", SIGHUP}};
  for (const auto& signal : signals) {
    SCOPED_TRACE(signal.name);
    writeText(dir / "old.trace", "an earlier trace\n");
    writeText(dir / "old.rec", "an earlier recording\n");
    // Kills the run once its new files exist, that is while it drives.
    const Result result =
        sh("(SIM --trace old.trace --record old.rec long.vsim & run=$!; n=0; "
           "while [ \"$(ls -a | grep -c '\\.part$')\" -lt 2 ] && [ $n -lt 400 ]; do "
           "sleep 0.05; n=$((n+1)); done; kill -" +
           std::string(signal.name) + " $run; wait $run; echo $?)");
    EXPECT_EQ(result.out, std::to_string(128 + signal.number) + "\n") << result.err;
    EXPECT_EQ(readText(dir / "old.trace"), "an earlier trace\n");
    EXPECT_EQ(readText(dir / "old.rec"), "an earlier recording\n");
    for (const auto& entry : fs::directory_iterator(dir)) {
      EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
  }
}

// velkor-sim with its standard input and output on pipes, as another program drives it: lines
// are sent one at a time and its answers read back, so that a test acts at a known point of
// the run instead of after a pause. Standard error goes to a file in the folder.
class PipedRun {
 public:
  PipedRun(const std::vector<std::string>& arguments, const fs::path& folder,
           bool ignoreHangUp = false) {
    int input[2], output[2];
    if (pipe(input) != 0 || pipe(output) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(127);
      dup2(input[0], STDIN_FILENO);
      dup2(output[1], STDOUT_FILENO);
      const int err = open((folder / ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err >= 0) dup2(err, STDERR_FILENO);
      for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
      // As nohup starts a program: the signal ignored across exec.
      if (ignoreHangUp) signal(SIGHUP, SIG_IGN);
      std::vector<char*> argv;
      argv.reserve(arguments.size() + 1);
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(input[0]);
    close(output[1]);
    in_ = input[1];
    out_ = output[0];
  }
  ~PipedRun() {
    closeInput();
    if (out_ >= 0) close(out_);
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }
  PipedRun(const PipedRun&) = delete;
  PipedRun& operator=(const PipedRun&) = delete;

  pid_t pid() const { return child_; }
  void send(const std::string& line) {
    const std::string text = line + "\n";
    if (in_ >= 0 && write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      closeInput();
    }
  }
  // Reads standard output until the text appears after what earlier waits consumed; false when
  // the output ends first (or nothing comes for a long while: a hung run fails, not hangs).
  bool waitFor(const std::string& text) {
    for (;;) {
      const std::size_t found = shown_.find(text, consumed_);
      if (found != std::string::npos) {
        consumed_ = found + text.size();
        return true;
      }
      struct pollfd ready {
        out_, POLLIN, 0
      };
      if (poll(&ready, 1, 60000) <= 0) return false;
      char buffer[4096];
      const ssize_t got = read(out_, buffer, sizeof buffer);
      if (got <= 0) return false;
      shown_.append(buffer, static_cast<std::size_t>(got));
    }
  }
  void closeInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }
  // Ends the input and waits for the program: its exit status, or -1 when a signal ended it.
  int finish() {
    closeInput();
    while (waitFor("\x01")) {
    }
    int status = 0;
    if (child_ <= 0 || waitpid(child_, &status, 0) != child_) return -1;
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& shown() const { return shown_; }

 private:
  pid_t child_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string shown_;
  std::size_t consumed_ = 0;
};

// A run started with SIGHUP ignored (nohup) keeps ignoring it: the signal that comes in the
// middle of the run neither ends it nor changes what it writes.
TEST_F(SimReliability, ASignalIgnoredAtTheStartStaysIgnored) {
  PipedRun run({kSim, "-i", "--trace", "t.trace"}, dir, true);
  run.send("sim_boost 0.5");
  ASSERT_TRUE(run.waitFor("boost tank 0.5")) << run.shown();
  ASSERT_EQ(kill(run.pid(), SIGHUP), 0);
  // The signal reaches the run while it waits for this line, before it answers it.
  run.send("sim_drive 2");
  EXPECT_TRUE(run.waitFor("2 ticks")) << run.shown();
  EXPECT_EQ(run.finish(), 0) << readText(dir / ".err");
  EXPECT_EQ(readText(dir / "t.trace").rfind("log Corvane loaded.\n", 0), 0u);
}

// New outputs are written through temporary files beside them: while the run goes on, only the
// temporary files exist; at its end each output takes its place whole and no temporary file
// is left.
TEST_F(SimReliability, NewOutputsAppearOnlyWhole) {
  PipedRun run({kSim, "-i", "--trace", "new.trace", "--record", "new.csv"}, dir);
  run.send("sim_drive 3");
  ASSERT_TRUE(run.waitFor("3 ticks")) << run.shown();
  const std::string pid = std::to_string(run.pid());
  for (const char* name : {"new.trace", "new.csv"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(fs::exists(dir / name));
    EXPECT_TRUE(fs::exists(dir / ("." + std::string(name) + "." + pid + ".part")));
  }
  // A recording that ends (here for the next one) is in its place, whole.
  run.send("sim_record other.csv");
  ASSERT_TRUE(run.waitFor("recording every tick to other.csv")) << run.shown();
  EXPECT_EQ(test::lines(readText(dir / "new.csv")).size(), 4u);
  run.send("sim_drive 2");
  ASSERT_TRUE(run.waitFor("2 ticks")) << run.shown();
  EXPECT_FALSE(fs::exists(dir / "other.csv"));
  EXPECT_TRUE(fs::exists(dir / (".other.csv." + pid + ".part")));
  ASSERT_EQ(run.finish(), 0) << readText(dir / ".err");
  EXPECT_EQ(test::lines(readText(dir / "other.csv")).size(), 3u);
  EXPECT_EQ(readText(dir / "new.trace").rfind("log Corvane loaded.\n", 0), 0u);
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_NE(entry.path().extension(), ".part") << entry.path();
  }
}

TEST_F(SimReliability, TheTraceTakesItsFilesPlaceThroughLinksAndKeepsItsPermissions) {
  writeText(dir / "s.vsim", "sim_print\n");
  writeText(dir / "old.trace", "an earlier trace\n");
  fs::create_symlink("old.trace", dir / "link.trace");
  fs::permissions(dir / "old.trace", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(sh("SIM --trace link.trace s.vsim").status, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "link.trace"));  // written through the link
  EXPECT_EQ(readText(dir / "old.trace").rfind("log Corvane loaded.\ncar ", 0), 0u);
  EXPECT_EQ(fs::status(dir / "old.trace").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Nothing but the trace is left in the folder.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".err", ".out", "link.trace", "old.trace", "s.vsim"}));
  // A trace to standard output or a device is written straight to it.
  const Result out = sh("SIM --trace /dev/stdout s.vsim");
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out.rfind("log Corvane loaded.\ncar ", 0), 0u);
}

struct SettingsCase {
  const char* name;
  std::string command;
  int status;
  std::string error;   // within standard error
  const char* victim;  // a file that must stay as it was, or null
};

// The settings file is an input and an output of the run: never written onto the script, the
// module or the trace, never replaced when it is no settings file, and a named one that
// cannot be saved fails the run. Options that need live mode, or a picture folder that is
// missing, are refused before anything runs (no trace is written).
TEST_F(SimReliability, SettingsAndOptionsAreCheckedAsTheRunsFiles) {
  fs::copy_file(CORVANE_MODULE_PATH, dir / "module.so");
  const std::string script = "turn_graph_x 123\nsim_print\n";
  const SettingsCase cases[] = {
      {"settings onto the script", "SIM --trace t --settings s.vsim s.vsim", 2,
       "refusing to keep settings in s.vsim: it is the script s.vsim", "s.vsim"},
      {"settings onto the module", "SIM --plugin ./module.so --trace t --settings module.so s.vsim",
       2, "refusing to keep settings in module.so: it is the module ./module.so", "module.so"},
      {"trace onto the settings", "SIM --settings set.cfg --trace set.cfg s.vsim", 2,
       "refusing to write the trace onto set.cfg: it is the settings file set.cfg", "set.cfg"},
      {"recording onto the settings", "SIM --settings set.cfg --record set.cfg s.vsim", 2,
       "refusing to record onto set.cfg", "set.cfg"},
      {"settings that are a text", "SIM --trace t --settings notes.txt s.vsim", 1,
       "not a settings file", "notes.txt"},
      {"settings that cannot be saved",
       "SIM --trace t --settings notes.txt/set.cfg -i s.vsim <typed", 1,
       "settings not saved: ", "notes.txt"},
      {"picture folder without live mode", "SIM --trace t --picture-dir . s.vsim", 2,
       "--picture-dir applies only to live mode (--live)", nullptr},
      {"time limit without live mode", "SIM --trace t --quit-after 5 s.vsim", 2,
       "--quit-after applies only to live mode (--live)", nullptr},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "t");
    writeText(dir / "s.vsim", script);
    writeText(dir / "typed", "turn_graph_x 124\n");  // what a person types is saved
    writeText(dir / "set.cfg", "turn_graph_y \"5\"\n");
    writeText(dir / "notes.txt", "Things to do this week\nbuy more milk and bread\n");
    const std::string before = c.victim ? readText(dir / c.victim) : "";
    const Result result = sh(c.command);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    if (c.victim != nullptr) {
      EXPECT_EQ(readText(dir / c.victim), before);
    }
    if (c.status == 2) {
      EXPECT_FALSE(fs::exists(dir / "t"));
    }
  }
  // A settings path that names a folder is not saved, and leaves no folder made for it.
  const Result folder = sh("SIM --settings newdir/ -i s.vsim <typed");
  EXPECT_EQ(folder.status, 1) << folder.err;
  EXPECT_NE(folder.err.find("settings not saved: "), std::string::npos) << folder.err;
  EXPECT_FALSE(fs::exists(dir / "newdir"));
  // A named settings file that reads as one is updated, and only then; the plugin's lines
  // move into its own section.
  writeText(dir / "set.cfg", "# my settings\nturn_graph_y \"5\"\n");
  ASSERT_EQ(sh("SIM --settings set.cfg -i s.vsim <typed").status, 0);
  EXPECT_EQ(readText(dir / "set.cfg"),
            "# my settings\n[Corvane]\nturn_graph_x \"124\"\nturn_graph_y \"5\"\n");
}

// Each plugin of a run has its own saved values: a plugin that loads later takes its own and
// changes nobody else's, one that unloads has its values saved first, and a run of another
// plugin never reports or rewrites Corvane's. A save that fails as a plugin unloads fails the
// run as one at its end does.
TEST_F(SimReliability, EachPluginKeepsItsOwnSettings) {
  writeText(dir / "set.cfg", "[Corvane]\nturn_graph_x \"5\"\n");
  // Typed, as a person sets what is saved.
  writeText(dir / "typed", std::string("turn_graph_x 7\nplugin load ") + HOSTILE_COMMAND_PATH +
                               "\nturn_graph_x\nhostile_value 4\nplugin unload Corvane\n");
  Result result = sh("SIM --settings set.cfg --trace t -i <typed");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(readText(dir / "t").find("log turn_graph_x = \"7\"\n"), std::string::npos)
      << "the value typed before the second plugin loaded";
  EXPECT_EQ(readText(dir / "set.cfg"),
            "[Corvane]\nturn_graph_x \"7\"\n[Hostile]\nhostile_value \"4\"\n");

  writeText(dir / "typed", "hostile_value 5\n");
  result =
      sh(std::string("SIM --plugin ") + HOSTILE_COMMAND_PATH + " --settings set.cfg -i <typed");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.find("settings:"), std::string::npos) << result.err;
  EXPECT_EQ(readText(dir / "set.cfg"),
            "[Corvane]\nturn_graph_x \"7\"\n[Hostile]\nhostile_value \"5\"\n");

  // The unload's save fails (the settings folder is a file): status 1, the script goes on.
  writeText(dir / "notes.txt", "not a folder\n");
  writeText(dir / "typed", "turn_graph_x 9\nplugin unload Corvane\nplugin list\n");
  result = sh("SIM --settings notes.txt/set.cfg -i <typed");
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("settings not saved: "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("0 plugins"), std::string::npos) << result.err;
}

struct PluginLineCase {
  std::string line;
  int status;
  std::string error;  // within standard error
};

// A "plugin" line a script runs that fails ends the run as any failing line does: FILE:LINE
// and the error on standard error (also with a trace), status 1 for a module refused and 2 for
// a request that is wrong; nothing after it runs. At the prompt it is one error line, and the
// prompt goes on.
TEST_F(SimReliability, AFailingPluginLineIsAnErrorOfTheScript) {
  ASSERT_EQ(mkfifo((dir / "fifo.so").c_str(), 0600), 0);
  fs::create_directories(dir / "folder.so");
  const PluginLineCase cases[] = {
      {"plugin load missing.so", 1,
       "s.vsim:2: cannot open module missing.so: No such file or directory\n"},
      {"plugin load \"\"", 1, "s.vsim:2: cannot open module : empty path\n"},
      {"plugin load folder.so", 1, "s.vsim:2: refused module folder.so: not a regular file\n"},
      {"plugin load /dev/zero", 1, "s.vsim:2: refused module /dev/zero: not a regular file\n"},
      {"plugin load fifo.so", 1, "s.vsim:2: refused module fifo.so: not a regular file\n"},
      {"plugin load s.vsim", 1, "s.vsim:2: refused module s.vsim: not an ELF file\n"},
      {std::string("plugin load ") + FIXTURE_NO_RECORD_PATH, 1, "no exported record \"exports\"\n"},
      {std::string("plugin load ") + CORVANE_MODULE_PATH, 1,
       "it is the file of the plugin Corvane, loaded already\n"},
      {"plugin unload Nope", 2, "s.vsim:2: plugin: no plugin named Nope\n"},
      {"plugin reload corvane", 2, "no plugin named corvane (did you mean Corvane?)\n"},
      {"plugin unload", 2, "s.vsim:2: usage: plugin load PATH"},
  };
  for (const PluginLineCase& c : cases) {
    SCOPED_TRACE(c.line);
    writeText(dir / "s.vsim", "sim_print\n" + c.line + "\nsim_print\n");
    const Result result = sh("SIM --trace t s.vsim");
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    const std::string trace = readText(dir / "t");
    EXPECT_EQ(trace.find("car "), trace.rfind("car ")) << "nothing after the line ran";
  }
  const Result prompt = sh("printf 'plugin load missing.so\\nsim_print\\n' | SIM -i");
  EXPECT_EQ(prompt.status, 0) << prompt.err;
  EXPECT_NE(prompt.err.find("cannot open module missing.so"), std::string::npos) << prompt.err;
  EXPECT_EQ(prompt.err.find("cannot open module"), prompt.err.rfind("cannot open module"))
      << "one error line";
  EXPECT_NE(prompt.out.find("car "), std::string::npos) << prompt.out;
}

// Every module file a run loads, with --plugin or "plugin load", is one of its inputs: no
// output may replace it.
TEST_F(SimReliability, AModuleLoadedByAScriptIsAnInput) {
  fs::copy_file(CORVANE_MODULE_PATH, dir / "other.so");
  const std::string module = readText(dir / "other.so");
  const struct {
    const char* name;
    std::string command;
    int status;
    std::string error;  // within standard error
  } cases[] = {
      {"the trace", "SIM --trace other.so s.vsim", 2, "the trace is not written onto other.so"},
      {"a recording", "SIM --trace t s.vsim r.vsim", 2, "r.vsim:1: "},
  };
  writeText(dir / "s.vsim", "plugin unload Corvane\nplugin load other.so\nsim_print\n");
  writeText(dir / "r.vsim", "sim_record other.so\nsim_drive 3\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = sh(c.command);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    EXPECT_TRUE(readText(dir / "other.so") == module) << "the module file is as it was";
  }
}

// A module that ends the process (exit() from a static initializer, create, onUnload or a
// command) or crashes never ends the run with status 0, and leaves no temporary file: the
// earlier trace and recording stay whole.
TEST_F(SimReliability, AModuleThatEndsTheProcessNeverSucceedsNorLeavesTemporaryFiles) {
  const struct {
    const char* module;
    bool crash;
    bool recorded;  // the recording was finished, whole, before the module ended the run
  } cases[] = {{EXITING_STATIC_INIT_PATH, false, false},
               {EXITING_CREATE_PATH, false, false},
               {EXITING_ON_UNLOAD_PATH, false, true},
               {EXITING_COMMAND_PATH, false, false},
               {EXITING_CRASH_PATH, true, false}};
  std::string whole = "x,y,z,pitch,yaw,roll,throttle,steer,boost,powerslide\n";
  for (int tick = 0; tick < 5; ++tick) whole += "0,0,0,0,0,0,0,0,0,0\n";
  writeText(dir / "s.vsim", "sim_drive 5\nsim_frame\nexiting_command\nsim_print\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    writeText(dir / "old.trace", "an earlier trace\n");
    writeText(dir / "old.rec", "an earlier recording\n");
    fs::remove_all(dir / "tmp");
    fs::create_directories(dir / "tmp");  // where the module's private copy is made
    const Result result = sh("TMPDIR=" + (dir / "tmp").string() + " SIM --plugin " + c.module +
                             " --trace old.trace --record old.rec s.vsim");
    EXPECT_NE(result.status, 0) << result.err;
    if (!c.crash) {
      EXPECT_EQ(result.status, 1) << result.err;
      EXPECT_NE(result.err.find("velkor-sim: the run was ended by the plugin (it called exit)"),
                std::string::npos)
          << result.err;
    }
    EXPECT_EQ(readText(dir / "old.trace"), "an earlier trace\n");
    EXPECT_EQ(readText(dir / "old.rec"), c.recorded ? whole : "an earlier recording\n");
    for (const auto& entry : fs::directory_iterator(dir)) {
      EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "no private copy of the module is left";
  }
}

// The private copies that processes which no longer exist left behind (a kill during the copy,
// a crash) are removed by the next run; those of running processes stay.
TEST_F(SimReliability, ARunRemovesTheModuleCopiesOfProcessesThatAreGone) {
  const std::string gone = test::endedProcessId();
  ASSERT_NE(gone, "");
  const fs::path tmp = dir / "tmp";
  const fs::path stale = tmp / ("velkor-module-" + gone + "-a1B2c3");
  const fs::path running = tmp / ("velkor-module-" + std::to_string(getpid()) + "-d4E5f6");
  const fs::path other = tmp / "velkor-module-notanumber";
  for (const fs::path& folder : {stale, running, other}) {
    fs::create_directories(folder);
    writeText(folder / "1-Corvane.so", "part of a copy");
  }
  writeText(dir / "s.vsim", "sim_print\n");
  const Result result = sh("TMPDIR=" + tmp.string() + " SIM s.vsim");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(running / "1-Corvane.so"));
  EXPECT_TRUE(fs::exists(other / "1-Corvane.so"));
}

struct OptionCase {
  const char* name;
  std::string command;
  std::string error;  // within standard error
};

// A file option given an empty value is refused before anything runs, never taken for none
// (which would skip the comparison, the recording or the settings without a word); a recording
// is never written to a file named "-".
TEST_F(SimReliability, EmptyFileNamesAreRefused) {
  writeText(dir / "s.vsim", "turn_graph_x 123\nsim_drive 3\n");
  const OptionCase cases[] = {
      {"expected trace", "SIM --expect '' s.vsim", "--expect: needs a file name"},
      {"expected trace to update", "SIM --expect '' --update-expected s.vsim",
       "--expect: needs a file name"},
      {"recording", "SIM --record '' s.vsim", "--record: needs a file name"},
      {"recording to standard output", "SIM --record - s.vsim",
       "--record: needs a file name (- is not standard output here)"},
      {"settings", "SIM --settings '' s.vsim", "--settings: needs a file name"},
      {"trace", "SIM --trace '' s.vsim", "--trace: needs a file name or -"},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = sh(c.command);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Corvane loaded"), std::string::npos) << "nothing ran";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".err", ".out", "s.vsim"}));
  }
}

// The expected trace is an input like a script: only a regular file, of at most 256 MiB
// (checked before it is read), holding text. Anything else is refused with status 2 before the
// run starts, without taking its size in memory or waiting on it.
TEST_F(SimReliability, ExpectedTracesAreCheckedBeforeTheyAreRead) {
  writeText(dir / "s.vsim", "sim_print\n");
  writeText(dir / "binary.trace", std::string("log a\0b\n", 8));
  fs::create_directories(dir / "folder.trace");
  ASSERT_EQ(mkfifo((dir / "pipe.trace").c_str(), 0600), 0);
  {
    std::ofstream sparse(dir / "huge.trace", std::ios::binary);
    sparse.seekp((std::streamoff{2} << 30) - 1);
    sparse.put('\n');
  }
  const OptionCase cases[] = {
      {"a device", "SIM --expect /dev/zero s.vsim",
       "cannot read expected trace /dev/zero: not a regular file"},
      {"a pipe without a writer", "SIM --expect pipe.trace s.vsim",
       "cannot read expected trace pipe.trace: not a regular file"},
      {"a folder", "SIM --expect folder.trace s.vsim",
       "cannot read expected trace folder.trace: it is a directory"},
      {"a file of 2 GiB", "SIM --expect huge.trace s.vsim",
       "cannot read expected trace huge.trace: larger than 268435456 bytes"},
      {"no file", "SIM --expect none.trace s.vsim", "no expected trace none.trace"},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = sh(c.command);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    EXPECT_EQ(result.summary, "") << "nothing ran";
  }
  // What it holds is seen once it is read, after the run: a NUL byte refuses it as binary.
  const Result binary = sh("SIM --expect binary.trace s.vsim");
  EXPECT_EQ(binary.status, 2) << binary.err;
  EXPECT_NE(binary.err.find("cannot read expected trace binary.trace: not text (it holds a NUL "
                            "byte)"),
            std::string::npos)
      << binary.err;
  // A golden file with a line of 5 MB and terminal escapes differs in a few short lines, the
  // escapes written out, never sent to the terminal.
  const Result written = sh("SIM --expect golden.trace --update-expected s.vsim");
  ASSERT_EQ(written.status, 0) << written.err;
  std::string golden = readText(dir / "golden.trace");
  golden.insert(golden.find("\ncar ") + 1, std::string(5'000'000, 'x') + "\n\x1b[2J\n");
  writeText(dir / "golden.trace", golden);
  const Result differs = sh("SIM --expect golden.trace s.vsim");
  EXPECT_EQ(differs.status, 1);
  EXPECT_LT(differs.err.size(), 2000u) << differs.err.substr(0, 2000);
  EXPECT_NE(differs.err.find("... (4999800 more bytes)"), std::string::npos) << differs.err;
  EXPECT_NE(differs.err.find("-\\x1b[2J\n"), std::string::npos) << differs.err;
  EXPECT_EQ(differs.err.find('\x1b'), std::string::npos);
}

struct PluginCase {
  const char* name;
  std::string command;
  int status;
  std::string error;  // within standard error
};

// --plugin is always a file path, relative to the current folder; never a library search.
TEST_F(SimReliability, PluginPathsAreFilePaths) {
  fs::copy_file(CORVANE_MODULE_PATH, dir / "Corvane.so");
  writeText(dir / "s.vsim", "sim_print\n");
  const PluginCase cases[] = {
      {"a bare name in the current folder", "SIM --plugin Corvane.so s.vsim", 0, ""},
      {"a system library's bare name", "SIM --plugin libm.so.6 s.vsim", 1,
       "cannot open module libm.so.6: No such file or directory"},
      {"an empty path", "SIM --plugin '' s.vsim", 2, "--plugin: needs the path of a module file"},
      {"a folder", "SIM --plugin . s.vsim", 1, "refused module .: not a regular file"},
  };
  for (const PluginCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = sh(c.command);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
  }
}

struct HostileCase {
  const char* module;
  std::string script;
  std::string error;     // within standard error
  std::string traceLog;  // within the trace
};

// A module that throws stops the run with status 1 and a message naming it; the trace of what
// ran is kept, and the host never dies.
TEST_F(SimReliability, AModuleThatThrowsEndsTheRunCleanly) {
  const HostileCase cases[] = {
      {HOSTILE_CREATE_PATH, "sim_print\n", "create threw: hostile failure 1", ""},
      {HOSTILE_ON_LOAD_PATH, "sim_print\n", "onLoad threw: hostile failure 2", ""},
      {HOSTILE_HOOK_PATH, "sim_print\nsim_event Function Hostile.Event\nsim_print\n",
       "s.vsim:2: stopped: the plugin failed (see the log)",
       ": hook Function Hostile.Event threw: hostile failure 7; the module is stopped\n"},
      {HOSTILE_DRAWABLE_PATH, "sim_print\nsim_frame\nsim_print\n",
       "s.vsim:2: stopped: the plugin failed", ": drawable threw: hostile failure 8"},
      {HOSTILE_COMMAND_PATH, "sim_print\nhostile_command\nsim_print\n",
       "s.vsim:2: stopped: the plugin failed", ": command hostile_command threw"},
      // At the end of the run: said on standard error too, not only in the trace.
      {HOSTILE_ON_UNLOAD_PATH, "sim_print\n",
       "velkor-sim: plugin Hostile threw while unloading (see the log); it is unloaded",
       ": onUnload threw: hostile failure 3"},
      {HOSTILE_DESTROY_PATH, "sim_print\n",
       "velkor-sim: plugin Hostile threw while unloading (see the log); it is unloaded",
       ": destroy threw: hostile failure 4"},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.module);
    writeText(dir / "s.vsim", c.script);
    const Result result = sh(std::string("SIM --plugin ") + c.module + " --trace t s.vsim");
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    const std::string trace = readText(dir / "t");
    EXPECT_NE(trace.find(c.traceLog), std::string::npos) << trace;
    if (!c.traceLog.empty()) {
      EXPECT_EQ(trace.rfind("log hostile loaded\ncar ", 0), 0u) << trace;
      EXPECT_EQ(trace.find("car "), trace.rfind("car "));  // nothing after the failure ran
    }
  }
}

// The module given with --plugin cannot take the host's "plugin" command, nor run "plugin ..."
// from onLoad, onUnload or its destructor: each is refused and logged, and the run goes on.
TEST_F(SimReliability, TheStartingModuleCannotReachThePluginCommand) {
  writeText(dir / "s.vsim", "plugin list\n");
  const Result result =
      sh(std::string("SIM --plugin ") + MEDDLING_MODULE_PATH + " --trace t s.vsim");
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string trace = readText(dir / "t");
  EXPECT_NE(trace.find("log console: plugin is a command of the host, which a module cannot "
                       "replace; registration refused\n"),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find("log Meddling 1.0 ("), std::string::npos) << "the host's list ran";
  std::size_t refusals = 0;
  const std::string refused = "plugin: a plugin is being loaded or unloaded, refused";
  for (std::size_t at = 0; (at = trace.find(refused, at)) != std::string::npos; ++at) ++refusals;
  EXPECT_EQ(refusals, 3u) << "from onLoad, onUnload and the destructor:\n" << trace;
}

#if defined(FLUSH_TO_ZERO_PRELOAD_PATH)
// Started with flush-to-zero on (a preloaded library switches it on, as one linked with
// -ffast-math does), velkor-sim stops before it loads the module or writes anything.
TEST_F(SimReliability, RefusesToRunWhereFloatingPointFlushesSubnormalsToZero) {
  writeText(dir / "s.vsim", "sim_print\n");
  // AddressSanitizer's runtime would rather come first among preloaded libraries.
  const Result result =
      sh(std::string("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 "
                     "LD_PRELOAD=") +
         FLUSH_TO_ZERO_PRELOAD_PATH + " SIM --trace t s.vsim");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "velkor-sim: floating point here does not round to nearest or flushes subnormal "
            "numbers to zero (a program linked with -ffast-math does); the car model needs the "
            "standard environment\n");
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(fs::exists(dir / "t"));
}
#endif

#if defined(TERMINATE_IN_SETTINGS_SAVE_PRELOAD_PATH)
// A run ended by a signal while it saves the settings (the preloaded library sends SIGTERM from
// within the write of the new file) ends as the signal would, keeps the earlier settings file
// whole and leaves no temporary file beside it.
TEST_F(SimReliability, ASignalWhileTheSettingsAreSavedLeavesTheOldFileAndNoTemporaryFile) {
  writeText(dir / "s.vsim", "sim_print\n");
  writeText(dir / "typed", "turn_graph_x 124\n");  // typed, so saved as the run ends
  writeText(dir / "set.cfg", "[Corvane]\nturn_graph_x \"5\"\n");
  const Result result =
      sh(std::string("ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 "
                     "LD_PRELOAD=") +
         TERMINATE_IN_SETTINGS_SAVE_PRELOAD_PATH + " SIM --settings set.cfg -i s.vsim <typed");
  EXPECT_EQ(result.status, 128 + SIGTERM) << result.err;
  EXPECT_EQ(readText(dir / "set.cfg"), "[Corvane]\nturn_graph_x \"5\"\n");
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename().string().find("set.cfg.tmp"), std::string::npos)
        << entry.path();
  }
}
#endif

// Peak resident memory of one run of velkor-sim, in KiB.
long peakMemory(const std::vector<std::string>& arguments, const fs::path& folder) {
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    // Under AddressSanitizer, freed memory waits in a quarantine; keep it small so that the
    // peak is what the program holds.
    const char* given = std::getenv("ASAN_OPTIONS");
    const std::string options = (given != nullptr ? std::string(given) + ":" : std::string()) +
                                "quarantine_size_mb=1:thread_local_quarantine_size_kb=64";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss;
}

// A frame of a turn of 100,000 points is some 1,000,000 canvas calls; written as they are
// drawn, the trace costs no memory of its own, whatever the frame's size.
TEST_F(SimReliability, ABigTracedFrameTakesNoMoreMemoryThanAnUntracedOne) {
  constexpr long kSlackKiB = 16 * 1024;  // far below the 100 MB the frame's text would take
  writeText(dir / "big.vsim",
            "turn_mode free\nsim_car 0 0 17 0\nsim_drive 100000 throttle=1 steer=1\n"
            "sim_drive 40 throttle=1\nsim_frame\n");
  const long untraced = peakMemory({kSim, "big.vsim"}, dir);
  const long traced = peakMemory({kSim, "--trace", "big.trace", "big.vsim"}, dir);
  ASSERT_GT(untraced, 0);
  ASSERT_GT(traced, 0);
  EXPECT_GT(fs::file_size(dir / "big.trace"), 20'000'000u);  // the frame was traced
  EXPECT_LT(traced, untraced + kSlackKiB) << "untraced " << untraced << " KiB";
}

}  // namespace
