#pragma once
// Where the mixer's sound goes: the platform's audio device, or a buffer rendered on demand (tests,
// `tumbo roll --audio`). App code sees only this interface and the mixer behind it.

#include <string>

#include "platform/audio/Mixer.h"

namespace tumbo {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  /// The mixer that feeds this output; lives as long as the output.
  [[nodiscard]] Mixer& GetMixer() { return _mixer; }
  /// Seconds from a command queued on the mixer to its sound leaving the output, at most
  /// (one device buffer for a device; 0 for an offline output).
  [[nodiscard]] virtual double BufferSeconds() const = 0;
  /// A short description for the log ("pulseaudio, 48000 Hz, 256 frames").
  [[nodiscard]] virtual std::string Describe() const = 0;

 protected:
  Mixer _mixer;
};

}  // namespace tumbo
