/*
 * Keeps the single pool registry and returns recycled snapshots and windows to their class's
 * queue.
 */
#include "engine/SimulationPooler.h"

#include "engine/DieSnapshot.h"
#include "engine/FrameWindow.h"

namespace tumbo {

std::map<std::type_index, std::unique_ptr<SimulationPooler::PoolBase>>& SimulationPooler::PoolDictionary() {
  // Constructed on the first call, so registering works even during static initialisation.
  static std::map<std::type_index, std::unique_ptr<PoolBase>> pools;
  return pools;
}

void DieSnapshot::Recycle() { SimulationPooler::Recycle<DieSnapshot>(this); }
void FrameWindow::Recycle() { SimulationPooler::Recycle<FrameWindow>(this); }

}  // namespace tumbo
