#pragma once
// Base of the objects kept in SimulationPooler's pools. Each pooled class has its own Recycle,
// which returns the object to the pool of that class.

namespace tumbo {

class Recyclable {
 protected:
  Recyclable() = default;
  ~Recyclable() = default;
};

}  // namespace tumbo
