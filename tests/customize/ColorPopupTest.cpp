// The colour popup in the app's popup layer: open with and without the square, confirming by the
// select button and by a tap outside, the closing phase, ignored opens and their callers, and
// the preview's contrast.

#include <gtest/gtest.h>

#include <vector>

#include "platform/tween/Animator.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/AppRun.h"
#include "customize/ColorPopup.h"
#include "customize/detail/ColorPreview.h"

namespace tumbo {
namespace {

using testing::AppRun;

/// Records what one caller hears.
class Listener final : public Component {
 public:
  // In order of arrival, so `changed.back()` is the last colour this caller was told of.
  std::vector<glm::vec4> changed, selected;
  // Called after Open, as a caller would do it: what the popup sets up while opening is then not
  // recorded. Both callbacks name this component as their owner.
  void Listen(ColorPopup& popup) {
    popup.AddOnColorChanged(*this, [this](glm::vec4 c) { changed.push_back(c); });
    popup.AddOnColorSelected(*this, [this](glm::vec4 c) { selected.push_back(c); });
  }

  Listener() = default;
};

// Starts the whole app for each test and finds the popup in its scene. The two callers sit on
// scene objects of their own, so what one hears can be told from what the other hears.
class ColorPopupTest : public testing::AppRunTest {
 protected:
  void SetUp() override {
    AppRun& r = Start();
    popup = &r.scene.RequireComponent<ColorPopup>(ColorPopup::kObjectName);
    a = &r.scene.CreateObject("CallerA").AddComponent<Listener>();
    b = &r.scene.CreateObject("CallerB").AddComponent<Listener>();
  }
  WidgetDriver& Driver() { return run->driver; }
  ColorPicker& Picker() { return *popup->colorPicker; }

