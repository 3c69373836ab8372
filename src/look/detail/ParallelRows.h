#pragma once
// Code-made textures are filled row band by row band on a few threads: the pips and the floor
// the first frame shows are then ready in a fraction of the time.

#include <algorithm>
#include <future>
#include <thread>
#include <vector>

namespace tumbo::detail {

/// Calls body(firstRow, endRow) for bands covering [0, rows), on up to four threads (the calling
/// one included), and returns once every band is done. `body` must only write its own rows.
template <class Body>
void ParallelRows(int rows, const Body& body) {
  int bands = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
  bands = std::min(bands, std::max(rows / 16, 1));
  std::vector<std::future<void>> others;
  others.reserve(static_cast<std::size_t>(bands - 1));
  auto band = [&](int i) { return rows * i / bands; };
  for (int i = 1; i < bands; ++i) others.push_back(std::async(std::launch::async, [&, i] { body(band(i), band(i + 1)); }));
  body(0, band(1));
  for (auto& f : others) f.get();
}

}  // namespace tumbo::detail
