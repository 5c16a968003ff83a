// The options of velkor-sim, parsed with CLI11; the directives are listed in the help's footer.
#include "sim/app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "sim/app/ExitStatus.h"
#include "sim/script/Directives.h"

namespace sim {
namespace {

// Turns the program's arguments into an Arguments record and tells the caller whether to run, exit
// or stop with an error. Options are registered with CLI11, which writes values straight into the
// record and runs the checks of single values while parsing. Rules that span several options, and
// the picture folder's existence, are tested by hand once parsing has succeeded. The picture size
// takes a detour through a text that is converted last. The help's footer is put together from the
// directive and exit status tables, so a new row in either shows up there without a change here.
constexpr int kMinSize = 16;
// Both bounds are inclusive and hold for width and height alike. The message of --png-size spells
// the numbers out, so change them together.
constexpr int kMaxSize = 8192;

constexpr const char* kDescription =
    R"(Loads the plugin module, runs each SCRIPT line by line ("-" or no SCRIPT: standard input;
on a terminal an interactive console with editing, history and Tab completion) and unloads
the plugin at the end. Lines whose first word starts with sim_ are simulator directives; every
other line goes to the host console as if typed (try help and cvarlist). Blank lines and lines
starting with # are skipped.)";

// The footer: the directives from their table, the settings, then the exit statuses from theirs.
constexpr const char* kFooterEnd =
    R"(Relative files of sim_replay, sim_record and sim_png are taken beside the script.

settings: console variables saved in a settings file run right after the plugin loads and
are written back at the end. Interactive runs use the user's velkor-sim/settings.cfg
(under $XDG_CONFIG_HOME or ~/.config; on Windows %APPDATA%), other runs none unless
--settings FILE is given; --no-settings: none.

validation: velkor-sim --validate MODULE runs a battery of checks on any plugin module, each in
a process of its own (velkor-sim --validate --help for its options, --list-checks for the
checks).

golden traces: --expect FILE compares the run's trace (kept in memory; --trace also writes it)
with FILE byte for byte and shows the first difference as a short diff with line numbers in
both; after a deliberate change, --expect FILE --update-expected writes the run's trace to FILE.
)";

// The column where the directives' summaries start, and the width the usages wrap at.
constexpr std::size_t kSummaryColumn = 38;
// Only usages are wrapped; a summary is appended whole, however long it is.
constexpr std::size_t kWidth = 80;

// The check of an option that names a file: an empty value is refused, not taken for none.
std::string needsFileName(const std::string& value) {
  // CLI11 takes an empty string from a check as a pass and anything else as the error message.
  return value.empty() ? std::string("needs a file name") : std::string();
}

}  // namespace

std::string directiveHelp() {
  std::string text = "directives:\n";
  for (const DirectiveSpec& spec : directiveTable()) {
    // The usage, wrapped under its arguments; the summary beside its end or on its own line.
    const std::string indent(2 + spec.name.size() + 1, ' ');
    // For sim_png this is 9 characters, so its first argument starts after 10, the same place the
    // indent gives on wrapped lines.
    std::string line = "  " + std::string(spec.name);
    std::size_t from = 0;
    while (from < spec.arguments.size()) {
      std::size_t to = spec.arguments.find(' ', from);
      if (to == std::string_view::npos) to = spec.arguments.size();
      const std::string_view word = spec.arguments.substr(from, to - from);
      // The 1 is the blank before the word: a line of 75 characters still takes a word of 4, while
      // one of 5 starts a new line. A word is never split.
      if (line.size() + 1 + word.size() > kWidth) {
        text += line + "\n";
        // One blank less than the indent, because the word appended next brings its own.
        line = indent.substr(1);
      }
      line += " " + std::string(word);
      // Steps over the blank; after the last word this lies past the end, which finishes the loop.
      from = to + 1;
    }
    // A usage of 37 characters leaves one blank before its summary and stays beside it; one of 38
    // is written out first and the summary gets the next line.
    if (line.size() + 1 > kSummaryColumn) {
      text += line + "\n";
      line.clear();
    }
    // Pads a short usage up to the column, or makes a line of blanks alone when the usage was just
    // written out.
    line.resize(kSummaryColumn, ' ');
    text += line + std::string(spec.summary) + "\n";
  }
  text += kFooterEnd;
  text += "\nexit status:\n";
  for (const ExitStatusRow& row : kExitStatuses) {
    text += "  " + std::to_string(row.status) + " " + std::string(row.meaning) + "\n";
  }
  return text;
}

