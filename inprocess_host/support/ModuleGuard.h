// Calls into plugin modules with every exception caught, so that a module that throws cannot
// take the host down: the failure goes to a handler with the module's id, what was called and
// why. Without a handler (a component used on its own) the exception goes on to the caller.
#pragma once

#include <exception>
#include <functional>
#include <string_view>
#include <utility>

namespace Velkor {

// What was called, for messages: a kind ("command", "hook", ...) and a name (may be empty).
struct ModuleCall {
  std::string_view kind;
  std::string_view name;
};

using ModuleFailureHandler =
    std::function<void(int module, ModuleCall call, std::string_view reason)>;

class ModuleGuard {
 public:
  // depth, when given, counts the calls into modules in progress (the host's own, module 0,
  // are not counted).
  void setHandler(ModuleFailureHandler handler, int* depth = nullptr) {
    handler_ = std::move(handler);
    depth_ = depth;
  }

  // Runs call; true when it returned, false when it threw and the handler took the failure.
  template <typename Call>
  bool run(int module, ModuleCall what, Call&& call) const {
    struct Counted {
      int* depth;
      explicit Counted(int* d) : depth(d) {
        if (depth != nullptr) ++*depth;
      }
      ~Counted() {
        if (depth != nullptr) --*depth;
      }
    } counted(module != 0 ? depth_ : nullptr);
    if (!handler_) {
      call();
      return true;
    }
    try {
      call();
      return true;
    } catch (const std::exception& error) {
      handler_(module, what, error.what());
    } catch (...) {
      handler_(module, what, "an exception that is not a std::exception");
    }
    return false;
  }

 private:
  ModuleFailureHandler handler_;
  int* depth_ = nullptr;
};

}  // namespace Velkor
