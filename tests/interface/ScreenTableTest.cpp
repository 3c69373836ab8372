// The recipe of docs/architecture.md followed once: a screen and a popup added to the app through
// the two tables alone, and everything else about them (slot, name, title, way back, place in the
// popup layer) taken from their rows.

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/DialogCard.h"
#include "interface/Interface.h"
#include "platform/ui/Text.h"
#include "shell/Openable.h"
#include "shell/Popup.h"
#include "shell/ScreenLayout.h"
#include "shell/UIController.h"
#include "support/AppTestScene.h"
#include "support/CatchAsserts.h"

namespace tumbo {
namespace {

using testing::AppTestScene;

// The tests copy the app's screen and popup tables, append one row to each and start the app with
// the result. The rows carry build functions, which create the panel and the dialog when the
// interface is built; the tests then open both and compare what they see with the row's values.
// The last test leaves the additions out and checks the app's own table, where this screen value
// has no row.
constexpr auto kNotes = static_cast<UiScreen>(100);

/// The new screen's panel: what a feature folder would add as its own files.
class NotesPanel final : public Openable {
 public:
  // The lambda captures the component itself and not the local name, so the back button still
  // works after Build has returned. GoBack takes its target from the row, as the first test shows.
  static void Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette) {
    auto& panel = screen.AddComponent<NotesPanel>();
    ScreenLayout::Header(screen, panel, entry, palette, [&panel] { panel.GoBack(); });
  }
  [[nodiscard]] UiScreen GetUiScreen() const override { return kNotes; }
  // Counts the calls so that a test can tell one opening from two.
  void OnOpening() override { ++openings; }
  int openings = 0;

