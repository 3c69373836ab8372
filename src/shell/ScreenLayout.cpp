/*
 * Builds the parts that screens have in common. Header fills the top strip, and Body puts a
 * clipped scroll view into the space below it, whose page height is worked out again when the view
 * changes size.
 */
#include "shell/ScreenLayout.h"

#include <algorithm>

#include "platform/ui/Layout.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "shell/ScreenTable.h"
#include "shell/Openable.h"

namespace tumbo::ScreenLayout {

using Layout::Anchor;

Button& Header(SceneObject& screen, Openable& owner, const ScreenEntry& entry, const UiPalette& palette,
               std::function<void()> onExit) {
  UiKit::Panel(screen, palette.screen);
  SceneObject& title = UiKit::Element(screen, "Title");
  // Between the corner buttons (460 wide at 100 %), smaller type before it would not fit.
  Layout::Edge(title, Layout::Side::Top, 90, {130, 130}).anchoredPosition.y = -40;
  UiKit::Label(title, std::string(entry.title), 44, palette.text, FontFace::SemiBold).minFontSize = 30;
  SceneObject& exit = UiKit::Element(screen, "ExitButton");
  // Inset 41 plus size 88 ends at 129, just inside kHeaderHeight, and 26 plus 88 ends at 114,
  // clear of the title's side inset of 130.
  Layout::Pin(exit, Anchor::TopLeft, {88, 88}, {26, 41});
  Button& back = UiKit::IconButton(exit, "arrow_back", palette.control, palette.text);
  back.onClick.Subscribe(owner, std::move(onExit));
  owner.backButton = &back;
  return back;
}

SceneObject& Body(SceneObject& screen, std::function<float(float width)> minHeight) {
  SceneObject& body = UiKit::Element(screen, "Body");
  Layout::Fill(body, {.top = kHeaderHeight});
  body.AddComponent<RectMask>();
  UiKit::Panel(body, {0, 0, 0, 0}).raycastTarget = true;  // drags between the controls scroll too
  SceneObject& page = UiKit::Element(body, "Page");
  // The height of 0 is a placeholder that the resize callback below replaces.
  RectTransform& pageRect = Layout::Edge(page, Layout::Side::Top, 0);
  body.AddComponent<ScrollRect>().content = &pageRect;
  Layout::OnResize(body, [&pageRect, minHeight = std::move(minHeight)](glm::vec2 size) {
    // With a minimum of 900, a view 700 high gets a page of 900 and scrolls by 200, while a view
    // 1000 high gets 1000 and has nothing to scroll.
    pageRect.sizeDelta.y = std::max(size.y, minHeight(size.x));
  });
  return page;
}

void Caption(SceneObject& parent, std::string name, std::string text, float top, const UiPalette& palette) {
  SceneObject& label = UiKit::Element(parent, std::move(name));
  Layout::Pin(label, Anchor::TopLeft, {600, 56}, {40, top});
  UiKit::Label(label, std::move(text), 32, palette.text, FontFace::SemiBold, TextAlign::MiddleLeft);
}

}  // namespace tumbo::ScreenLayout
