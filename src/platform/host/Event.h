#pragma once
// Multicast callbacks: the On…Listener fields of the app.
//
// Two ways to listen:
//  - Subscribe(owner, handler): the usual one for components. The subscription ends by itself when
//    the owner is destroyed (right after its OnDestroyed), and the returned handle can end it
//    earlier. Either side may go first: a subscription whose event is gone does nothing.
//  - Add(handler) / Remove(id): for listeners that are not components, or flows that start and
//    end by hand.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tumbo {

class Component;

/// Identifies one subscription; pass it back to Remove. 0 is never handed out.
using ListenerId = std::uint64_t;

namespace detail {

/// The handler list of an event, shared with the subscriptions that watch it.
class EventCore {
 public:
  virtual ~EventCore() = default;
  virtual void Remove(ListenerId id) = 0;
};

}  // namespace detail

/// A copyable handle to one subscription: ends it early, or does nothing when it already ended
/// (owner destroyed, event gone, cancelled before).
class SubscriptionHandle {
 public:
  SubscriptionHandle() = default;
  SubscriptionHandle(std::weak_ptr<detail::EventCore> core, ListenerId id) : _core(std::move(core)), _id(id) {}
  void Cancel() {
    if (auto core = _core.lock(); core && _id != 0) core->Remove(_id);
    _core.reset();
    _id = 0;
  }

 private:
  std::weak_ptr<detail::EventCore> _core;
  ListenerId _id = 0;
};

/// Owns one subscription and ends it when destroyed (move-only). Components keep theirs through
/// Component's own list, which Event::Subscribe fills.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(SubscriptionHandle handle) : _handle(std::move(handle)) {}
  Subscription(Subscription&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      _handle.Cancel();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { _handle.Cancel(); }

 private:
  SubscriptionHandle _handle;
};

/// Implemented in Component.cpp: hands the subscription to its owner, which ends it when destroyed.
void OwnSubscription(Component& owner, Subscription subscription);

/// A list of handlers called in the order they were added. Handlers may add or remove
/// subscriptions (their own included) while being invoked; changes take effect on the next Invoke.
/// Not copyable: subscriptions refer to this event's own list.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  ListenerId Add(Handler handler) {
    ListenerId id = ++_core->nextId;
    _core->handlers.push_back({id, std::move(handler)});
    return id;
  }

  /// Removes the subscription; unknown or already-removed ids are ignored.
  void Remove(ListenerId id) { _core->Remove(id); }

  /// Adds `handler` for as long as `owner` lives (see the top of this file).
  SubscriptionHandle Subscribe(Component& owner, Handler handler) {
    SubscriptionHandle handle(_core, Add(std::move(handler)));
    OwnSubscription(owner, Subscription(handle));
    return handle;
  }

  void Invoke(Args... args) const {
    auto snapshot = _core->handlers;  // subscribers may unsubscribe themselves from within
    for (auto& entry : snapshot) entry.handler(args...);
  }

  [[nodiscard]] bool HasListeners() const { return !_core->handlers.empty(); }
  [[nodiscard]] std::size_t Count() const { return _core->handlers.size(); }
  void Clear() { _core->handlers.clear(); }

 private:
  struct Entry {
    ListenerId id;
    Handler handler;
  };
  struct Core final : detail::EventCore {
    std::vector<Entry> handlers;
    ListenerId nextId = 0;
    void Remove(ListenerId id) override {
      for (auto it = handlers.begin(); it != handlers.end(); ++it) {
        if (it->id == id) {
          handlers.erase(it);
          return;
        }
      }
    }
  };
  std::shared_ptr<Core> _core = std::make_shared<Core>();
};

}  // namespace tumbo