 private:
  // The constructor is private; the friendship lets SceneObject create the panel in AddComponent.
  friend class ::tumbo::SceneObject;
  NotesPanel() = default;
};

struct WithNotes {
  WithNotes() {
    screens.assign(AllScreens().begin(), AllScreens().end());
    // Slot 3 and the way back to Customization are the values the first test looks for.
    screens.push_back({kNotes, "Notes", "NotesScreen", 3, "Notes", UiScreen::Customization, NotesPanel::Build});
    popups.assign(AllPopups().begin(), AllPopups().end());
    popups.push_back({"NotePopup", [](SceneObject& layer, const UiPalette& palette) {
                        DialogCard card = DialogCard::Build(layer,
                                                            {.name = "NotePopup",
                                                             .title = "Note",
                                                             .message = "A note",
                                                             .buttons = {{"OkButton", "OK", UiColor::PRIMARY}}},
                                                            palette);
                        // Index 0 is the card's only button. The popup pointer is copied into the
                        // lambda because card is a local that ends with this function.
                        card.OnClick(0, *card.popup, [popup = card.popup] { popup->Close(); });
                      }});
  }
  AppSceneOptions Options() const {
    AppSceneOptions options = testing::WithoutPrompts();
    options.interface.screenTable = screens;
    options.interface.popupTable = popups;
    return options;
  }
  std::vector<ScreenEntry> screens;
  std::vector<PopupEntry> popups;
};

TEST(ScreenTable, AScreenIsOneRowPlusItsPanel) {
  WithNotes tables;
  AppTestScene s({}, tables.Options());
  UIController& ui = *s.app.ui.uiController;
  // The distance between neighbouring slots: one screen width of 720 units plus the gap.
  const float pitch = 720.0f + UIController::kScreenGap;

  // Its slot, from its row.
  EXPECT_FLOAT_EQ(ui.SliderPosition(kNotes), -pitch * 3);
  SceneObject& notes = s.scene.Require("NotesScreen");
  // The screen lies three pitches to the right and the slider moves three to the left, so the two
  // cancel out and the open screen fills the view.
  EXPECT_FLOAT_EQ(notes.RequireComponent<RectTransform>().anchoredPosition.x, pitch * 3);
  EXPECT_FALSE(notes.ActiveSelf());

  // Opening it reports its name, shows its title; its back button goes where its row says.
  s.env.analytics->Clear();
  ui.SwitchPanel(UiScreen::Main, kNotes, true, nullptr);
  s.Frames(0.1f);
  EXPECT_EQ(ui.CurrentScreen(), kNotes);
  EXPECT_EQ(notes.RequireComponent<NotesPanel>().openings, 1);
  // A fatal check, because the next line reads the first event.
  ASSERT_EQ(s.env.analytics->Names(), std::vector<std::string>{"ui_screen_opened"});
  EXPECT_EQ(std::get<std::string>(s.env.analytics->Events()[0].params.at(0).value), "Notes");
  EXPECT_EQ(*s.driver.TextOf("NotesScreen/Title"), "Notes");
  ASSERT_TRUE(s.driver.Tap("NotesScreen/ExitButton"));
  s.Frames(0.6f);
  // The screen was opened from Main, yet back leads to Customization: the row decides, not the
  // path taken.
  EXPECT_EQ(ui.CurrentScreen(), UiScreen::Customization);
  EXPECT_FALSE(notes.ActiveSelf());
}

TEST(ScreenTable, APopupIsOneRowPlusItsContent) {
  WithNotes tables;
  AppTestScene s({}, tables.Options());
  SceneObject& layer = *s.app.ui.popupLayer;
  SceneObject* note = layer.FindDescendant("NotePopup");
  ASSERT_NE(note, nullptr);
  // Gives the index among the layer's direct children, or their number if the name is not there.
  // An app popup that was not built thus gets the highest value and fails the comparison below.
  auto place = [&layer](std::string_view name) {
    const auto& children = layer.Children();
    for (std::size_t i = 0; i < children.size(); ++i)
      if (children[i]->Name() == name) return i;
    return children.size();
  };
  for (const PopupEntry& e : AllPopups())
    EXPECT_LT(place(e.name), place("NotePopup")) << "a later row lies over " << e.name;
  EXPECT_FALSE(note->ActiveSelf()) << "built closed";

  Popup& popup = note->RequireComponent<Popup>();
  // Initialize comes before Open, the same order the other popup walks in these tests use.
  popup.Initialize();
  popup.Open();
  s.Frames(0.6f);
  EXPECT_TRUE(popup.TakesInput());
  // Must be fatal: the message of the next check dereferences this pointer.
  ASSERT_NE(s.app.ui.uiController->ModalPopup(), nullptr);
  EXPECT_EQ(s.app.ui.uiController->ModalPopup(), &popup) << s.app.ui.uiController->ModalPopup()->Object().Name();
  EXPECT_EQ(*s.driver.TextOf("NotePopup/Dialog/Content/Message"), "A note");
  ASSERT_TRUE(s.driver.Tap("NotePopup/Dialog/Content/OkButton"));
  s.Frames(0.6f);
  EXPECT_FALSE(popup.IsOpened());
}

TEST(ScreenTable, EveryAppRowHasItsOwnScreenObjectAndName) {
  std::vector<std::string> names, objects;
  for (const ScreenEntry& e : AllScreens()) {
    EXPECT_EQ(UiScreenName(e.screen), e.name);
    // Compares addresses, so ScreenInfo has to return the table's own row and not an equal copy.
    EXPECT_EQ(&ScreenInfo(e.screen), &e);
    // Only earlier rows are in the lists at this point, so a row is never compared with itself and
    // each pair is compared once.
    for (const std::string& n : names) EXPECT_NE(n, e.name);
    for (const std::string& o : objects) EXPECT_NE(o, e.objectName);
    names.emplace_back(e.name);
    objects.emplace_back(e.objectName);
  }
  // The name lookup answers an unknown screen with an empty string, while ScreenInfo below treats
  // it as an error and asserts.
  EXPECT_EQ(UiScreenName(kNotes), "");
  EXPECT_EQ(testing::AssertMessageOf([] { (void)ScreenInfo(kNotes); }),
            "ScreenInfo: no screen table row for UiScreen 100");
}

}  // namespace
}  // namespace tumbo
