/*
 * Turns a TOML file into a Settings value and keeps the copy that Current hands out. Load starts
 * from the compiled-in defaults, parses the file in memory and lets a Reader check each key and
 * copy it over its default. One bad value fails the whole load, so a half-read Settings is not
 * returned, while unknown keys only produce warnings. Load does not touch the installed copy: its
 * result shows in Current after a call to Install.
 */
#include "platform/settings/Settings.h"

#include <toml++/toml.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <sstream>

#include "platform/log/Wording.h"
#include "platform/storage/Files.h"

namespace tumbo {
namespace {

// The function-local static is built with the defaults on first use, so Current works before any
// Install. Install assigns into this same object, so a reference taken from Current earlier shows
// the new values.
Settings& Installed() {
  static Settings settings;
  return settings;
}

// A settings file is a few hundred bytes; anything this large is not one.
constexpr std::uint64_t kMaxSettingsBytes = 1u << 20;
// What an empty link setting means.
constexpr std::string_view kNoLink = "or empty for no link";
constexpr int kMsaaChoices[] = {0, 2, 4};
// Longest text value (addresses, identifiers, URLs).
constexpr std::size_t kMaxTextLength = 2048;

struct Key {
  std::string_view table;
  std::string_view key;
};

// Each key that Load reads needs its row here, because UnknownKeys knows the keys from this table
// alone: a key left out would take effect and still be reported as ignored. The first column also
// tells Load which top-level names have to be sections.
constexpr Key kKnownKeys[] = {
    {"ui", "slide_duration"},          {"ui", "long_press_seconds"},    {"ui", "reduce_motion"},
    {"ui", "interface_scale"},
    {"ads", "rewarded_ad_unit_id"},
    {"ads", "test_device_id"},         {"ads", "consent_endpoint"},     {"ads", "publisher_id"},
    {"ads", "load_seconds"},           {"ads", "fail_loading"},
    {"links", "contact_address"},      {"links", "privacy_policy_url"}, {"links", "terms_url"},
    {"links", "store_url"},            {"links", "ad_network_policy_url"}, {"analytics", "file"},
    {"audio", "enabled"},              {"audio", "volume"},
    {"render", "msaa"},
};

std::string At(const std::filesystem::path& path, const toml::node& node) {
  std::ostringstream msg;
  msg << path.string() << ":" << node.source().begin.line;
  return msg.str();
}

// The reading methods share one contract: an absent key is a success that leaves `out` at its
// default, a bad value is a Failure that leaves `out` as it was, and a value is stored after it
// passed its checks. The root table and the path are held by reference, so both must outlive the
// Reader.
class Reader {
 public:
  Reader(const toml::table& root, const std::filesystem::path& path) : _root(root), _path(path) {}

  // A number within [min, max] seconds at table.key, if given.
  Status Seconds(std::string_view table, std::string_view key, float& out, double min, double max) const {
    return Number(table, key, out, min, max, " seconds");
  }

  // A number within [min, max] at table.key, if given; `unit` (" seconds" or empty) ends the message.
  Status Number(std::string_view table, std::string_view key, float& out, double min, double max,
                std::string_view unit = "") const {
    const toml::node* node = Find(table, key);
    if (!node) return {};
    auto value = node->value<double>();
    if (!value || !node->is_number())
      return Failure{Where(*node, table, key) + " must be a number" + (unit.empty() ? "" : " of" + std::string(unit))};
    // TOML can spell nan and inf. NaN is neither below min nor above max, so without the isfinite
    // test it would get through the range check. Both ends are allowed: a volume of 0 or 1 passes,
    // 1.5 fails.
    if (!std::isfinite(*value) || *value < min || *value > max) {
      std::ostringstream msg;
      msg << Where(*node, table, key) << " is " << *value << "; it must be from " << min << " to " << max << unit;
      return Failure{msg.str()};
    }
    out = static_cast<float>(*value);
    return {};
  }

  Status Flag(std::string_view table, std::string_view key, bool& out) const {
    const toml::node* node = Find(table, key);
    if (!node) return {};
    auto value = node->value<bool>();
    if (!value || !node->is_boolean()) return Failure{Where(*node, table, key) + " must be true or false"};
    out = *value;
    return {};
  }

  // One of a few whole numbers.
  Status Choice(std::string_view table, std::string_view key, std::span<const int> allowed, int& out) const {
    const toml::node* node = Find(table, key);
    if (!node) return {};
    auto value = node->value<std::int64_t>();
    std::string list;
    for (int a : allowed) list += (list.empty() ? "" : ", ") + std::to_string(a);
    // is_integer() refuses 2.0 even though it equals an allowed value. With `msaa = 3` no entry
    // matches, and the message ends in "must be one of 0, 2, 4".
    bool ok = value && node->is_integer();
    if (ok) {
      ok = false;
      for (int a : allowed) ok = ok || *value == a;
    }
    if (!ok) return Failure{Where(*node, table, key) + " must be one of " + list};
    out = static_cast<int>(*value);
    return {};
  }

