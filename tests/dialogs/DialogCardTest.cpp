// The dialog card: its parts lie top to bottom inside the box without overlapping, whatever the
// mix of icon, message and buttons; misuse is refused with a message.

#include <gtest/gtest.h>

#include "dialogs/DialogCard.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/Popup.h"
#include "support/AppTestScene.h"
#include "support/CatchAsserts.h"

namespace tumbo {
namespace {

using testing::AppTestScene;

// Canvas coordinates are common to all parts, so rectangles under different parents can be
// compared directly.
UiRect Bounds(SceneObject& o) { return o.RequireComponent<RectTransform>().CanvasBounds(); }
/// `inner` lies inside `outer` (canvas units, a hair of rounding allowed).
bool Inside(const UiRect& inner, const UiRect& outer) {
  // Widens `outer` on all four sides, so parts that touch the edge count as inside.
  constexpr float e = 0.01f;
  return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.Max().x <= outer.Max().x + e &&
         inner.Max().y <= outer.Max().y + e;
}

TEST(DialogCard, PartsLieTopToBottomInsideTheBox) {
  struct Case {
    const char* what;
    DialogCardDesc desc;
  };
  // Between them the cases cover a row and a stack of buttons, a single button, a missing message
  // and an icon, each with its own box size.
  const Case cases[] = {
      {"two side by side",
       {.name = "A", .size = {600, 420}, .title = "T", .message = "M", .buttons = {{"No", "No"}, {"Yes", "Yes", UiColor::PRIMARY}}}},
      {"one button, a tall message",
       {.name = "B", .size = {640, 960}, .title = "T", .message = "M", .messageHeight = 660, .buttons = {{"Ok", "OK"}}}},
      {"stacked, no message",
       {.name = "C", .size = {640, 1000}, .title = "T", .buttons = {{"Up", "Up"}, {"Down", "Down"}}, .stacked = true}},
      {"icon above the title",
       {.name = "D", .size = {620, 540}, .icon = "auto_awesome", .title = "T", .message = "M", .messageHeight = 90,
        .buttons = {{"No", "No"}, {"Yes", "Yes"}}}},
  };
  AppTestScene s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogCard card = DialogCard::Build(*s.app.ui.popupLayer, c.desc, UiPalette::Default());
    card.popup->Initialize();
    card.popup->Open();
    // Gives the opening animation time to end, so the rectangles are measured at rest.
    s.Frames(0.6f);
    const UiRect box = Bounds(*card.popup->dialog.Get());
    EXPECT_FLOAT_EQ(box.width, c.desc.size.x);
    EXPECT_FLOAT_EQ(box.height, c.desc.size.y);
    // Canvas y grows upwards, so the top edge is the largest y.
    const float top = box.Max().y;

    float lowest = top;  // the bottom edge of the last part placed, going down
    // Each call compares a part with the one before it, so the calls must go from top to bottom.
    // If the title spans y 190 down to 150, `lowest` becomes 150 and the message may not start
    // above 150.01.
    auto below = [&](SceneObject& part, const char* name) {
      UiRect r = Bounds(part);
      EXPECT_TRUE(Inside(r, box)) << name;
      EXPECT_LE(r.Max().y, lowest + 0.01f) << name << " overlaps the part above it";
      lowest = r.y;
    };
    if (!c.desc.icon.empty()) below(*card.content->FindDescendant("Icon"), "icon");
    below(card.title->Object(), "title");
    EXPECT_EQ(card.title->text, "T");
    // A card without message text has a null `message`, and one with text must have the object.
    ASSERT_EQ(card.message != nullptr, !c.desc.message.empty());
    if (card.message) below(card.message->Object(), "message");
    // bodyTop is the distance from the box's top down to the free band. With the top at 420 and a
    // bodyTop of 200 the band starts at 220, and no text may reach below that.
    EXPECT_GE(lowest, top - card.bodyTop) << "the band starts below the texts";

    // bodyBottom is measured the other way, from the bottom edge upwards; the buttons lie under
    // this line.
    const float bandBottom = box.y + card.bodyBottom;
    EXPECT_LT(bandBottom, top - card.bodyTop) << "the band has room";
    for (std::size_t i = 0; i < c.desc.buttons.size(); ++i) {
      // The buttons keep the order of the description, so index i means the same one in both.
      ASSERT_NE(card.buttons[i], nullptr);
      UiRect r = Bounds(card.buttons[i]->Object());
      EXPECT_EQ(card.buttons[i]->Object().Name(), c.desc.buttons[i].name);
      EXPECT_TRUE(Inside(r, box)) << c.desc.buttons[i].name;
      EXPECT_LE(r.Max().y, bandBottom + 0.01f) << c.desc.buttons[i].name << " reaches into the band";
    }
    // Only a pair has an order to check: top to bottom when stacked, left to right otherwise.
    if (c.desc.buttons.size() == 2) {
      UiRect first = Bounds(card.buttons[0]->Object()), second = Bounds(card.buttons[1]->Object());
      if (c.desc.stacked)
        EXPECT_GE(first.y, second.Max().y) << "the first on top";
      else
        EXPECT_LE(first.Max().x, second.x) << "the first on the left";
    }
    // The card is closed and its animation waited out before the next case opens one on the same
    // layer.
    card.popup->Close();
    s.Frames(0.6f);
  }
}

TEST(DialogCard, AClickReachesItsHandlerAndMisuseIsRefused) {
  AppTestScene s;
  DialogCard card = DialogCard::Build(*s.app.ui.popupLayer,
                                      {.name = "Ask", .title = "T", .buttons = {{"No", "No"}, {"Yes", "Yes"}}},
                                      UiPalette::Default());
  int yes = 0;
  // Index 1 is the second button, "Yes".
  card.OnClick(1, *card.popup, [&yes] { ++yes; });
  card.popup->Initialize();
  card.popup->Open();
  s.Frames(0.6f);
  ASSERT_TRUE(s.driver.Tap("Ask/Dialog/Content/Yes"));
  EXPECT_EQ(yes, 1);

  // With two buttons, index 2 is the first one out of range. The message is made of the failed
  // condition, a colon and the explanation.
  EXPECT_EQ(testing::AssertMessageOf([&] { card.OnClick(2, *card.popup, [] {}); }),
            "index < buttons.size() && buttons[index]: the dialog card has no button 2");
  EXPECT_EQ(testing::AssertMessageOf([&] {
              // Three buttons are refused while the card is being built, and the message names the
              // card and its count.
              DialogCard::Build(*s.app.ui.popupLayer,
                                {.name = "Crowded", .title = "T", .buttons = {{"A", "A"}, {"B", "B"}, {"C", "C"}}},
                                UiPalette::Default());
            }),
            "desc.buttons.size() <= 2: the dialog card 'Crowded' has 3 buttons; it holds at most two");
}

}  // namespace
}  // namespace tumbo