bool parseSize(const std::string& text, int& width, int& height) {
  int w = 0, h = 0;
  char extra = 0;
  // The final %c catches anything after the height: 1280x720 converts two items and passes,
  // 1280x720p converts three and is refused. Five characters at most are read per number, so
  // neither can overflow an int; 123456x720 stops at the 6, where an x is due.
  if (std::sscanf(text.c_str(), "%5dx%5d%c", &w, &h, &extra) != 2) return false;
  if (w < kMinSize || h < kMinSize || w > kMaxSize || h > kMaxSize) return false;
  // Written only once both numbers are accepted, so a refused text leaves the caller's values as
  // they were.
  width = w;
  height = h;
  return true;
}

// Options are bound to the fields of args by reference: one that is not given leaves its field at
// the value the caller passed in. On Error some fields may already have been written.
ParseOutcome parseCommandLine(int argc, char** argv, Arguments& args) {
  CLI::App app(kDescription, "velkor-sim");
  app.footer(directiveHelp());
  // Paths such as /tmp/a.vsim are files, also on Windows, not options in the /name style.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("velkor-sim ") + VELKOR_SIM_VERSION);
  app.get_formatter()->column_width(26);

  app.add_option("--plugin", args.plugin,
                 "module to load (default: Corvane.so beside this program)")
      ->type_name("PATH")
      ->check([](const std::string& value) {
        return value.empty() ? std::string("needs the path of a module file") : std::string();
      });
  app.add_option("--trace", args.trace, "write the trace to FILE (folders are made), - for stdout")
      ->type_name("FILE|-")
      ->check([](const std::string& value) {
        return value.empty() ? std::string("needs a file name or -") : std::string();
      });
  // Kept out of Arguments because an empty trace already means none; the flag serves only to
  // detect a clash with --trace.
  bool noTrace = false;
  app.add_flag("--no-trace", noTrace, "no trace (the default): frames are counted, logs to stderr");
  // Bound as text, since the record holds two numbers; it is converted after all checks have
  // passed.
  std::string size;
  app.add_option("--png-size", size, "picture and canvas size, default 1280x720")
      ->type_name("WxH")
      ->check([](const std::string& value) {
        // Throwaway results: the check only asks whether the text parses.
        int w = 0, h = 0;
        return parseSize(value, w, h) ? std::string() : "wants WxH, each 16 to 8192, not " + value;
      });
  app.add_flag("--stats", args.stats, "at the end: canvas calls and ticks/s on stderr");
  app.add_option("--settings", args.settings, "the saved console variables (see below)")
      ->type_name("FILE")
      ->check(needsFileName);
  app.add_flag("--no-settings", args.noSettings, "read and write no settings file");
  app.add_flag("--no-history", args.noHistory,
               "keep no tries between live runs (the history beside the settings)");
  app.add_option("--record", args.record, "write every tick to FILE as a replay CSV")
      ->type_name("FILE")
      ->check([](const std::string& value) {
        // A recording is a file to replay: standard output is not taken for one.
        return value == "-" ? std::string("needs a file name (- is not standard output here)")
                            : needsFileName(value);
      });
  app.add_option("--report", args.report,
                 "at the end, write the drive as a page to open in a browser (HTML)")
      ->type_name("FILE")
      ->check([](const std::string& value) {
        return value == "-" ? std::string("needs a file name (- is not standard output here)")
                            : needsFileName(value);
      });
  app.add_option("--tries", args.tries,
                 "at the end, write the run's tries as CSV (one row a try, the profile's number)")
      ->type_name("FILE")
      ->check([](const std::string& value) {
        return value == "-" ? std::string("needs a file name (- is not standard output here)")
                            : needsFileName(value);
      });
  app.add_flag("-i,--interactive", args.interactive,
               "after the scripts, a console on standard input, terminal or not");
  // The option is kept in a variable so that --update-expected can name it as a requirement.
  auto* expect = app.add_option("--expect", args.expect,
                                "compare the trace with FILE: status 1 and the first difference "
                                "when they differ")
                     ->type_name("FILE")
                     ->check(needsFileName);
  app.add_flag("--update-expected", args.updateExpected,
               "with --expect: write the trace to FILE instead of comparing")
      ->needs(expect);
  app.add_flag("--live", args.live, "after the scripts, drive the car in a window");
  app.add_option("--picture-dir", args.liveOptions.pictureDir,
                 "where F12 saves pictures in live mode (default: your pictures folder, else out/)")
      ->type_name("DIR");
  app.add_flag("--key-log", args.liveOptions.keyLog,
               "live mode: the drive keys held, in game ticks, on stderr");
  app.add_option("--try-again", args.liveOptions.tryAgain,
                 "console line R runs after putting the car back in live mode, e.g. the "
                 "plugin's reset command (default: none)")
      ->type_name("LINE");
  app.add_option("--quit-after", args.liveOptions.quitAfterSeconds, "end live mode after S seconds")
      ->type_name("S")
      ->check([](const std::string& value) {
        char* end = nullptr;
        const double seconds = std::strtod(value.c_str(), &end);
        // The whole text must be a number, so 5s is refused at the s. The two comparisons also
        // turn away nan, which fails both, and inf, which is above the upper limit.
        return !value.empty() && *end == '\0' && seconds > 0.0 && seconds <= 1.0e6
                   ? std::string()
                   : "wants seconds, more than 0, not " + value;
      });
  app.add_option("scripts", args.scripts, "scripts to run (- or none: standard input)")
      ->type_name("SCRIPT");

  try {
    // CLI11 reports help and version by throwing as well. Their exceptions derive from ParseError,
    // so their handlers must come before the general one, or --help would end as an error.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    app.exit(e);
    return ParseOutcome::Exit;
  } catch (const CLI::CallForVersion& e) {
    app.exit(e);
    return ParseOutcome::Exit;
  } catch (const CLI::ParseError& e) {
    std::cerr << "velkor-sim: " << e.what() << "\nvelkor-sim: see velkor-sim --help\n";
    return ParseOutcome::Error;
  }
  // An empty text stands for "not given" here, which holds because the checks of --trace and
  // --settings refuse empty values. Only the first clash found is reported.
  const char* clash = noTrace && !args.trace.empty()              ? "--trace and --no-trace"
                      : args.noSettings && !args.settings.empty() ? "--settings and --no-settings"
                                                                  : nullptr;
  if (clash != nullptr) {
    std::cerr << "velkor-sim: " << clash
              << " exclude each other\nvelkor-sim: see velkor-sim --help\n";
    return ParseOutcome::Error;
  }
  // Options of live mode mean nothing without it; a picture folder must exist before the run
  // starts, not when the first picture is taken.
  for (const char* liveOnly : {"--picture-dir", "--quit-after", "--key-log", "--try-again"}) {
    // Counts appearances on the command line instead of comparing values, so an option given with
    // its default value is noticed too.
    if (!args.live && app.count(liveOnly) > 0) {
      std::cerr << "velkor-sim: " << liveOnly
                << " applies only to live mode (--live)\nvelkor-sim: see velkor-sim --help\n";
      return ParseOutcome::Error;
    }
  }
  // Tested only when the option was given; the default folder is not looked at here.
  if (args.live && app.count("--picture-dir") > 0) {
    std::error_code error;
    // With the error_code argument a path that cannot be examined gives false instead of an
    // exception, and so ends in the same message.
    if (!std::filesystem::is_directory(args.liveOptions.pictureDir, error)) {
      std::cerr << "velkor-sim: --picture-dir: " << args.liveOptions.pictureDir
                << " is not a folder\n";
      return ParseOutcome::Error;
    }
  }
  // The result can be ignored because the option's check has accepted the same text. Without
  // --png-size the 1280x720 of Arguments stays.
  if (!size.empty()) parseSize(size, args.width, args.height);
  // The flag is bound to args.stats alone, so live mode's copy has to be set here.
  args.liveOptions.stats = args.stats;
  return ParseOutcome::Run;
}

}  // namespace sim
