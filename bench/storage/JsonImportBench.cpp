// The rules import on one object with many keys (what a hostile or broken backup holds): the
// time per megabyte must stay flat as the key count grows from 25,000 to 500,000, i.e. the import
// is linear in its input. bytes_per_second is the figure to compare across the arguments.

#include <benchmark/benchmark.h>

#include <string>

#include "rules/RulesJson.h"

namespace {

// {"rules": [], "k0": 0, "k1": 0, ...}: a valid document (keys beside "rules" are not read).
std::string ManyKeys(int keys) {
  std::string text = "{\"rules\": []";
  for (int i = 0; i < keys; ++i) text += ", \"k" + std::to_string(i) + "\": 0";
  return text + "}";
}

void BM_ImportOneObjectOfManyKeys(benchmark::State& state) {
  const std::string text = ManyKeys(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto rules = tumbo::ParseRulesJson(text, "many.json");
    benchmark::DoNotOptimize(rules);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(BM_ImportOneObjectOfManyKeys)->Arg(25000)->Arg(100000)->Arg(200000)->Arg(500000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
