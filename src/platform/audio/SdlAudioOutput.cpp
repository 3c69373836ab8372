/*
 * Plays the mixer through an SDL audio device. Open starts the audio subsystem, opens the device
 * and unpauses it; from then on SDL calls Callback, which renders straight into SDL's buffer. SDL
 * holds the object's raw address, so the object lives on the heap and must not move while the
 * device is open.
 */
#include "platform/audio/SdlAudioOutput.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
// web/audio_runtime.js: keeps the runtime functions SDL's browser audio calls.
extern "C" void tumbo_keep_audio_runtime();
#endif

namespace tumbo {
namespace {

class SdlAudioOutput final : public AudioOutput {
 public:
  ~SdlAudioOutput() override {
    if (_device != 0) SDL_CloseAudioDevice(_device);  // waits for a running callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  Status Open(const SdlAudioDesc& desc) {
    // SDL reads this hint while the audio subsystem starts, so it has to be set before
    // SDL_InitSubSystem.
    if (!desc.driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, desc.driver.c_str());
#ifdef __EMSCRIPTEN__
    tumbo_keep_audio_runtime();
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Failure{std::string("no audio: ") + SDL_GetError()};
    SDL_AudioSpec want{};
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    want.samples = static_cast<Uint16>(desc.bufferFrames);
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = this;
    // No allowed changes: SDL converts to whatever the hardware takes, so the callback always
    // gets float stereo at 48 kHz.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &_have, 0);
    if (_device == 0) {
      // Copied first, because shutting the subsystem down may change SDL's error text.
      std::string reason = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return Failure{"no audio device: " + reason};
    }
    _driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unknown";
    // SDL opens devices paused, so the callback starts only here, once the fields are filled in.
    SDL_PauseAudioDevice(_device, 0);
    return {};
  }

  // Needs a successful Open, which fills `_have`: 256 frames / 48000 Hz is about 0.0053 s.
  [[nodiscard]] double BufferSeconds() const override { return static_cast<double>(_have.samples) / _have.freq; }
  [[nodiscard]] std::string Describe() const override {
    return _driver + ", " + std::to_string(_have.freq) + " Hz, " + std::to_string(_have.samples) + " frames";
  }

 private:
  static void Callback(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    // SDL counts bytes, the mixer frames: a stereo float frame takes 8 bytes, so 2048 bytes are
    // 256 frames.
    out->_mixer.Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * Mixer::kChannels));
  }

  SDL_AudioDeviceID _device = 0;
  SDL_AudioSpec _have{};
  std::string _driver;
};

}  // namespace

Result<std::unique_ptr<AudioOutput>> OpenSdlAudio(const SdlAudioDesc& desc) {
  auto output = std::make_unique<SdlAudioOutput>();
  if (Status opened = output->Open(desc); !opened) return Failure{opened.Error()};
  return std::unique_ptr<AudioOutput>(std::move(output));
}

}  // namespace tumbo
