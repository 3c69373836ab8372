// The randomize animation's look: the grey panel over the whole canvas, confetti rising from the
// lower half, the two lines of text, the progress bar, and the overlay that fades the content.

#include "platform/ui/Icon.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/Text.h"
#include "randomize/RandomizePanel.h"

namespace tumbo {

using Layout::Anchor;

namespace {

constexpr glm::vec4 kPanelGrey{0.223f, 0.223f, 0.223f, 1.0f};

}  // namespace

RandomizePanel& RandomizePanel::Build(SceneObject& canvas, const UiPalette& palette) {
  SceneObject& root = UiKit::Fill(canvas, "RandomizePanel");
  UiKit::Panel(root, kPanelGrey).raycastTarget = true;  // takes every press while shown
  auto& panel = root.AddComponent<RandomizePanel>();

  SceneObject& content = UiKit::Fill(root, "Content");
  panel.content = &content;

  SceneObject& sparks = UiKit::Element(content, "Particles");
  Layout::Fill(sparks, {.left = 20, .right = 20, .top = 500, .bottom = 80});
  auto& emitter = sparks.AddComponent<ParticleEmitter>();
  emitter.rate = 70.0f;
  emitter.lifetime = {1.4f, 2.6f};
  emitter.speed = {160.0f, 520.0f};
  emitter.directionDegrees = 90.0f;
  emitter.spreadDegrees = 80.0f;
  emitter.gravity = {0.0f, -260.0f};
  emitter.size = {10.0f, 26.0f};
  emitter.colors = {{1.0f, 0.69f, 0.13f, 1.0f}, {0.027f, 0.675f, 0.812f, 1.0f}, {0.49f, 0.773f, 0.047f, 1.0f},
                    {0.506f, 0.035f, 0.89f, 1.0f}, {0.95f, 0.3f, 0.45f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
  panel.particle = &emitter;

  SceneObject& glyph = UiKit::Element(content, "Icon");
  Layout::Pin(glyph, Anchor::Center, {140, 140}, {0, 190});
  auto& icon = glyph.AddComponent<Icon>();
  icon.SetIcon("auto_awesome");
  icon.color = palette.accent;

  // The confetti flies behind the words (it comes first among the content's children); a halo
  // in the panel's grey keeps each flake clear of the letters' edges, so the words stay whole.
  SceneObject& title = UiKit::Element(content, "Title");
  Layout::Across(title, 80, 60, 40);
  Text& titleText = UiKit::Label(title, "A new look", 52, palette.text, FontFace::SemiBold);
  titleText.minFontSize = 36;
  titleText.haloColor = kPanelGrey;
  titleText.haloWidth = 10.0f;
  SceneObject& line = UiKit::Element(content, "Message");
  Layout::Across(line, 90, -30, 60);
  Text& lineText = UiKit::Label(line, "New colours for the dice, the floor and the buttons", 30, palette.textDim);
  lineText.minFontSize = 22;
  lineText.haloColor = kPanelGrey;
  lineText.haloWidth = 7.0f;

  SceneObject& track = UiKit::Element(content, "ProgressTrack");
  Layout::Across(track, 12, -130, 130);
  UiKit::Panel(track, {1, 1, 1, 0.14f});
  SceneObject& bar = UiKit::Fill(track, "ProgressBar");
  UiKit::RectOf(bar).pivot = {0.0f, 0.5f};
  UiKit::Panel(bar, palette.accent);  // square ends: rounded corners would squeeze with the scale
  panel.progressBar = &bar;

  SceneObject& cover = UiKit::Fill(root, "Overlay");
  Image& coverImage = UiKit::Panel(cover, {kPanelGrey.r, kPanelGrey.g, kPanelGrey.b, 0.0f});
  coverImage.raycastTarget = false;
  panel.overlay = &coverImage;
  return panel;
}

}  // namespace tumbo
