#pragma once
// The audio device through SDL: float stereo at 48 kHz with a short buffer; the device's callback
// renders the mixer (no lock, no allocation). SDL converts if the hardware wants another format.

#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"
#include "platform/host/Result.h"

namespace tumbo {

struct SdlAudioDesc {
  /// SDL audio driver to use ("dummy" plays into nothing at real-time pace); empty: SDL's choice
  /// (the SDL_AUDIODRIVER environment variable, else the first that works).
  std::string driver;
  /// Frames per device buffer: 5.3 ms at 48 kHz on the desktop. In the browser the buffer is filled
  /// on the page's main thread between frames, so it must outlast a slow frame: 43 ms.
#ifdef __EMSCRIPTEN__
  int bufferFrames = 2048;
#else
  int bufferFrames = 256;
#endif
};

/// Opens and starts the device. Fails with SDL's reason when there is no usable device.
Result<std::unique_ptr<AudioOutput>> OpenSdlAudio(const SdlAudioDesc& desc = {});

}  // namespace tumbo
