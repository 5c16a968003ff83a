// The one shape of an operation that can fail, for the in-process host and the host programs:
// `Status` (nothing or an error) and `Result<T>` (a value or an error). Both are [[nodiscard]],
// so a dropped error is a compiler warning, and the build treats warnings as errors. The message
// says what failed, on which file and why: "cannot write out/a.png: No space left on device".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace Velkor {

class [[nodiscard]] Status {
 public:
  // Success.
  Status() = default;

  static Status failure(std::string message) { return Status(std::move(message)); }

  bool ok() const { return !message_; }
  explicit operator bool() const { return ok(); }
  // The error's message; empty on success.
  const std::string& message() const {
    static const std::string none;
    return message_ ? *message_ : none;
  }
  // The same error with prefix before its message ("sim_png: " + message); success stays
  // success.
  Status prefixed(std::string_view prefix) const {
    if (ok()) return {};
    return Status(std::string(prefix) + *message_);
  }

 private:
  explicit Status(std::string message) : message_(std::move(message)) {}

  std::optional<std::string> message_;
};

// The usual way to say that an operation failed: `return Velkor::fail("cannot read " + path);`
inline Status fail(std::string message) {
  return Status::failure(std::move(message));
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  // A failed Status; a successful one is no result and counts as a failure without a message.
  Result(Status error) : state_(std::move(error)) {
    if (std::get<Status>(state_).ok()) state_ = Status::failure("no value");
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
  const std::string& message() const {
    static const std::string none;
    return ok() ? none : std::get<Status>(state_).message();
  }

 private:
  std::variant<T, Status> state_;
};

}  // namespace Velkor