  Status Text(std::string_view table, std::string_view key, std::string& out) const {
    const toml::node* node = Find(table, key);
    if (!node) return {};
    auto value = node->value<std::string>();
    if (!value || !node->is_string()) return Failure{Where(*node, table, key) + " must be a string"};
    if (value->size() > kMaxTextLength)
      return Failure{Where(*node, table, key) + " is longer than " + std::to_string(kMaxTextLength) + " characters"};
    out = *value;
    return {};
  }

  // An address the region check may fetch or a link may open: empty (none) or http(s)://host...
  // `empty` says what an empty value means.
  Status HttpAddress(std::string_view table, std::string_view key, std::string& out,
                     std::string_view empty = "or empty for no request") const {
    std::string text = out;
    if (Status read = Text(table, key, text); !read) return read;
    const toml::node* node = Find(table, key);
    // An empty value skips the scheme test, which is how a file can switch off an address that has
    // a default, such as links.store_url.
    if (!node || text.empty()) {
      out = text;
      return {};
    }
    auto starts = [&text](std::string_view scheme) {
      if (text.size() <= scheme.size()) return false;
      for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i]) return false;
      return true;
    };
    // Control characters, the space (0x20) and DEL (0x7f) fail, while bytes from 0x80 up pass. The
    // loop variable is unsigned because those bytes could be negative as plain char and fail the
    // first comparison.
    bool printable = true;
    for (unsigned char c : text) printable = printable && c > 0x20 && c != 0x7f;
    if (!(starts("http://") || starts("https://")) || !printable)
      return Failure{Where(*node, table, key) + " " + Quoted(text) +
                     " must be an http:// or https:// address without spaces, " + std::string(empty)};
    out = text;
    return {};
  }

  // The contact address: one plain e-mail address (the mail link is built from it, so a comma
  // would add recipients and a '?' or '&' header fields such as attach=).
  Status MailAddress(std::string& out) const {
    std::string text = out;
    if (Status read = Text("links", "contact_address", text); !read) return read;
    const toml::node* node = Find("links", "contact_address");
    if (!node) return {};
    const auto at = text.find('@');
    // Exactly one '@' with something on both sides: "a@b" passes; "@b" (at is 0), "a@" (at + 1
    // equals the size) and "a@b@c" fail. An empty text has no '@', so unlike the web links this
    // key cannot be emptied.
    bool plain = at != std::string::npos && at > 0 && at + 1 < text.size() && text.find('@', at + 1) == std::string::npos;
    for (unsigned char c : text)
      plain = plain && c > 0x20 && c < 0x7f && std::string_view(",;?&#%<>()[]\\\"':/").find(static_cast<char>(c)) ==
                                                   std::string_view::npos;
    if (!plain)
      return Failure{Where(*node, "links", "contact_address") + " " + Quoted(text) +
                     " must be one plain e-mail address such as hello@tumbo.app (no spaces, commas or '?')"};
    out = text;
    return {};
  }

  // The analytics file: relative names stay inside the data directory and name none of its stores.
  Status AnalyticsFile(std::string& out) const {
    std::string text = out;
    if (Status read = Text("analytics", "file", text); !read) return read;
    const toml::node* node = Find("analytics", "file");
    if (!node) return {};
    const std::string where = Where(*node, "analytics", "file");
    // Normalizing folds the dots before the checks: "logs/../x" becomes "x", and "a/../../b"
    // becomes "../b", whose first part is refused below. A name ending in a slash has an empty
    // filename().
    std::filesystem::path file = std::filesystem::path(text).lexically_normal();
    if (text.empty() || file.filename().empty() || file == ".")
      return Failure{where + " must name a file, not " + Quoted(text)};
    // Events stay inside the data directory: an absolute path could name any file the user can
    // write (the settings file itself, and every later start would fail on it).
    if (!file.is_relative() || file.has_root_name() || file.has_root_directory() || *file.begin() == "..")
      return Failure{where + " " + Quoted(text) + " leads out of the data directory; give a file name inside it"};
    // The normalized form is compared, so "./" in front of a store's name still matches it. The
    // text is kept in `out` as the user wrote it.
    for (std::string_view store : kDataDirStores)
      if (file == std::filesystem::path(store))
        return Failure{where + " " + Quoted(text) + " is one of the app's own files; choose another name"};
    out = text;
    return {};
  }

