#pragma once
// Pools of recording objects, one first-in-first-out queue of free objects per class, so the
// pre-simulation of a roll allocates nothing per frame.
//
// Objects are not cleared when returned or handed out: the taker sets every field. An object
// handed out belongs to the taker until it is recycled. Main thread only; no locking.

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>

#include "engine/detail/RingQueue.h"
#include "platform/host/TypeName.h"

namespace tumbo {

class SimulationPooler {
 public:
  /// Registers a pool of `size` new T. A second pool for the same class throws std::logic_error.
  template <class T>
  static void InitPool(std::size_t size) {
    auto key = std::type_index(typeid(T));
    if (PoolDictionary().count(key) != 0)
      throw std::logic_error("Pool for key '" + std::string(ReadableTypeName<T>()) + "' already exists");
    auto pool = std::make_unique<Pool<T>>(size);
    for (std::size_t i = 0; i < size; ++i) pool->free.Push(new T());
    Cached<T>() = pool.get();
    PoolDictionary().emplace(key, std::move(pool));
  }

  /// The oldest free T, or a new T when the pool is empty. Throws std::logic_error
  /// "No pool for key '<class>'" when no pool is registered for T.
  template <class T>
  static T* GetObject() {
    Pool<T>& pool = Require<T>();
    return pool.free.Empty() ? new T() : pool.free.Pop();
  }

  /// Appends `object` to T's pool (the pool grows without limit). Same error as GetObject.
  template <class T>
  static void Recycle(T* object) {
    Require<T>().free.Push(object);
  }

  template <class T>
  [[nodiscard]] static bool HasPool() {
    return PoolDictionary().count(std::type_index(typeid(T))) != 0;
  }
  /// Free objects in T's pool (0 without a pool).
  template <class T>
  [[nodiscard]] static std::size_t FreeCount() {
    auto it = PoolDictionary().find(std::type_index(typeid(T)));
    return it == PoolDictionary().end() ? 0 : static_cast<Pool<T>&>(*it->second).free.Size();
  }
  /// Unregisters T's pool and deletes its free objects (the owner that registered it does this
  /// when it goes away, so a later owner can register again).
  template <class T>
  static void RemovePool() {
    Cached<T>() = nullptr;
    PoolDictionary().erase(std::type_index(typeid(T)));
  }

 private:
  struct PoolBase {
    virtual ~PoolBase() = default;
  };
  template <class T>
  struct Pool final : PoolBase {
    explicit Pool(std::size_t size) : free(size) {}
    ~Pool() override {
      while (!free.Empty()) delete free.Pop();
    }
    detail::RingQueue<T*> free;
  };

  static std::map<std::type_index, std::unique_ptr<PoolBase>>& PoolDictionary();

  // The registered pool of T, kept beside the dictionary so taking and returning skip the map
  // lookup (they run once per die per recorded frame).
  template <class T>
  static Pool<T>*& Cached() {
    static Pool<T>* pool = nullptr;
    return pool;
  }
  template <class T>
  static Pool<T>& Require() {
    Pool<T>* pool = Cached<T>();
    if (pool == nullptr) throw std::logic_error("No pool for key '" + std::string(ReadableTypeName<T>()) + "'");
    return *pool;
  }
};

}  // namespace tumbo
