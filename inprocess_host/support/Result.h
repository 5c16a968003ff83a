// The one shape of an operation that can fail, for the in-process host and the host programs:
// `Status` (nothing or an error) and `Result<T>` (a value or an error). Both are [[nodiscard]],
// so a dropped error is a compiler warning, and the build treats warnings as errors. An error
// has a kind, which callers branch on (and from which a host program's exit status follows),
// and a message for people that says what failed, on which file and why: "cannot write
// out/a.png: No space left on device". Nothing branches on the text of a message.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace Velkor {

// What kind of failure an error is.
enum class ErrorKind {
  usage,     // a command, directive or option used wrongly (bad arguments)
  unknown,   // a name that names nothing: a command, directive, variable or plugin
  input,     // an input file could not be read or is not what it must be
  conflict,  // an output refused because it is an input or another output of the run
  output,    // an output could not be written
  module,    // a module file was refused, or could not be loaded or unloaded
  plugin,    // a call into a plugin threw, or the plugin stopped the run
  mismatch,  // a result differs from what was expected (a golden trace)
  internal,  // anything else
};

// A short name of the kind, for logs and tests: "usage", "input", ...
constexpr std::string_view kindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::usage:
      return "usage";
    case ErrorKind::unknown:
      return "unknown";
    case ErrorKind::input:
      return "input";
    case ErrorKind::conflict:
      return "conflict";
    case ErrorKind::output:
      return "output";
    case ErrorKind::module:
      return "module";
    case ErrorKind::plugin:
      return "plugin";
    case ErrorKind::mismatch:
      return "mismatch";
    case ErrorKind::internal:
      return "internal";
  }
  return "internal";
}

class [[nodiscard]] Status {
 public:
  // Success.
  Status() = default;

  static Status failure(ErrorKind kind, std::string message) {
    return Status(Error{kind, std::move(message)});
  }

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  // The error's kind; internal on success (ask ok() first).
  ErrorKind kind() const { return error_ ? error_->kind : ErrorKind::internal; }
  bool is(ErrorKind kind) const { return error_ && error_->kind == kind; }
  // The error's message; empty on success.
  const std::string& message() const {
    static const std::string none;
    return error_ ? error_->message : none;
  }
  // The same error with prefix before its message ("sim_png: " + message); success stays
  // success.
  Status prefixed(std::string_view prefix) const {
    if (ok()) return {};
    return Status(Error{error_->kind, std::string(prefix) + error_->message});
  }
  // The same error with message after its own (a hint such as "; did you mean ...?").
  Status suffixed(std::string_view suffix) const {
    if (ok()) return {};
    return Status(Error{error_->kind, error_->message + std::string(suffix)});
  }

 private:
  struct Error {
    ErrorKind kind;
    std::string message;
  };
  explicit Status(Error error) : error_(std::move(error)) {}

  std::optional<Error> error_;
};

// The usual way to say that an operation failed:
// `return Velkor::fail(ErrorKind::input, "cannot read " + path);`
inline Status fail(ErrorKind kind, std::string message) {
  return Status::failure(kind, std::move(message));
}

// A Result made from a successful Status has neither a value nor an error: that is a fault of
// the code that made it, and it stops the program at once, saying so, rather than pass on as
// an error of some kind that nothing failed with.
[[noreturn]] inline void resultOfSuccess() {
  std::fputs("velkor: a Result was made from a successful Status (no value, no error)\n", stderr);
  std::abort();
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  // A failed Status (a successful one stops the program: resultOfSuccess).
  Result(Status error) : state_(std::move(error)) {
    if (std::get<Status>(state_).ok()) resultOfSuccess();
  }

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  // The error as a Status (success when there is a value), to hand on.
  Status status() const { return ok() ? Status() : std::get<Status>(state_); }
  ErrorKind kind() const { return status().kind(); }
  const std::string& message() const {
    static const std::string none;
    return ok() ? none : std::get<Status>(state_).message();
  }

 private:
  std::variant<T, Status> state_;
};

}  // namespace Velkor
