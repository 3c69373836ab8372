/*
 * Gives the controller an output only after the setting allows it and the device has opened;
 * either early return leaves SetOutput uncalled.
 */
#include "app/AppAudio.h"

#include "platform/audio/SdlAudioOutput.h"
#include "platform/log/Log.h"
#include "platform/settings/Settings.h"
#include "sound/SoundController.h"

namespace tumbo {

void StartAudio(SoundController& sound, const std::string& driver) {
  if (!Settings::Current().audioEnabled) {
    Log::Info("Audio off (audio.enabled = false); the dice are silent");
    return;
  }
  auto output = OpenSdlAudio({.driver = driver});
  if (!output) {
    Log::Info(output.Error() + "; the dice are silent");
    return;
  }
  // Logged before the move below gives the device away.
  Log::Info("Audio: " + (*output)->Describe());
  sound.SetOutput(std::move(*output));
}

}  // namespace tumbo
