#pragma once
// Connects the dice's sound to the audio device, as the settings allow.

#include <string>

namespace tumbo {

class SoundController;

/// Opens SDL's audio device (`driver` "dummy" plays into nothing at real-time pace, for the
/// offscreen and scripted runs; empty: SDL's choice) and hands it to `sound`, unless
/// `audio.enabled` is false. Without a device the app runs silent and the log says so once.
void StartAudio(SoundController& sound, const std::string& driver = {});

}  // namespace tumbo