  // Warnings for sections and keys nobody reads (a typo would otherwise pass silently).
  void UnknownKeys(std::vector<std::string>& warnings) const {
    for (const auto& [tableKey, tableNode] : _root) {
      const toml::table* table = tableNode.as_table();
      bool knownTable = false;
      for (const Key& k : kKnownKeys) knownTable = knownTable || k.table == tableKey.str();
      // Load has already refused a known section name that is not a table, so a non-table here is
      // a stray top-level key. An unknown section gets one warning for itself and none for its
      // keys.
      if (!table || !knownTable) {
        warnings.push_back(At(_path, tableNode) + ": unknown " + (table ? "section [" : "key '") +
                           Shortened(tableKey.str()) + (table ? "]" : "'") + " is ignored");
        continue;
      }
      for (const auto& [key, node] : *table) {
        bool known = false;
        for (const Key& k : kKnownKeys) known = known || (k.table == tableKey.str() && k.key == key.str());
        if (!known)
          warnings.push_back(At(_path, node) + ": unknown key '" + Shortened(key.str()) + "' in [" +
                             std::string(tableKey.str()) + "] is ignored");
      }
    }
  }

 private:
  const toml::node* Find(std::string_view table, std::string_view key) const {
    const toml::table* t = _root[table].as_table();
    return t ? t->get(key) : nullptr;
  }
  std::string Where(const toml::node& node, std::string_view table, std::string_view key) const {
    return At(_path, node) + ": key '" + std::string(table) + "." + std::string(key) + "'";
  }

  const toml::table& _root;
  const std::filesystem::path& _path;
};

}  // namespace

// A variable that is set but empty counts as unset. With neither one, the path is relative:
// ./.config/tumbo/tumbo.toml.
std::filesystem::path Settings::DefaultPath() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tumbo" / "tumbo.toml";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".config" / "tumbo" / "tumbo.toml";
}

Result<Settings> Settings::Load(const std::filesystem::path& path, bool mustExist, std::vector<std::string>* warnings) {
  Settings s;
  FileKind kind = KindOf(path);
  if (kind == FileKind::Missing) {
    if (!mustExist) return s;
    return Failure{path.string() + ": the settings file does not exist"};
  }
  if (kind != FileKind::Regular)
    return Failure{path.string() + " is " + std::string(DescribeKind(kind)) + ", not a settings file"};
  auto bytes = ReadWholeFile(path, kMaxSettingsBytes);
  if (!bytes) return Failure{bytes.Error()};

  toml::table root;
  try {
    root = toml::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path.string());
  } catch (const toml::parse_error& e) {
    std::ostringstream msg;
    msg << path.string() << ":" << e.source().begin.line << ":" << e.source().begin.column << ": " << e.description();
    return Failure{msg.str()};
  }
  // Find treats a name that is not a section as absent, so without this pass `ui = 3` would load
  // as if [ui] were not there instead of failing.
  for (const auto& [table, node] : root) {
    bool knownTable = false;
    for (const Key& k : kKnownKeys) knownTable = knownTable || k.table == table.str();
    if (knownTable && !node.is_table())
      return Failure{At(path, node) + ": '" + std::string(table.str()) + "' must be a section [" +
                     std::string(table.str()) + "]"};
  }
  Reader read(root, path);
  // The braced list is evaluated from left to right and completely before the loop starts. So each
  // key is read even after one has failed, and the error returned is the first in this order, not
  // the one nearest the top of the file. Fields set by then are dropped along with `s`. A new
  // setting needs its call here and its row in kKnownKeys.
  for (Status status : {
           read.Seconds("ui", "slide_duration", s.slideDuration, 0.05, 5.0),
           read.Seconds("ui", "long_press_seconds", s.longPressSeconds, 0.05, 5.0),
           read.Flag("ui", "reduce_motion", s.reduceMotion),
           read.Choice("ui", "interface_scale", Settings::kInterfaceScales, s.interfaceScale),
           read.Text("ads", "rewarded_ad_unit_id", s.rewardedAdUnitId),
           read.Text("ads", "test_device_id", s.testDeviceId),
           read.HttpAddress("ads", "consent_endpoint", s.consentEndpoint),
           read.Text("ads", "publisher_id", s.publisherId),
           read.Seconds("ads", "load_seconds", s.adLoadSeconds, 0.0, 30.0),
           read.Flag("ads", "fail_loading", s.adFailLoading),
           read.MailAddress(s.contactAddress),
           read.HttpAddress("links", "privacy_policy_url", s.privacyPolicyUrl, kNoLink),
           read.HttpAddress("links", "terms_url", s.termsUrl, kNoLink),
           read.HttpAddress("links", "store_url", s.storeUrl, kNoLink),
           read.HttpAddress("links", "ad_network_policy_url", s.adNetworkPolicyUrl, kNoLink),
           read.AnalyticsFile(s.analyticsFile),
           read.Flag("audio", "enabled", s.audioEnabled),
           read.Number("audio", "volume", s.audioVolume, 0.0, 1.0),
           read.Choice("render", "msaa", kMsaaChoices, s.msaa),
       }) {
    if (!status) return Failure{status.Error()};
  }
  if (warnings) read.UnknownKeys(*warnings);
  return s;
}

const Settings& Settings::Current() { return Installed(); }
void Settings::Install(const Settings& settings) { Installed() = settings; }

}  // namespace tumbo
