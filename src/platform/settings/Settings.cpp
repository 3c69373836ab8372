#include "platform/settings/Settings.h"

#include <toml++/toml.h>

#include <cstdlib>
#include <sstream>

namespace tumbo {
namespace {

Settings& Installed() {
  static Settings settings;
  return settings;
}

// Reads one optional value of type T at table.key into `out`; a value of another type is an error
// naming the key and its line.
template <class T, class Out>
bool Read(const toml::table& root, std::string_view table, std::string_view key, Out& out,
          const std::filesystem::path& path, std::string* error) {
  const toml::node* node = root.at_path(std::string(table) + "." + std::string(key)).node();
  if (!node) return true;
  auto value = node->value<T>();
  if (!value) {
    if (error) {
      std::ostringstream msg;
      msg << path.string() << ":" << node->source().begin.line << ": key '" << table << "." << key << "' must be "
          << (std::is_same_v<T, std::string> ? "a string" : "a number");
      *error = msg.str();
    }
    return false;
  }
  out = static_cast<Out>(*value);
  return true;
}

}  // namespace

std::filesystem::path Settings::DefaultPath() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tumbo" / "tumbo.toml";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".config" / "tumbo" / "tumbo.toml";
}

std::optional<Settings> Settings::Load(const std::filesystem::path& path, bool mustExist, std::string* error) {
  Settings s;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    if (!mustExist) return s;
    if (error) *error = path.string() + ": the settings file does not exist";
    return std::nullopt;
  }
  toml::table root;
  try {
    root = toml::parse_file(path.string());
  } catch (const toml::parse_error& e) {
    if (error) {
      std::ostringstream msg;
      msg << path.string() << ":" << e.source().begin.line << ":" << e.source().begin.column << ": " << e.description();
      *error = msg.str();
    }
    return std::nullopt;
  }
  bool ok = Read<double>(root, "ui", "slide_duration", s.slideDuration, path, error) &&
            Read<double>(root, "ui", "long_press_seconds", s.longPressSeconds, path, error) &&
            Read<std::string>(root, "ads", "rewarded_ad_unit_id", s.rewardedAdUnitId, path, error) &&
            Read<std::string>(root, "ads", "test_device_id", s.testDeviceId, path, error) &&
            Read<std::string>(root, "ads", "consent_endpoint", s.consentEndpoint, path, error) &&
            Read<std::string>(root, "ads", "publisher_id", s.publisherId, path, error) &&
            Read<std::string>(root, "links", "contact_address", s.contactAddress, path, error) &&
            Read<std::string>(root, "links", "privacy_policy_url", s.privacyPolicyUrl, path, error) &&
            Read<std::string>(root, "links", "terms_url", s.termsUrl, path, error) &&
            Read<std::string>(root, "links", "store_url", s.storeUrl, path, error) &&
            Read<std::string>(root, "analytics", "file", s.analyticsFile, path, error);
  if (!ok) return std::nullopt;
  if (s.slideDuration < 0 || s.longPressSeconds < 0) {
    if (error) *error = path.string() + ": durations in [ui] must not be negative";
    return std::nullopt;
  }
  return s;
}

const Settings& Settings::Current() { return Installed(); }
void Settings::Install(const Settings& settings) { Installed() = settings; }

}  // namespace tumbo
