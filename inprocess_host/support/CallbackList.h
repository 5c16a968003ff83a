// A list of registered callbacks that may change while it is being called: entries removed
// during a call are skipped and dropped afterwards, entries added during a call wait for the
// next one. Calling it allocates nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace Velkor {

template <typename Entry>  // Entry has: int module; bool removed;
class CallbackList {
 public:
  void add(std::shared_ptr<Entry> entry) { entries_.push_back(std::move(entry)); }

  template <typename Predicate>
  void removeIf(Predicate predicate) {
    for (auto& entry : entries_) {
      if (!entry->removed && predicate(*entry)) {
        entry->removed = true;
        dirty_ = true;
      }
    }
    if (calling_ == 0) compact();
  }

  template <typename Call>
  void callEach(Call call) {
    struct Depth {
      CallbackList& list;
      explicit Depth(CallbackList& l) : list(l) { ++list.calling_; }
      ~Depth() {
        if (--list.calling_ == 0) list.compact();
      }
    } depth(*this);
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      // A local owner keeps the callable alive even if it is removed while it runs.
      std::shared_ptr<Entry> entry = entries_[i];
      if (!entry->removed) call(*entry);
    }
  }

  // Calls visit with each entry not removed, in order, without calling into it.
  template <typename Visit>
  void forEach(Visit visit) const {
    for (const auto& entry : entries_) {
      if (!entry->removed) visit(*entry);
    }
  }

  std::size_t size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->removed; }));
  }

 private:
  void compact() {
    if (!dirty_) return;
    std::erase_if(entries_, [](const auto& e) { return e->removed; });
    dirty_ = false;
  }

  std::vector<std::shared_ptr<Entry>> entries_;
  int calling_ = 0;
  bool dirty_ = false;
};

}  // namespace Velkor
