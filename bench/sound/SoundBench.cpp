// What the dice's sound costs: mixing one second of audio while six dice clatter and slide (the
// audio thread's load), and making every sound once (start-up work on a worker thread).

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/Mixer.h"
#include "sound/SoundBank.h"

namespace tumbo {
namespace {

// One second at a device buffer of 256 frames. Each 20 ms frame, as during a busy six-dice roll:
// two impacts (a ring and a surface each), and the six rasp loops held at changing gains.
void BM_MixOneSecondSixDice(benchmark::State& state) {
  auto bank = SoundBank::Generate();
  Mixer mixer;
  std::vector<float> buffer(256 * Mixer::kChannels);
  constexpr int kBlocksPerFrame = 4;  // ~21 ms of 256-frame buffers
  int frame = 0;
  for (auto _ : state) {
    for (int rendered = 0; rendered < Mixer::kSampleRate; rendered += 256) {
      if ((rendered / 256) % kBlocksPerFrame == 0) {
        for (int k = 0; k < 2; ++k) {
          const int die = (frame + k) % 6;
          mixer.Play(bank->rings[die % 4][frame % 4][k], 0.5f, 0.1f * die - 0.3f);
          mixer.Play(bank->surfaces[0][frame % 4][k], 0.5f, 0.1f * die - 0.3f);
        }
        for (int die = 0; die < 6; ++die) mixer.SetLoop(die, &bank->rasps[0], 0.05f + 0.01f * ((frame + die) % 5));
        ++frame;
      }
      mixer.Render(buffer.data(), 256);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.counters["audio_s_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixOneSecondSixDice)->Unit(benchmark::kMillisecond);

void BM_GenerateAllSounds(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SoundBank::Generate());
}
BENCHMARK(BM_GenerateAllSounds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tumbo

BENCHMARK_MAIN();
