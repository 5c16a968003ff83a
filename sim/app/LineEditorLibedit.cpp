// Line editing through libedit (BSD licence) and its own interface: editing keys, a history
// kept in a file between runs, and Tab completion of the first word (and of the argument of
// cvarlist and help). Ctrl-C cancels the line being typed; at an empty prompt it ends the
// input as Ctrl-D does, so the run ends as usual (settings saved, trace kept).
#include <histedit.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <sstream>

#include "sim/app/InterruptibleInput.h"
#include "sim/app/LineEditor.h"
#include "sim/files/OutputFile.h"

namespace sim {
namespace {

// Lines kept in the history file.
constexpr int kHistoryLength = 1000;

// The input of the line being read; the editor's key reader takes its keys from it.
InterruptibleInput* activeInput = nullptr;

// The editor's way of reading a key: one byte at a time from the interruptible input, decoding
// multibyte characters. -1 when Ctrl-C came or on an error, 0 at the end of input.
int readKey(EditLine* /*editor*/, wchar_t* key) {
  std::mbstate_t state{};
  for (;;) {
    char byte = 0;
    const ssize_t got = activeInput != nullptr ? activeInput->read(&byte, 1) : -1;
    if (got <= 0) return static_cast<int>(got);
    const std::size_t used = std::mbrtowc(key, &byte, 1, &state);
    if (used == static_cast<std::size_t>(-2)) continue;  // more bytes to come
    if (used == static_cast<std::size_t>(-1)) {          // not a character here: the byte
      *key = static_cast<unsigned char>(byte);
    }
    return 1;
  }
}

std::string commonPrefix(const std::vector<std::string>& names) {
  std::string prefix = names.front();
  for (const std::string& name : names) {
    const auto differ = std::mismatch(prefix.begin(), prefix.end(), name.begin(), name.end());
    prefix.erase(differ.first, prefix.end());
  }
  return prefix;
}

class LibeditLineEditor final : public LineEditor {
 public:
  LibeditLineEditor(std::string historyFile, Completer complete)
      : historyFile_(std::move(historyFile)),
        complete_(std::move(complete)),
        editor_(el_init("velkor-sim", stdin, stdout, stderr)),
        history_(history_init()) {
    history(history_, &event_, H_SETSIZE, kHistoryLength);
    if (!historyFile_.empty()) history(history_, &event_, H_LOAD, historyFile_.c_str());
    el_set(editor_, EL_CLIENTDATA, this);
    el_set(editor_, EL_EDITOR, "emacs");
    el_set(editor_, EL_PROMPT, &LibeditLineEditor::promptOf);
    el_set(editor_, EL_HIST, history, history_);
    el_set(editor_, EL_SIGNAL, 0);  // Ctrl-C is caught around each read instead
    el_set(editor_, EL_GETCFN, &readKey);
    // The wide form keeps the names as given (the narrow one copies them and never frees them).
    el_wset(editor_, EL_ADDFN, L"velkor-complete", L"Complete a name", &LibeditLineEditor::onTab);
    el_set(editor_, EL_BIND, "^I", "velkor-complete", nullptr);
    el_source(editor_, nullptr);  // the user's ~/.editrc, as other libedit programs read it
  }
  ~LibeditLineEditor() override {
    el_end(editor_);
    history_end(history_);
  }
  LibeditLineEditor(const LibeditLineEditor&) = delete;
  LibeditLineEditor& operator=(const LibeditLineEditor&) = delete;

  bool readLine(const std::string& prompt, std::string& line) override {
    prompt_ = prompt;
    for (;;) {
      int count = 0;
      const char* text = nullptr;
      bool interrupted = false;
      {
        InterruptibleInput input;
        activeInput = &input;
        text = el_gets(editor_, &count);
        activeInput = nullptr;
        interrupted = input.interrupted();
      }
      if (interrupted) {
        const LineInfo* typed = el_line(editor_);
        if (typed->lastchar == typed->buffer) return false;  // empty prompt: end of input
        std::fputs("^C\n", stdout);                          // the typed line is dropped; ask again
        continue;
      }
      if (text == nullptr || count <= 0) return false;
      line.assign(text, static_cast<std::size_t>(count));
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      if (line.find_first_not_of(" \t") != std::string::npos) {
        history(history_, &event_, H_ENTER, line.c_str());
        saveHistory();
      }
      return true;
    }
  }

 private:
  static LibeditLineEditor& of(EditLine* editor) {
    LibeditLineEditor* self = nullptr;
    el_get(editor, EL_CLIENTDATA, &self);
    return *self;
  }

  static const char* promptOf(EditLine* editor) { return of(editor).prompt_.c_str(); }

  static unsigned char onTab(EditLine* editor, int /*key*/) { return of(editor).complete(); }

  // Completes the word before the cursor: the whole name when one matches, else as far as all
  // matches agree, else lists them.
  unsigned char complete() {
    const LineInfo* typed = el_line(editor_);
    const std::string before(typed->buffer, typed->cursor);
    const std::size_t space = before.find_last_of(" \t");
    const std::size_t start = space == std::string::npos ? 0 : space + 1;
    const std::string word = before.substr(start);
    std::istringstream split(before.substr(0, start));
    std::vector<std::string> words;
    for (std::string earlier; split >> earlier;) words.push_back(earlier);
    // The argument of cvarlist (a prefix) and of help (a name) are names too.
    const bool nameArgument =
        words.size() == 1 && (words.front() == "cvarlist" || words.front() == "help");
    if (!complete_ || (!words.empty() && !nameArgument)) return CC_ERROR;
    const std::vector<std::string> matches = complete_(word);
    if (matches.empty()) return CC_ERROR;
    if (matches.size() == 1) {
      el_insertstr(editor_, (matches.front().substr(word.size()) + " ").c_str());
      return CC_REFRESH;
    }
    const std::string shared = commonPrefix(matches);
    if (shared.size() > word.size()) {
      el_insertstr(editor_, shared.substr(word.size()).c_str());
      return CC_REFRESH;
    }
    std::fputs("\n", stdout);
    for (const std::string& match : matches) std::printf("%s\n", match.c_str());
    return CC_REDISPLAY;
  }

  // Writes the history whole or not at all; a history that cannot be written is no error.
  void saveHistory() {
    if (historyFile_.empty()) return;
    Velkor::Result<std::unique_ptr<OutputFile>> file = OutputFile::create(historyFile_);
    if (!file) return;
    if (history(history_, &event_, H_SAVE_FP, (*file)->stream()) < 0) {
      (*file)->discard();
      return;
    }
    static_cast<void>((*file)->commit());
  }

  std::string historyFile_;
  Completer complete_;
  std::string prompt_;
  EditLine* editor_;
  History* history_;
  HistEvent event_{};
};

}  // namespace

std::unique_ptr<LineEditor> makeLineEditor(const std::string& historyFile, Completer complete) {
  return std::make_unique<LibeditLineEditor>(historyFile, std::move(complete));
}

bool lineEditingAvailable() {
  return true;
}

}  // namespace sim
