// The look of a screen that is not built yet: its title, a note and the way back.

#include "platform/ui/Icon.h"
#include "platform/ui/Layout.h"
#include "screens/PlaceholderPanel.h"
#include "screens/ScreenTable.h"

namespace tumbo {

using Layout::Anchor;

// Adds the panel first, since the exit button's handler refers to it, then takes the screen value
// and the title from the table entry. The background goes on the screen object itself; the title,
// note and button become its children.
void PlaceholderPanel::Build(SceneObject& screen, const ScreenEntry& entry, const UiPalette& palette) {
  auto& panel = screen.AddComponent<PlaceholderPanel>();
  panel.screen = entry.screen;
  UiKit::Panel(screen, palette.screen);
  SceneObject& title = UiKit::Element(screen, "Title");
  Layout::Pin(title, Anchor::Top, {460, 90}, {0, 40});
  UiKit::Label(title, std::string(entry.title), 44, palette.text, FontFace::SemiBold);
  SceneObject& note = UiKit::Element(screen, "Note");
  Layout::Pin(note, Anchor::Center, {560, 120});
  UiKit::Label(note, "This screen is on its way.", 30, palette.textDim);
  SceneObject& exit = UiKit::Element(screen, "ExitButton");
  // The offset is measured inwards from the corner to the button's edges, so its centre lies 70
  // across and 85 down.
  Layout::Pin(exit, Anchor::TopLeft, {88, 88}, {26, 41});
  UiKit::IconButton(exit, "arrow_back", palette.control, palette.text).onClick.Subscribe(panel, [&panel] {
    panel.OnExitButtonClicked();
  });
}

}  // namespace tumbo
