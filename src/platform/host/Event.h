#pragma once
// Multicast callbacks: the On…Listener fields of the app.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tumbo {

/// Identifies one subscription; pass it back to Remove. 0 is never handed out.
using ListenerId = std::uint64_t;

/// A list of handlers called in the order they were added. Handlers may add or remove
/// subscriptions (their own included) while being invoked; changes take effect on the next Invoke.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  ListenerId Add(Handler handler) {
    ListenerId id = ++_nextId;
    _handlers.push_back({id, std::move(handler)});
    return id;
  }

  /// Removes the subscription; unknown or already-removed ids are ignored.
  void Remove(ListenerId id) {
    for (auto it = _handlers.begin(); it != _handlers.end(); ++it) {
      if (it->id == id) {
        _handlers.erase(it);
        return;
      }
    }
  }

  void Invoke(Args... args) const {
    auto snapshot = _handlers;  // subscribers may unsubscribe themselves from within
    for (auto& entry : snapshot) entry.handler(args...);
  }

  [[nodiscard]] bool HasListeners() const { return !_handlers.empty(); }
  [[nodiscard]] std::size_t Count() const { return _handlers.size(); }
  void Clear() { _handlers.clear(); }

 private:
  struct Entry {
    ListenerId id;
    Handler handler;
  };
  std::vector<Entry> _handlers;
  ListenerId _nextId = 0;
};

}  // namespace tumbo
