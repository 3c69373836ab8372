// The rewarded clip's look: a dark full screen that takes every press, the circling shapes, a
// countdown at the top, a close button in the corner and a progress bar along the bottom.

#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "ads/RewardedAdView.h"
#include "shell/PopupParts.h"
#include "shell/SafeAreaScaler.h"

namespace tumbo {

using Layout::Anchor;

RewardedAdView& RewardedAdView::Build(SceneObject& layer, const UiPalette& palette) {
  SceneObject& root = UiKit::Fill(layer, "RewardedAdView");
  auto& view = root.AddComponent<RewardedAdView>();
  UiKit::Panel(root, {0.02f, 0.02f, 0.04f, 1.0f}).raycastTarget = true;
  root.AddComponent<PreventClickThrough>();

  SceneObject& stage = UiKit::Fill(root, "Clip");
  for (int i = 0; i < 6; ++i) {
    SceneObject& shape = UiKit::Element(stage, "Shape" + std::to_string(i));
    Layout::Pin(shape, Anchor::Center, {120, 120});
    UiKit::Panel(shape, palette.accent, 26);
    view.shapes.emplace_back(&shape);
  }

  // The clip fills the screen; its words and controls stay inside the safe area (clear of a
  // notch and a home indicator).
  SceneObject& safe = UiKit::Fill(root, "SafeArea");
  safe.AddComponent<SafeAreaScaler>();

  SceneObject& sponsor = UiKit::Element(safe, "AdLabel");
  Layout::Pin(sponsor, Anchor::TopLeft, {200, 56}, {32, 40});
  UiKit::Panel(sponsor, {1, 1, 1, 0.16f}, 12);
  SceneObject& sponsorText = UiKit::Fill(sponsor, "Label");
  UiKit::Label(sponsorText, "Ad", 28, palette.text, FontFace::SemiBold);

  SceneObject& count = UiKit::Element(safe, "CountdownText");
  Layout::Edge(count, Layout::Side::Top, 70, {130, 130}).anchoredPosition.y = -120;
  view.countdown = &UiKit::Label(count, "Reward in 5", 44, palette.text, FontFace::SemiBold);
  view.countdown->minFontSize = 30;
  SceneObject& line = UiKit::Element(safe, "CaptionText");
  Layout::Edge(line, Layout::Side::Bottom, 60, {40, 40}).anchoredPosition.y = 150;
  view.caption = &UiKit::Label(line, "A short video", 30, palette.textDim);

  SceneObject& close = UiKit::Element(safe, "AdCloseButton");
  Layout::Pin(close, Anchor::TopRight, {88, 88}, {24, 24});
  UiKit::IconButton(close, "close", {1, 1, 1, 0.16f}, palette.text).onClick.Subscribe(view, [&view] {
    view.OnCloseClicked();
  });

  SceneObject& track = UiKit::Element(safe, "ProgressTrack");
  Layout::Edge(track, Layout::Side::Bottom, 10);
  UiKit::Panel(track, {1, 1, 1, 0.12f});
  SceneObject& bar = UiKit::Fill(track, "ProgressBar");
  UiKit::RectOf(bar).pivot = {0.0f, 0.5f};
  UiKit::Panel(bar, palette.accent);
  view.progress = &bar;

  root.SetActive(false);
  return view;
}

}  // namespace tumbo
