#pragma once
// A map keyed by the dice of one table, on storage fixed when the table is made: entering,
// erasing and clearing never allocate, so the roll's working maps cost nothing per frame. Values
// that are containers keep their capacity when erased or cleared.

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/host/Assert.h"

namespace tumbo::detail {

template <class Key, class T>
class DieMap {
 public:
  /// Fixes the keys that may ever be entered; `prepare` may reserve each value's capacity.
  template <class Prepare>
  void Init(const std::vector<Key*>& keys, Prepare prepare) {
    _entries.clear();
    _entries.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      _entries[i].key = keys[i];
      prepare(_entries[i].value);
    }
  }
  void Init(const std::vector<Key*>& keys) {
    Init(keys, [](T&) {});
  }

  [[nodiscard]] bool Contains(const Key* key) const { return Find(key).present; }
  /// The value of an entered key; asserts when the key was not entered.
  [[nodiscard]] T& At(const Key* key) {
    Entry& e = Find(key);
    TUMBO_ASSERT(e.present, "no entry for this die");
    return e.value;
  }
  [[nodiscard]] const T& At(const Key* key) const { return const_cast<DieMap*>(this)->At(key); }
  /// Enters the key when absent (with an emptied value) and returns its value.
  T& operator[](const Key* key) {
    Entry& e = Find(key);
    if (!e.present) {
      Reset(e.value);
      e.present = true;
    }
    return e.value;
  }
  void Erase(const Key* key) {
    Entry& e = Find(key);
    e.present = false;
    Reset(e.value);
  }
  void Clear() {
    for (Entry& e : _entries) {
      e.present = false;
      Reset(e.value);
    }
  }
  [[nodiscard]] std::size_t Size() const {
    std::size_t n = 0;
    for (const Entry& e : _entries) n += e.present ? 1 : 0;
    return n;
  }
  [[nodiscard]] bool Empty() const { return Size() == 0; }

  /// Calls f(key, value) for each entered key, in key order.
  template <class F>
  void ForEach(F f) {
    for (Entry& e : _entries)
      if (e.present) f(e.key, e.value);
  }

 private:
  struct Entry {
    Key* key = nullptr;
    bool present = false;
    T value{};
  };
  static void Reset(T& value) {
    if constexpr (requires { value.clear(); }) {
      value.clear();
    } else {
      value = T{};
    }
  }
  Entry& Find(const Key* key) {
    for (Entry& e : _entries)
      if (e.key == key) return e;
    AssertFailed("key", "not one of the table's dice");
  }
  const Entry& Find(const Key* key) const { return const_cast<DieMap*>(this)->Find(key); }

  std::vector<Entry> _entries;
};

}  // namespace tumbo::detail
