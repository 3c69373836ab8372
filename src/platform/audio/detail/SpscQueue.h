#pragma once
// A fixed-size queue between exactly one producer thread and one consumer thread, without locks
// or allocation after construction (what the audio callback may use).

#include <array>
#include <atomic>
#include <cstddef>

namespace tumbo::detail {

template <class T, std::size_t Capacity>
class SpscQueue {
  static_assert((Capacity & (Capacity - 1)) == 0, "Capacity must be a power of two");

 public:
  /// Producer only. False (and nothing queued) when the queue is full.
  bool Push(const T& item) {
    const std::size_t head = _head.load(std::memory_order_relaxed);
    if (head - _tail.load(std::memory_order_acquire) == Capacity) return false;
    _items[head & (Capacity - 1)] = item;
    _head.store(head + 1, std::memory_order_release);
    return true;
  }
  /// Consumer only. False when the queue is empty.
  bool Pop(T& out) {
    const std::size_t tail = _tail.load(std::memory_order_relaxed);
    if (tail == _head.load(std::memory_order_acquire)) return false;
    out = _items[tail & (Capacity - 1)];
    _tail.store(tail + 1, std::memory_order_release);
    return true;
  }

 private:
  std::array<T, Capacity> _items{};
  alignas(64) std::atomic<std::size_t> _head{0};
  alignas(64) std::atomic<std::size_t> _tail{0};
};

}  // namespace tumbo::detail
