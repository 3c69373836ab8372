// The stored colour form, the interface colours and the floor colours, with the preferences
// store in memory and restarts as fresh scenes over the same store.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "look/FloorCustomizationController.h"
#include "look/UiCustomizationController.h"
#include "platform/host/Scene.h"
#include "platform/log/Log.h"
#include "platform/prefs/Base64.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestEnvironment.h"

namespace tumbo {
namespace {

// Builds stored texts that StoredColor::Encode does not write, such as a wrong tag or a missing
// float.
std::string FromBytes(std::initializer_list<std::uint8_t> bytes) {
  std::vector<std::uint8_t> v(bytes);
  return Base64::Encode(v);
}

TEST(StoredColor, WritesSeventeenBytesAndReadsWhatItCan) {
  testing::TestEnvironment env;
  // The 17 bytes are a zero tag and four little-endian floats, 1.0 being 00 00 80 3f. In Base64
  // that makes 24 characters, the last one padding.
  EXPECT_EQ(StoredColor::Encode({1, 0, 0, 1}), "AAAAgD8AAAAAAAAAAAAAgD8=");
  const glm::vec4 fallback{0.1f, 0.2f, 0.3f, 1.0f};
  // The length decides between two of the failures: 13 bytes are the tag and three whole floats,
  // so the count of components is reported, while 16 bytes leave 15 after the tag, which is no
  // whole number of floats, and read as corrupt.
  struct Case {
    const char* what;
    std::string text;
    glm::vec4 expected;
    const char* logged;  // a log line containing this, or nullptr for none
  } cases[] = {
      {"red", "AAAAgD8AAAAAAAAAAAAAgD8=", {1, 0, 0, 1}, nullptr},
      {"five floats: the fifth is ignored", "AAAAgD8AAAAAAAAAAAAAgD8AAAAA", {1, 0, 0, 1}, nullptr},
      {"three floats", FromBytes({0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0}), fallback, "holds 3 colour components"},
      {"sixteen bytes", FromBytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), fallback,
       "Corrupt preference file for Key"},
      {"a wrong tag", FromBytes({1, 0, 0, 0x80, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3f}), fallback,
       "Key is not a Float array"},
      {"not Base64", "#not base64#", fallback, "not a stored colour"},
      {"empty", "", fallback, "Corrupt preference file for Key"},
      // Components a damaged or edited store may hold: each reads as no colour at all.
      {"a NaN", StoredColor::Encode({NAN, 0, 0, 1}), fallback, "outside 0 to 1"},
      {"an infinity", StoredColor::Encode({1, INFINITY, 0, 1}), fallback, "outside 0 to 1"},
      {"minus infinity", StoredColor::Encode({1, 0, -INFINITY, 1}), fallback, "outside 0 to 1"},
      {"-1e30", StoredColor::Encode({-1e30f, 0, 0, 1}), fallback, "outside 0 to 1"},
      {"an alpha of 2", StoredColor::Encode({0, 0, 0, 2}), fallback, "outside 0 to 1"},
      {"a rounding's breadth past the edges", StoredColor::Encode({1.0000001f, -0.0000001f, 0.5f, 1}), {1, 0, 0.5f, 1},
       nullptr},
  };
  for (const Case& c : cases) {
    Prefs::SetString("Key", c.text);
    // Made anew for each case, after the write, so that it holds only what the read logs.
    LogCapture capture;
    glm::vec4 got = StoredColor::GetColor("Key", fallback);
    EXPECT_EQ(got, c.expected) << c.what;
    if (c.logged) {
      EXPECT_TRUE(capture.HasSubstring(c.logged)) << c.what;
    } else {
      EXPECT_TRUE(capture.Lines().empty()) << c.what;
    }
    // A damaged text stays in the store after a plain read; replacing it is left to the owner of
    // the key, as UiCustomizationController does with WARN below.
    EXPECT_EQ(Prefs::GetString("Key"), c.text) << c.what << ": reading rewrote the store";
  }
  Prefs::DeleteKey("Key");
  EXPECT_EQ(StoredColor::GetColor("Key", fallback), fallback);
}

TEST(Base64, RoundTripsAndRefusesWhatIsNotBase64) {
  // Lengths 0 to 7 cover each remainder by three, and so each amount of padding, as well as empty
  // input.
  for (std::size_t n = 0; n < 8; ++n) {
    std::vector<std::uint8_t> bytes(n);
    // The sum passes 255 and wraps: 240, then 277 - 256 = 21, then 58. This mixes high and low
    // bytes.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(0xf0 + i * 37);
    auto back = Base64::Decode(Base64::Encode(bytes));
    ASSERT_TRUE(back) << n;
    EXPECT_EQ(*back, bytes) << n;
  }
  // In turn: two impossible lengths, too much padding, padding before a character, unused bits
  // that are not zero (B leaves 0001 over after the one byte), padding inside the text, and a line
  // break.
  for (const char* bad : {"A", "AAA", "A===", "AA=A", "AB==", "AAAA=AAA", "AA\nA"})
    EXPECT_FALSE(Base64::Decode(bad)) << bad;
}

// Two answers are possible, opaque black or opaque white. Mid grey at 0.5 and the strong cyan
// already fall on the white side, while a yellow of 0.9, 0.8, 0 still takes black.
TEST(UiCustomizationController, ContrastIsBlackOnLightAndBrightYellowElseWhite) {
  struct Case {
    glm::vec4 color;
    bool black;
  } cases[] = {{{1, 1, 0, 1}, true},           {{0.027f, 0.675f, 0.812f, 1}, false}, {{1, 1, 1, 1}, true},
               {{0, 0, 0, 1}, false},          {{0.9f, 0.9f, 0.95f, 1}, true},       {{0.506f, 0.035f, 0.89f, 1}, false},
               {{0.9f, 0.8f, 0.0f, 1}, true},  {{0.5f, 0.5f, 0.5f, 1}, false}};
  for (const Case& c : cases) {
    glm::vec4 expected = c.black ? glm::vec4{0, 0, 0, 1} : glm::vec4{1, 1, 1, 1};
    EXPECT_EQ(UiCustomizationController::GetContrastColor(c.color), expected)
        << c.color.r << "," << c.color.g << "," << c.color.b;
  }
}

TEST(UiCustomizationController, StartStoresEveryRoleAndResetRaisesPrimaryAccentWarn) {
  testing::TestEnvironment env;
  // ACCENT holds a valid colour, WARN an unreadable one and PRIMARY none, so the three ways a role
  // can start are covered at once.
  Prefs::SetString("ACCENT", StoredColor::Encode({1, 0, 0, 1}));
  Prefs::SetString("WARN", "garbage!");  // read as absent: the default, not transparent black
  {
    Scene scene;
    auto& colors = scene.CreateObject("UiCustomizationController").AddComponent<UiCustomizationController>();
    // Asked right after AddComponent with no tick between, so the stored colours must have been
    // read by then.
    EXPECT_EQ(colors.GetUiColor(UiColor::ACCENT), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(colors.GetUiColor(UiColor::WARN), glm::vec4(0.506f, 0.035f, 0.89f, 1));
    for (const char* key : {"WARN", "PRIMARY", "ACCENT"}) EXPECT_TRUE(Prefs::HasKey(key)) << key;
    // The unreadable text has been overwritten with the default, so the next start finds a valid
    // colour.
    EXPECT_EQ(Prefs::GetString("WARN"), StoredColor::Encode({0.506f, 0.035f, 0.89f, 1}));

    std::vector<UiColor> order;
    // Added after the controller has started, so the list records only what the reset raises.
    colors.OnUiColorChangedListener.Add([&](UiColor c, glm::vec4 color, glm::vec4 contrast) {
      order.push_back(c);
      EXPECT_EQ(contrast, UiCustomizationController::GetContrastColor(color));
    });
    colors.ResetColors();
    // Compares the whole list, so a role raised twice or in another order fails.
    EXPECT_EQ(order, (std::vector<UiColor>{UiColor::PRIMARY, UiColor::ACCENT, UiColor::WARN}));
    colors.SetUiColor(UiColor::PRIMARY, {0.2f, 0.4f, 0.6f, 1});
  }
  Scene restarted;
  auto& again = restarted.CreateObject("UiCustomizationController").AddComponent<UiCustomizationController>();
  EXPECT_EQ(again.GetUiColor(UiColor::PRIMARY), glm::vec4(0.2f, 0.4f, 0.6f, 1));
  // Red was stored for ACCENT at first. Finding the default here shows that the reset wrote to the
  // store and did not only change the running scene.
  EXPECT_EQ(again.GetUiColor(UiColor::ACCENT), glm::vec4(0.49f, 0.773f, 0.047f, 1));
}

// A scene with the floor surface and the floor owner over the shared store.
struct FloorScene {
  // The scene owns the renderer and the controller; the two pointers are good only as long as it
  // lives.
  Scene scene;
  MeshRenderer* renderer = nullptr;
  FloorCustomizationController* floors = nullptr;
  FloorScene() {
    renderer = &AddFloorRenderer(scene);
    floors = &scene.CreateObject("FloorCustomizationController").AddComponent<FloorCustomizationController>();
    floors->floorRenderer = renderer;
    // The tick comes after floorRenderer is set, so the controller has its surface in the first
    // frame.
    scene.Tick(1.0f / 60.0f);
  }
  // An unknown name records a failure and returns the first floor, since a reference has to refer
  // to something; the test then goes on and still reports the name.
  const FloorSetting& Named(std::string_view name) {
    for (const FloorSetting& f : floors->GetFloorSettings())
      if (f.material->Name() == name) return f;
    ADD_FAILURE() << "no floor " << name;
    return floors->GetFloorSettings().front();
  }
};

TEST(FloorCustomizationController, ChosenFloorsKeepTheirColoursAcrossARestart) {
  testing::TestEnvironment env;
  const glm::vec4 teal{0.1f, 0.6f, 0.6f, 1}, plum{0.5f, 0.2f, 0.4f, 1};
  {
    FloorScene s;
    EXPECT_EQ(s.floors->GetActiveFloorSetting().material->Name(), "WoodHard");
    // Showing the default floor is not a choice, so nothing is stored for it.
    EXPECT_FALSE(Prefs::HasKey("ACTIVE_FLOOR_KEY"));
    EXPECT_EQ(s.renderer->GetMaterial(), s.Named("WoodHard").material);
    s.floors->SetActiveFloorSetting(s.Named("Marble"));
    s.Named("Marble").material->SetColor(teal);
    // SaveColor writes for the active floor, so the floor has to be chosen before its colour is
    // saved. Marble's colour is set on the material as well, while Felt's below is only saved, so
    // finding plum after the restart proves that it was loaded from the store.
    s.floors->SaveColor(teal);
    s.floors->SetActiveFloorSetting(s.Named("Felt"));
    s.floors->SaveColor(plum);
    s.floors->SetActiveFloorSetting(s.Named("Marble"));
    // Coming back to Marble must show its own teal, not the plum saved in between for Felt.
    EXPECT_EQ(s.renderer->GetMaterial()->color(), teal);
  }
  // The materials are shared by every scene of the process: start them over as a new process would.
  for (const FloorSetting& f : FloorSettings()) f.material->SetColor(f.defaultColor);
  FloorScene restarted;
  EXPECT_EQ(restarted.floors->GetActiveFloorSetting().material->Name(), "Marble");
  EXPECT_EQ(restarted.renderer->GetMaterial()->color(), teal);
  EXPECT_EQ(restarted.Named("Felt").material->color(), plum) << "inactive floors carry their colour too";

  restarted.floors->Reset();
  const FloorSetting& wood = restarted.Named("WoodHard");
  EXPECT_EQ(restarted.renderer->GetMaterial(), wood.material);
  EXPECT_EQ(wood.material->color(), wood.defaultColor);
  // The fallback is not teal, so a match can only come from the store.
  EXPECT_EQ(StoredColor::GetColor("Marble", {}), teal) << "the reset leaves other floors' colours";
  // Puts the shared materials back for the tests that run after this one.
  for (const FloorSetting& f : FloorSettings()) f.material->SetColor(f.defaultColor);
}

TEST(FloorCustomizationController, AnActiveFloorThatIsNoFloorShowsTheDefault) {
  testing::TestEnvironment env;
  Prefs::SetString("ACTIVE_FLOOR_KEY", "Lava");
  // Has to exist before the scene, or a message logged while the scene is built would be missed.
  LogCapture capture;
  FloorScene s;
  EXPECT_EQ(s.floors->GetActiveFloorSetting().material->Name(), "WoodHard");
  EXPECT_TRUE(capture.HasSubstring("ACTIVE_FLOOR_KEY names no floor ('Lava')"));
}

}  // namespace
}  // namespace tumbo
