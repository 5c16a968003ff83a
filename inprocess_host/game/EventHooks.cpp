// Named game-event hooks.
#include "inprocess_host/game/EventHooks.h"

#include <algorithm>
#include <tuple>

namespace Velkor {

// Makes the list on a name's first hook. The reference stays good when the map grows, since
// rehashing does not move its nodes.
CallbackList<EventHooks::Hook>& EventHooks::listFor(std::string_view eventName) {
  auto it = hooks_.find(eventName);
  if (it == hooks_.end()) it = hooks_.emplace(std::string(eventName), CallbackList<Hook>{}).first;
  return it->second;
}

void EventHooks::hook(int module, std::string_view eventName, EventCallback callback) {
  auto hook = std::make_shared<Hook>();
  hook->module = module;
  hook->plain = std::move(callback);
  // Each hook carries one of the two callbacks, and fire picks by which is set; an empty callback
  // is still counted but does nothing.
  listFor(eventName).add(std::move(hook));
}

void EventHooks::hookWithCaller(int module, std::string_view eventName,
                                CallerEventCallback callback) {
  auto hook = std::make_shared<Hook>();
  hook->module = module;
  hook->withCaller = std::move(callback);
  listFor(eventName).add(std::move(hook));
}

void EventHooks::unhook(int module, std::string_view eventName) {
  auto it = hooks_.find(eventName);
  if (it == hooks_.end()) return;
  // The list stays in the map even when emptied; fire relies on that for its name reference.
  it->second.removeIf([module](const Hook& h) { return h.module == module; });
}

void EventHooks::dropModule(int module) {
  for (auto& [name, list] : hooks_)
    list.removeIf([module](const Hook& h) { return h.module == module; });
}

void EventHooks::fire(std::string_view eventName, CarWrapper caller, void* params) {
  auto it = hooks_.find(eventName);
  if (it == hooks_.end()) return;
  // Map nodes are never erased, so the key outlives the call.
  const std::string& name = it->first;
  it->second.callEach([&](Hook& h) {
    // Each hook runs under its own guard. The host's failure handler calls dropModule on these
    // same lists, so removal must work while callEach is still under way.
    guard_.run(h.module, {"hook", name}, [&] {
      if (h.plain) {
        h.plain(name);
      } else if (h.withCaller) {
        h.withCaller(caller, params, name);
      }
    });
  });
}

std::size_t EventHooks::count(std::string_view eventName) const {
  auto it = hooks_.find(eventName);
  return it == hooks_.end() ? 0 : it->second.size();
}

std::vector<std::pair<int, std::string>> EventHooks::hooked() const {
  std::vector<std::pair<int, std::string>> found;
  for (const auto& entry : hooks_) {
    const std::string& name = entry.first;
    entry.second.forEach(
        [&found, &name](const Hook& hook) { found.emplace_back(hook.module, name); });
  }
  // The map has no fixed order, so sorting makes the answer repeatable: (2, B), (2, A), (1, A)
  // becomes (1, A), (2, A), (2, B). A module that hooked a name twice appears twice.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return std::tie(a.second, a.first) < std::tie(b.second, b.first);
  });
  return found;
}

}  // namespace Velkor
