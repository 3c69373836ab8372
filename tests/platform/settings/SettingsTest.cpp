/*
 * Writes small TOML files into a temporary directory, loads them, and checks the resulting values,
 * the error text or the warnings. The second argument of Load says whether the file must exist:
 * with false a missing file yields the defaults, with true it is an error. A bad value or bad
 * syntax fails the whole load, while an unknown name only adds a warning and the rest still
 * counts.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "platform/settings/Settings.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

// The temporary stream is closed at the end of the statement, so the text is on file before Load
// opens it. Writing to the same path again replaces the old text.
void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }

// Loads the defaults first and keeps them, so that a key the second file leaves out can be
// compared with them.
TEST(Settings, MissingFileGivesDefaultsAndFileOverridesOnlyWhatItNames) {
  testing::TempDir dir;
  auto defaults = Settings::Load(dir / "absent.toml", false);
  ASSERT_TRUE(defaults) << defaults.Error();
  EXPECT_FLOAT_EQ(defaults->longPressSeconds, 0.5f);
  EXPECT_EQ(defaults->consentEndpoint, "") << "no consent request leaves the machine until a user sets an endpoint";

  EXPECT_FALSE(defaults->reduceMotion);
  EXPECT_EQ(defaults->interfaceScale, 100);

  Write(dir / "tumbo.toml",
        "[ui]\nlong_press_seconds = 0.8\nreduce_motion = true\ninterface_scale = 125\n[links]\ncontact_address = \"me@example.org\"\n");
  auto s = Settings::Load(dir / "tumbo.toml", true);
  ASSERT_TRUE(s) << s.Error();
  EXPECT_FLOAT_EQ(s->longPressSeconds, 0.8f);
  EXPECT_TRUE(s->reduceMotion);
  EXPECT_EQ(s->interfaceScale, 125);
  EXPECT_EQ(s->contactAddress, "me@example.org");
  // The file has a [ui] section but no slide_duration in it: naming a section must not reset its
  // other keys. Comparing with the loaded default keeps this true if that default changes.
  EXPECT_FLOAT_EQ(s->slideDuration, defaults->slideDuration);
}

TEST(Settings, ErrorsNameThePathLineAndKey) {
  testing::TempDir dir;
  struct Case {
    const char* text;
    // A substring, not the full message, so wording around it can change freely. It should hold
    // the part a user needs to find the mistake: the line, the key or the permitted range.
    const char* mustMention;
  } cases[] = {
      {"[ui]\nslide_duration = = 3\n", ":2"},
      {"[ui]\n\nlong_press_seconds = \"long\"\n", "ui.long_press_seconds"},
      {"[links]\ncontact_address = 5\n", "links.contact_address"},
      {"[ui]\nslide_duration = -1\n", ":2: key 'ui.slide_duration' is -1; it must be from 0.05 to 5 seconds"},
      {"[ui]\nslide_duration = 0.01\n", "from 0.05 to 5 seconds"},
      {"[ui]\nlong_press_seconds = 6\n", "ui.long_press_seconds' is 6"},
      {"[ui]\nlong_press_seconds = nan\n", "ui.long_press_seconds' is nan"},
      {"[ui]\nslide_duration = inf\n", "ui.slide_duration' is inf"},
      {"[ui]\nslide_duration = 1e30\n", "ui.slide_duration' is 1e+30"},
      {"ui = 3\n", "'ui' must be a section [ui]"},
      {"[analytics]\nfile = \"../../etc/events\"\n", "leads out of the data directory"},
      {"[analytics]\nfile = \"sub/../../x\"\n", "leads out of the data directory"},
      {"[analytics]\nfile = \"rule.data\"\n", "'rule.data' is one of the app's own files"},
      {"[analytics]\nfile = \"./prefs.sqlite-wal\"\n", "is one of the app's own files"},
      {"[analytics]\nfile = \"\"\n", "must name a file"},
      {"[analytics]\nfile = \"sub/\"\n", "must name a file"},
      {"[ads]\nconsent_endpoint = \"file:///etc/passwd\"\n", ":2: key 'ads.consent_endpoint' 'file:///etc/passwd' must be"},
      {"[ads]\nconsent_endpoint = \"http://\"\n", "ads.consent_endpoint"},
      {"[ads]\nconsent_endpoint = \"https://a.example/x y\"\n", "without spaces"},
      {"[ads]\nfail_loading = 1\n", ":2: key 'ads.fail_loading' must be true or false"},
      {"[ads]\nfail_loading = \"yes\"\n", "ads.fail_loading' must be true or false"},
      {"[ui]\nreduce_motion = \"on\"\n", ":2: key 'ui.reduce_motion' must be true or false"},
      {"[ui]\ninterface_scale = 200\n", ":2: key 'ui.interface_scale' must be one of 100, 125, 150"},
      {"[ui]\ninterface_scale = 1.25\n", "ui.interface_scale' must be one of 100, 125, 150"},
      {"[ui]\ninterface_scale = \"150%\"\n", "ui.interface_scale' must be one of 100, 125, 150"},
      {"[ads]\nload_seconds = 31\n", "ads.load_seconds' is 31; it must be from 0 to 30 seconds"},
      {"[audio]\nvolume = 1.5\n", ":2: key 'audio.volume' is 1.5; it must be from 0 to 1"},
      {"[audio]\nvolume = -0.1\n", "audio.volume' is -0.1"},
      {"[audio]\nvolume = \"loud\"\n", "audio.volume' must be a number"},
      {"[audio]\nenabled = 0\n", "audio.enabled' must be true or false"},
      // Events go into the data directory only: an absolute path could name the settings file.
      {"[analytics]\nfile = \"/home/u/.config/tumbo/tumbo.toml\"\n", "leads out of the data directory"},
      {"[analytics]\nfile = \"/tmp/events.jsonl\"\n", "leads out of the data directory"},
      // The web links open in a browser: nothing but http(s).
      {"[links]\nprivacy_policy_url = \"mailto:a@b.c?attach=/home/u/.ssh/id_rsa\"\n",
       ":2: key 'links.privacy_policy_url' 'mailto:a@b.c?attach=/home/u/.ssh/id_rsa' must be an http:// or https://"},
      {"[links]\nterms_url = \"file:///etc/passwd\"\n", "links.terms_url"},
      {"[links]\nstore_url = \"javascript:alert(1)\"\n", "links.store_url"},
      {"[links]\nad_network_policy_url = \"mailto:x@y.z\"\n", "or empty for no link"},
      // The contact address is one plain address: the mail link is built around it.
      {"[links]\ncontact_address = \"\"\n", ":2: key 'links.contact_address' '' must be one plain e-mail address"},
      {"[links]\ncontact_address = \"a@b.c,boss@b.c\"\n", "must be one plain e-mail address"},
      {"[links]\ncontact_address = \"a@b.c?attach=/etc/passwd\"\n", "must be one plain e-mail address"},
      {"[links]\ncontact_address = \"a@b.c;x@y.z\"\n", "must be one plain e-mail address"},
      {"[links]\ncontact_address = \"mailto:a@b.c\"\n", "must be one plain e-mail address"},
      {"[links]\ncontact_address = \"hello tumbo.app\"\n", "must be one plain e-mail address"},
      {"[links]\ncontact_address = \"a@b@c\"\n", "must be one plain e-mail address"},
      {"[links]\ncontact_address = \"@tumbo.app\"\n", "must be one plain e-mail address"},
      {"[render]\nmsaa = 1\n", ":2: key 'render.msaa' must be one of 0, 2, 4"},
      {"[render]\nmsaa = 8\n", "render.msaa' must be one of 0, 2, 4"},
      {"[render]\nmsaa = 4.0\n", "render.msaa' must be one of 0, 2, 4"},
      {"[render]\nmsaa = \"off\"\n", "render.msaa' must be one of 0, 2, 4"},
  };
  // The cases share one path, so the file name is checked the same way for each, and the text
  // tells them apart when one fails.
  for (const auto& c : cases) {
    Write(dir / "bad.toml", c.text);
    auto loaded = Settings::Load(dir / "bad.toml", true);
    // Stops the test at the first file that is wrongly accepted, since there is no error to read
    // from a successful load.
    ASSERT_FALSE(loaded) << c.text;
    EXPECT_NE(loaded.Error().find("bad.toml"), std::string::npos) << loaded.Error();
    EXPECT_NE(loaded.Error().find(c.mustMention), std::string::npos) << "case: " << c.text << "error: " << loaded.Error();
  }
  EXPECT_FALSE(Settings::Load(dir / "absent.toml", true)) << "--config names a file that must exist";
}

// The counterpart of the error table: values right on a limit must pass. 0.05 and 5 are the two
// ends of the range given there for durations, where 0.01 and 6 are refused, and volume 0 is the
// low end of 0 to 1.
TEST(Settings, LimitsAreInclusiveAndAnalyticsNamesInsideTheDataDirectoryAreFine) {
  testing::TempDir dir;
  Write(dir / "ok.toml",
        "[ui]\nslide_duration = 0.05\nlong_press_seconds = 5\n[analytics]\nfile = \"logs/events.jsonl\"\n"
        "[audio]\nenabled = false\nvolume = 0\n"
        "[links]\ncontact_address = \"first.last+tumbo@mail.example.org\"\nterms_url = \"\"\n"
        "store_url = \"HTTPS://store.example/app?id=1\"\n");
  auto s = Settings::Load(dir / "ok.toml", true);
  ASSERT_TRUE(s) << s.Error();
  EXPECT_FALSE(s->audioEnabled);
  EXPECT_FLOAT_EQ(s->audioVolume, 0.0f);
  EXPECT_FLOAT_EQ(s->slideDuration, 0.05f);
  EXPECT_FLOAT_EQ(s->longPressSeconds, 5.0f);
  // A subdirectory is fine as long as the path stays relative and doesn't climb out.
  EXPECT_EQ(s->analyticsFile, "logs/events.jsonl");
  EXPECT_EQ(s->contactAddress, "first.last+tumbo@mail.example.org");
  EXPECT_EQ(s->termsUrl, "") << "an empty link shows none";
  // The scheme is matched without regard to case, and the address is kept as written rather than
  // lowered.
  EXPECT_EQ(s->storeUrl, "HTTPS://store.example/app?id=1");
}

TEST(Settings, AdsLoadingCanBeMadeToFailAndItsDurationSet) {
  testing::TempDir dir;
  auto defaults = Settings::Load(dir / "absent.toml", false);
  ASSERT_TRUE(defaults) << defaults.Error();
  EXPECT_FALSE(defaults->adFailLoading);
  // Together with the check above this makes sure that both values asserted below come from the
  // file: neither equals its default.
  EXPECT_GT(defaults->adLoadSeconds, 0.0f);
  Write(dir / "ads.toml", "[ads]\nfail_loading = true\nload_seconds = 0\n");
  // Collects what Load only warns about. It must stay empty here, which shows that both [ads] keys
  // are known names.
  std::vector<std::string> warnings;
  auto s = Settings::Load(dir / "ads.toml", true, &warnings);
  ASSERT_TRUE(s) << s.Error();
  EXPECT_TRUE(s->adFailLoading);
  EXPECT_EQ(s->adLoadSeconds, 0.0f);
  // front() on an empty vector would be undefined, but gtest evaluates the streamed message only
  // when the check fails, and then there is an element.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST(Settings, MultisamplingIsThePlatformsUntilTheFileSetsIt) {
  testing::TempDir dir;
  auto defaults = Settings::Load(dir / "absent.toml", false);
  ASSERT_TRUE(defaults) << defaults.Error();
  EXPECT_EQ(defaults->msaa, Settings::kPlatformMsaa);
  // The same three values that the error table lists as permitted. 0 is a setting in its own right
  // and must arrive as 0.
  for (int samples : {0, 2, 4}) {
    Write(dir / "render.toml", "[render]\nmsaa = " + std::to_string(samples) + "\n");
    auto s = Settings::Load(dir / "render.toml", true);
    ASSERT_TRUE(s) << s.Error();
    EXPECT_EQ(s->msaa, samples);
  }
}

// A misspelt name must not stop the program from starting, but it has to be reported with its
// line.
TEST(Settings, UnknownSectionsAndKeysAreWarnedAboutByName) {
  testing::TempDir dir;
  Write(dir / "typo.toml", "[ui]\nslide_duraton = 1\n[linkz]\nx = 1\ntop = 2\n");
  std::vector<std::string> warnings;
  auto s = Settings::Load(dir / "typo.toml", true, &warnings);
  ASSERT_TRUE(s) << s.Error();
  // One warning for the key and one for the section: [linkz] holds two keys, yet they aren't
  // reported separately. Asserted before the indexing below, which needs both entries.
  ASSERT_EQ(warnings.size(), 2u);
  // Joined so that the checks don't depend on the order of the warnings.
  const std::string all = warnings[0] + "\n" + warnings[1];
  EXPECT_NE(all.find("typo.toml:2: unknown key 'slide_duraton' in [ui] is ignored"), std::string::npos) << all;
  EXPECT_NE(all.find("typo.toml:3: unknown section [linkz] is ignored"), std::string::npos) << all;
}

TEST(Settings, ADirectoryOrFifoIsNotASettingsFile) {
  testing::TempDir dir;
  auto loaded = Settings::Load(dir.Path(), true);
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.Error().find("is a directory, not a settings file"), std::string::npos) << loaded.Error();
  // Nobody writes to this FIFO. A plain blocking open for reading would wait for a writer and hang
  // the test.
  ASSERT_EQ(::mkfifo((dir / "fifo.toml").c_str(), 0600), 0);
  // Passing false excuses only a missing file. Something that exists but is of the wrong kind is
  // still an error, not a reason to use the defaults.
  loaded = Settings::Load(dir / "fifo.toml", false);  // must not block
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.Error().find("FIFO"), std::string::npos) << loaded.Error();
}

}  // namespace
}  // namespace tumbo
