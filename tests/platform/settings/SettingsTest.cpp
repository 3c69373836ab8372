#include <gtest/gtest.h>

#include <fstream>

#include "platform/settings/Settings.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }

TEST(Settings, MissingFileGivesDefaultsAndFileOverridesOnlyWhatItNames) {
  testing::TempDir dir;
  std::string error;
  auto defaults = Settings::Load(dir / "absent.toml", false, &error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_FLOAT_EQ(defaults->longPressSeconds, 0.5f);

  Write(dir / "tumbo.toml", "[ui]\nlong_press_seconds = 0.8\n[links]\ncontact_address = \"me@example.org\"\n");
  auto s = Settings::Load(dir / "tumbo.toml", true, &error);
  ASSERT_TRUE(s) << error;
  EXPECT_FLOAT_EQ(s->longPressSeconds, 0.8f);
  EXPECT_EQ(s->contactAddress, "me@example.org");
  EXPECT_FLOAT_EQ(s->slideDuration, defaults->slideDuration);
}

TEST(Settings, ErrorsNameThePathLineAndKey) {
  testing::TempDir dir;
  struct Case {
    const char* text;
    const char* mustMention;
  } cases[] = {
      {"[ui]\nslide_duration = = 3\n", ":2"},
      {"[ui]\n\nlong_press_seconds = \"long\"\n", "ui.long_press_seconds"},
      {"[links]\ncontact_address = 5\n", "links.contact_address"},
      {"[ui]\nslide_duration = -1\n", "negative"},
  };
  for (const auto& c : cases) {
    Write(dir / "bad.toml", c.text);
    std::string error;
    EXPECT_FALSE(Settings::Load(dir / "bad.toml", true, &error)) << c.text;
    EXPECT_NE(error.find("bad.toml"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mustMention), std::string::npos) << "case: " << c.text << "error: " << error;
  }
  std::string error;
  EXPECT_FALSE(Settings::Load(dir / "absent.toml", true, &error)) << "--config names a file that must exist";
}

}  // namespace
}  // namespace tumbo
