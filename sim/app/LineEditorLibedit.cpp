// Line editing through libedit (BSD licence) and its readline-compatible interface: editing
// keys, a history kept in a file between runs, and Tab completion of the first word (and of
// the argument of cvarlist and help).
#include <editline/readline.h>

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "sim/app/LineEditor.h"

namespace sim {
namespace {

// Lines kept in the history file.
constexpr int kHistoryLength = 1000;

// readline's completion hook takes plain functions: the one editor's completer lives here.
Completer activeCompleter;
std::vector<std::string> pendingMatches;

// Set by Ctrl-C while a line is read.
volatile std::sig_atomic_t interrupted = 0;

void noteInterrupt(int) {
  interrupted = 1;
}

char* nextMatch(const char* /*text*/, int state) {
  if (state == 0) std::reverse(pendingMatches.begin(), pendingMatches.end());
  if (pendingMatches.empty()) return nullptr;
  char* copy = strdup(pendingMatches.back().c_str());
  pendingMatches.pop_back();
  return copy;
}

char** completeWord(const char* text, int start, int /*end*/) {
  rl_attempted_completion_over = 1;  // never fall back to file names
  const std::string before(rl_line_buffer, static_cast<std::size_t>(std::max(start, 0)));
  std::istringstream split(before);
  std::vector<std::string> words;
  for (std::string word; split >> word;) words.push_back(word);
  const bool firstWord = words.empty();
  // The argument of cvarlist (a prefix) and of help (a name) are names too.
  const bool nameArgument =
      words.size() == 1 && (words.front() == "cvarlist" || words.front() == "help");
  if (!activeCompleter || (!firstWord && !nameArgument)) return nullptr;
  pendingMatches = activeCompleter(text);
  if (pendingMatches.empty()) return nullptr;
  return rl_completion_matches(text, nextMatch);
}

class LibeditLineEditor final : public LineEditor {
 public:
  LibeditLineEditor(std::string historyFile, Completer complete)
      : historyFile_(std::move(historyFile)) {
    activeCompleter = std::move(complete);
    rl_readline_name = "velkor-sim";
    rl_attempted_completion_function = completeWord;
    using_history();
    stifle_history(kHistoryLength);
    if (!historyFile_.empty()) read_history(historyFile_.c_str());
  }
  ~LibeditLineEditor() override {
    activeCompleter = nullptr;
    clear_history();
  }

  // Ctrl-C ends the input as Ctrl-D does, so the run ends as usual (settings saved, trace kept)
  // instead of being killed.
  bool readLine(const std::string& prompt, std::string& line) override {
    struct sigaction previous {};
    struct sigaction action {};
    action.sa_handler = noteInterrupt;  // no SA_RESTART: the read returns
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous);
    interrupted = 0;
    char* text = readline(prompt.c_str());
    if (interrupted != 0 && text != nullptr) {
      std::free(text);
      text = nullptr;
    }
    sigaction(SIGINT, &previous, nullptr);
    if (text == nullptr) return false;
    line = text;
    std::free(text);
    if (line.find_first_not_of(" \t") != std::string::npos) {
      add_history(line.c_str());
      saveHistory();
    }
    return true;
  }

 private:
  void saveHistory() {
    if (historyFile_.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(historyFile_).parent_path(), ignored);
    write_history(historyFile_.c_str());
  }

  std::string historyFile_;
};

}  // namespace

std::unique_ptr<LineEditor> makeLineEditor(const std::string& historyFile, Completer complete) {
  return std::make_unique<LibeditLineEditor>(historyFile, std::move(complete));
}

bool lineEditingAvailable() {
  return true;
}

}  // namespace sim
