#pragma once
// Mixes one-shot clips and looping channels into interleaved stereo float frames.
//
// Threads: exactly one control thread (the main thread) calls Play, SetLoop, StopAll, SetVolume
// and SetMuted; exactly one audio thread (the device callback, or the offline renderer) calls
// Render. They meet only in a lock-free queue and a few atomics: Render takes no lock, allocates
// nothing and frees nothing. Clips are borrowed: whoever queues a clip keeps it alive until the
// audio thread has stopped (close the output before freeing its clips).
//
// The output never leaves ±1: a peak limiter with instant attack holds the mix near kLimit and a
// soft saturator rounds off what gets past it.

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/audio/detail/SpscQueue.h"

namespace tumbo {

class Mixer {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;
  /// One-shot voices sounding at once; a new clip beyond them replaces the quietest.
  static constexpr int kMaxVoices = 24;
  /// Looping channels (one per die for the rasp of a sliding die).
  static constexpr int kLoopChannels = 8;
  /// Level the limiter holds peaks to.
  static constexpr float kLimit = 0.7f;

  Mixer() = default;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  /// Starts `clip` at `gain` (linear), `pan` from -1 (left) to 1 (right) at the next Render.
  /// False when the command queue is full (the clip is dropped).
  bool Play(const AudioClip& clip, float gain, float pan = 0.0f);
  /// Loop channel `channel` (0 to kLoopChannels - 1) plays `clip` round and round, gliding to
  /// `gain` over about 20 ms; gain 0 fades it out. A null clip stops it after the fade.
  bool SetLoop(int channel, const AudioClip* clip, float gain, float pan = 0.0f);
  /// Silences every voice and loop at the next Render.
  bool StopAll();
  /// Master gain 0 to 1 (clamped), glided like loop gains.
  void SetVolume(float volume);
  void SetMuted(bool muted);
  [[nodiscard]] bool IsMuted() const { return _muted.load(std::memory_order_relaxed); }

  /// Audio thread: writes `frames` stereo frames (2 x frames floats) to `out`.
  void Render(float* out, int frames);

  /// Clips started by Render so far (read from any thread).
  [[nodiscard]] std::uint64_t ClipsStarted() const { return _started.load(std::memory_order_relaxed); }
  /// Clips dropped because the queue was full or cut short to free a voice.
  [[nodiscard]] std::uint64_t ClipsDropped() const { return _dropped.load(std::memory_order_relaxed); }

 private:
  enum class CommandKind : std::uint8_t { Play, Loop, StopAll };
  struct Command {
    CommandKind kind = CommandKind::Play;
    std::int8_t channel = 0;
    const AudioClip* clip = nullptr;
    float gain = 0.0f;
    float pan = 0.0f;
  };
  struct Voice {
    const AudioClip* clip = nullptr;
    std::uint32_t position = 0;
    float left = 0.0f;
    float right = 0.0f;
  };
  struct Loop {
    const AudioClip* clip = nullptr;
    std::uint32_t position = 0;
    float gain = 0.0f;
    float target = 0.0f;
    float pan = 0.0f;
  };

  void Apply(const Command& c);
  void StartVoice(const Command& c);

  detail::SpscQueue<Command, 512> _commands;
  std::array<Voice, kMaxVoices> _voices{};
  std::array<Loop, kLoopChannels> _loops{};
  std::atomic<float> _volume{1.0f};
  std::atomic<bool> _muted{false};
  float _masterGain = 1.0f;  // audio thread
  float _envelope = 0.0f;    // limiter, audio thread
  std::atomic<std::uint64_t> _started{0};
  std::atomic<std::uint64_t> _dropped{0};
};

}  // namespace tumbo
