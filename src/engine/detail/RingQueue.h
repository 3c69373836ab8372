#pragma once
// A first-in-first-out queue on one growable ring buffer: push and pop never allocate once the
// capacity covers the queue's largest size (std::deque allocates and frees blocks as it moves).

#include <cstddef>
#include <vector>

namespace tumbo::detail {

template <class T>
class RingQueue {
 public:
  explicit RingQueue(std::size_t capacity = 0) { _items.resize(capacity); }

  [[nodiscard]] std::size_t Size() const { return _count; }
  [[nodiscard]] bool Empty() const { return _count == 0; }
  [[nodiscard]] std::size_t Capacity() const { return _items.size(); }

  void Push(T value) {
    if (_count == _items.size()) Grow();
    _items[(_head + _count) % _items.size()] = std::move(value);
    ++_count;
  }
  /// The oldest item; the queue must not be empty.
  T Pop() {
    T value = std::move(_items[_head]);
    _head = (_head + 1) % _items.size();
    --_count;
    return value;
  }
  /// The i-th oldest item (0 = next to pop).
  [[nodiscard]] const T& At(std::size_t i) const { return _items[(_head + i) % _items.size()]; }

 private:
  void Grow() {
    std::vector<T> bigger(_items.empty() ? 16 : _items.size() * 2);
    for (std::size_t i = 0; i < _count; ++i) bigger[i] = std::move(_items[(_head + i) % _items.size()]);
    _items.swap(bigger);
    _head = 0;
  }

  std::vector<T> _items;
  std::size_t _head = 0;
  std::size_t _count = 0;
};

}  // namespace tumbo::detail