  // Plain pointers into the scene of the current run; they own nothing and must not be used once
  // that run is replaced.
  ColorPopup* popup = nullptr;
  Listener* a = nullptr;
  Listener* b = nullptr;
};

TEST_F(ColorPopupTest, OpenShowsTheColourAndTheSelectButtonReportsIt) {
  ASSERT_TRUE(popup->Open(glm::vec4(0.2f, 0.4f, 0.6f, 1.0f), true));
  a->Listen(*popup);
  EXPECT_TRUE(a->changed.empty()) << "the changes made inside Open reach no caller";
  // Half a second for the opening to play before anything is tapped.
  Driver().Wait(0.5f);
  EXPECT_TRUE(*Driver().IsActive("ColorPopup/Dialog/Content/ColorPicker"));
  // Each channel times 255 in hex: 0.2 gives 51 (33), 0.4 gives 102 (66), 0.6 gives 153 (99).
  EXPECT_EQ(*Driver().TextOf("ColorPreview/Code"), "#336699");
  ASSERT_TRUE(Driver().Tap("SelectButton"));
  ASSERT_EQ(a->selected.size(), 1u);
  EXPECT_NEAR(a->selected[0].b, 0.6f, 1e-5f);
  // Selecting only starts the closing; the popup counts as closed and its object goes inactive
  // after the wait below.
  EXPECT_TRUE(popup->IsClosing());
  Driver().Wait(0.5f);
  EXPECT_FALSE(popup->IsOpened());
  EXPECT_FALSE(*Driver().IsActive("ColorPopup"));
}

TEST_F(ColorPopupTest, ATapOutsideConfirmsLikeTheSelectButton) {
  ASSERT_TRUE(popup->Open(glm::vec4(0.9f, 0.1f, 0.1f, 1.0f), true));
  a->Listen(*popup);
  Driver().Wait(0.5f);
  ASSERT_TRUE(Driver().Drag("ColorPicker", "ColorPreview", 0.2f));  // some change first
  // Guards the `back()` below, which needs at least one recorded change.
  ASSERT_FALSE(a->changed.empty());
  Driver().TapAt(Driver().CanvasToPixel({360, 40}));  // the overlay, below the box
  ASSERT_EQ(a->selected.size(), 1u);
  EXPECT_EQ(a->selected[0], a->changed.back()) << "the last colour shown is the one selected";
  Driver().Wait(0.5f);
  EXPECT_FALSE(popup->IsOpened());
}

TEST_F(ColorPopupTest, WithoutSaturationOnlyPureHuesAreOffered) {
  // This colour has hue 0, saturation 0.5 and value 0.8. Without the square only the hue survives:
  // saturation and value go to 1, which makes it pure red.
  ASSERT_TRUE(popup->Open(glm::vec4(0.8f, 0.4f, 0.4f, 1.0f), false));
  a->Listen(*popup);
  EXPECT_FLOAT_EQ(Picker().h, 0.0f);
  EXPECT_FLOAT_EQ(Picker().s, 1.0f);
  EXPECT_FLOAT_EQ(Picker().v, 1.0f);
  popup->OnSelectButtonClicked();
  ASSERT_EQ(a->selected.size(), 1u);
  EXPECT_EQ(a->selected[0], glm::vec4(1, 0, 0, 1));
}

TEST_F(ColorPopupTest, AnOpenWhileOpenOrClosingIsIgnoredAndItsCallerHearsNothing) {
  ASSERT_TRUE(popup->Open(glm::vec4(0.1f, 0.2f, 0.3f, 1.0f), true));
  a->Listen(*popup);
  // White without the square differs from the first open in both respects: had it been taken,
  // WithSaturation would be false and blue 1 instead of 0.3.
  EXPECT_FALSE(popup->Open(glm::vec4(1, 1, 1, 1), false));
  // The refused caller registers all the same, as one that does not look at the result of Open
  // would. It must still hear nothing.
  b->Listen(*popup);
  EXPECT_TRUE(Picker().WithSaturation()) << "the ignored open changed nothing";
  EXPECT_NEAR(Picker().Color().b, 0.3f, 1e-5f);
  // Writing `h` tells nobody; ApplyColor passes the colour on. That makes exactly one change for
  // the caller whose opening this is.
  Picker().h = 0.5f;
  Picker().ApplyColor();
  popup->OnSelectButtonClicked();
  EXPECT_EQ(a->changed.size(), 1u);
  EXPECT_EQ(a->selected.size(), 1u);
  EXPECT_TRUE(b->changed.empty());
  EXPECT_TRUE(b->selected.empty());
  // While it closes: ignored too.
  ASSERT_TRUE(popup->IsClosing());
  EXPECT_FALSE(popup->Open(std::nullopt, true));
  b->Listen(*popup);
  Driver().Wait(0.5f);
  // The next real opening: only its own caller hears it, whoever listened before.
  ASSERT_TRUE(popup->Open(std::nullopt, true));
  // A third caller with empty lists, so its one selection can only come from this opening, while
  // the counts of the first two must stay as they were.
  Listener* c = &run->scene.CreateObject("CallerC").AddComponent<Listener>();
  c->Listen(*popup);
  popup->OnSelectButtonClicked();
  EXPECT_EQ(c->selected.size(), 1u);
  EXPECT_EQ(c->selected[0], popup->defaultColor) << "no colour given: the default";
  EXPECT_TRUE(b->selected.empty());
  EXPECT_EQ(a->selected.size(), 1u);
}

TEST_F(ColorPopupTest, TheAnimatorTriggerOpensAndCloses) {
  auto& animator = popup->Object().RequireComponent<Animator>();
  EXPECT_EQ(animator.CurrentState(), "Closed");
  popup->Open(std::nullopt, true);
  EXPECT_EQ(animator.CurrentState(), "Open");
  popup->Close();
  EXPECT_EQ(animator.CurrentState(), "Closing");
  // Called by hand in place of the animation's end, so the test needs no frames. It ends the
  // opened state but leaves the animator in Closing, which is why the last check still reads that.
  popup->OnClosedAnimationFinished();
  EXPECT_FALSE(popup->IsOpened());
  popup->Close();  // closed: nothing
  EXPECT_EQ(animator.CurrentState(), "Closing");
}

// The colour's code reads on the swatch as text must (4.5:1), whatever colour the user drags to:
// light saturated colours (cyan, lime) as well as pale, dark and saturated ones.
TEST_F(ColorPopupTest, TheCodeReadsOnTheSwatchForEveryColour) {
  ASSERT_TRUE(popup->Open(glm::vec4(0.0f, 1.0f, 1.0f, 1.0f), true));
  Driver().Wait(0.5f);
  auto& swatch = (*Driver().Find("ColorPopup/Dialog/Content/ColorPreview"))->RequireComponent<Image>();
  auto& code = (*Driver().Find("ColorPreview/Code"))->RequireComponent<Text>();
  // 24 hues, 15 degrees apart, times 4 saturations and 4 values make 384 colours. Hue 24/24 would
  // be red again, so the loop stops at 23.
  for (int hue = 0; hue < 24; ++hue)
    for (float s : {0.0f, 0.3f, 0.6f, 1.0f})
      for (float v : {0.2f, 0.5f, 0.8f, 1.0f}) {
        Picker().h = static_cast<float>(hue) / 24.0f;
        Picker().s = s;
        Picker().v = v;
        // No frame runs between this and the check, so the swatch and its code must take their
        // colours within this call.
        Picker().ApplyColor();
        EXPECT_GE(Contrast::Ratio(code.color, swatch.color), Contrast::kText)
            << code.text << " (h " << hue << "/24, s " << s << ", v " << v << ")";
      }
}

// The choice follows how light a colour looks, not one channel: yellow and cyan have a channel at
// 0 and still need black, while the blue at 0.8 needs white.
TEST(ColorPreview, ContrastIsBlackOnLightPaleAndBrightYellow) {
  struct Case {
    glm::vec4 color;
    glm::vec4 contrast;
  };
  const Case cases[] = {
      {{0.9f, 0.9f, 0.95f, 1}, {0, 0, 0, 1}},
      {{1, 1, 0, 1}, {0, 0, 0, 1}},
      {{0.2f, 0.2f, 0.8f, 1}, {1, 1, 1, 1}},
      {{0, 0, 0, 1}, {1, 1, 1, 1}},
      {{0, 1, 1, 1}, {0, 0, 0, 1}},  // light cyan: white would read at 1.25:1
  };
  for (const Case& k : cases) EXPECT_EQ(ColorPreview::GetContrastColor(k.color), k.contrast);
}

}  // namespace
}  // namespace tumbo
