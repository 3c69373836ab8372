#pragma once
// Settings of the build and the scene, read from tumbo.toml. Every value has a compiled-in default
// here; the file may override any of them.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/Result.h"

namespace tumbo {

struct Settings {
  // [ui]
  float slideDuration = 0.35f;     ///< seconds of the screen slide
  float longPressSeconds = 0.5f;   ///< hold time of the long-press controls
  /// Screens fade instead of sliding and popups fade without zooming. The first-start value: the
  /// customization screen's choice, kept in the preferences, wins afterwards.
  bool reduceMotion = false;
  /// How large the interface is drawn, in per cent of its normal size: one of kInterfaceScales.
  /// The first-start value: the customization screen's choice, kept in the preferences, wins
  /// afterwards.
  int interfaceScale = 100;
  static constexpr int kInterfaceScales[] = {100, 125, 150};
  // [ads]
  std::string rewardedAdUnitId = "ca-app-pub-3940256099942544/5224354917";
  std::string testDeviceId = "TUMBO-DESKTOP-TEST-DEVICE";
  /// The ad network's consent-configuration document (http or https). Empty: the region check
  /// makes no request and consent counts as required, so nothing leaves the machine until a user
  /// sets one.
  std::string consentEndpoint;
  std::string publisherId = "pub-0000000000000000";
  float adLoadSeconds = 0.8f;  ///< seconds a rewarded ad takes to load (the local ads service)
  bool adFailLoading = false;  ///< every ad load fails, as without a connection
  // [links]
  std::string contactAddress = "hello@tumbo.app";
  std::string privacyPolicyUrl = "https://tumbo.app/privacy";
  /// The ad network's privacy policy; empty: the consent popup shows no link for it.
  std::string adNetworkPolicyUrl;
  std::string termsUrl = "https://tumbo.app/terms";
  std::string storeUrl = "https://tumbo.app/store";
  // [analytics]
  std::string analyticsFile = "analytics.jsonl";  ///< a name inside the data directory
  // [audio]
  /// false: the audio device is never opened and the dice stay silent whatever the Sound toggle says.
  bool audioEnabled = true;
  float audioVolume = 0.8f;  ///< master gain of the dice sounds, 0 to 1
  // [render]
  /// Multisampling of the 3-D picture: 0 (none), 2 or 4 samples per pixel; kPlatformMsaa until
  /// the file sets it: the renderer picks what suits the GPU (GlBackendDesc).
  static constexpr int kPlatformMsaa = -1;
  int msaa = kPlatformMsaa;

  /// $XDG_CONFIG_HOME/tumbo/tumbo.toml, default ~/.config/tumbo/tumbo.toml.
  static std::filesystem::path DefaultPath();
  /// Reads `path` over the defaults. A missing file gives the defaults unless `mustExist`. A path
  /// that is not a regular file, a malformed file, a value of the wrong type or outside its range
  /// (durations 0.05 to 5 s, the ad load 0 to 30 s, `ui.interface_scale` 100, 125 or 150, `audio.volume` 0 to 1, `render.msaa` 0, 2 or 4; `ads.consent_endpoint` and the four web
  /// links empty or an http or https address; `links.contact_address` one plain e-mail address;
  /// `analytics.file` a relative name that stays inside the data directory and names none of the
  /// app's own files) fails with a message naming the path, line and key.
  /// Unknown sections and keys are not errors: each adds a line to `warnings`.
  static Result<Settings> Load(const std::filesystem::path& path, bool mustExist,
                               std::vector<std::string>* warnings = nullptr);

  /// The settings in force (defaults until the app installs the loaded ones).
  static const Settings& Current();
  static void Install(const Settings& settings);
};

}  // namespace tumbo
