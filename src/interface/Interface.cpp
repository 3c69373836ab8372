#include "interface/Interface.h"

#include "platform/host/Assert.h"
#include "platform/settings/Settings.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiSystem.h"
#include "randomize/RandomizeController.h"
#include "ads/AdController.h"
#include "dialogs/ConsentPopup.h"
#include "rolling/MainPanel.h"
#include "randomize/RandomizePanel.h"
#include "randomize/RandomizePopup.h"
#include "randomize/RandomizeSideView.h"
#include "dialogs/TriggerExplanationPopup.h"
#include "onboarding/TutorialController.h"
#include "onboarding/TutorialOverlays.h"
#include "onboarding/TutorialPopup.h"
#include "platform/ui/Image.h"
#include "shell/CustomizableFocusRing.h"
#include "shell/InterfacePreferences.h"
#include "shell/LoadingIndicator.h"
#include "dialogs/NoConnectionPopup.h"
#include "shell/MessageBar.h"
#include "shell/Openable.h"
#include "shell/PointerRouting.h"
#include "shell/ResponsivityController.h"
#include "shell/UIController.h"

namespace tumbo {
namespace {

// The canvas at 100 %, portrait.
constexpr glm::vec2 kReferenceResolution{720.0f, 1280.0f};

SceneObject& FillerBar(SceneObject& canvas, std::string name, const UiPalette& palette) {
  SceneObject& bar = UiKit::Fill(canvas, std::move(name));
  UiKit::Panel(bar, palette.border);
  bar.SetActive(false);
  return bar;
}

}  // namespace

Interface BuildInterface(Scene& scene, const UiDesc& desc) {
  TUMBO_ASSERT(scene.Find("Canvas") == nullptr, "BuildInterface: the scene already has a \"Canvas\"");
  TUMBO_ASSERT(scene.Find("rollingArea"), "BuildInterface needs the \"rollingArea\" object first");
  UiSystem::Of(scene);
  TweenSystem::Of(scene);
  PointerRouting::Install(scene);

  // Read before the screens are built: the customization screen shows them.
  auto& preferences =
      scene.CreateObject(std::string(InterfacePreferences::kObjectName)).AddComponent<InterfacePreferences>();

  Interface out;
  SceneObject& canvas = scene.Instantiate(
      [&](SceneObject& root) {
        root.AddComponent<RectTransform>();
        auto& scaler = root.AddComponent<CanvasScaler>();
        // A larger interface is a smaller canvas on the same screen: every screen lays out in it
        // again (anchors, reflowing rows and lists) as soon as the size changes.
        // Finger-sized targets stay finger-sized: fewer of the smaller canvas's units.
        auto fitCanvas = [&scaler, &scene] {
          scaler.referenceResolution = kReferenceResolution / InterfacePreferences::ScaleOf(scene);
          UiSystem::Of(scene).SetTouchScale(1.0f / InterfacePreferences::ScaleOf(scene));
        };
        fitCanvas();
        preferences.OnChangedListener.Subscribe(scaler, fitCanvas);
        out.canvas = &root.AddComponent<Canvas>();
        root.AddComponent<CustomizableFocusRing>();

        SceneObject& slider = UiKit::Fill(root, "PanelSlider");
        for (const ScreenEntry& entry : desc.screenTable) {
          SceneObject& screen = UiKit::Fill(slider, std::string(entry.objectName));
          auto replaced = desc.screens.find(entry.screen);
          (replaced != desc.screens.end() ? replaced->second : entry.build)(screen, entry, desc.palette);
          auto* openable = screen.GetComponent<Openable>();
          TUMBO_ASSERT(openable, "the builder of screen '" + std::string(entry.objectName) + "' made no Openable panel");
          openable->wayBack = entry.wayBack;
        }
        // Covers the screens while one fades into another (reduced motion); shown only then.
        SceneObject& motionCover = UiKit::Fill(root, "MotionCover");
        UiKit::Panel(motionCover, desc.palette.screen).raycastTarget = false;
        motionCover.SetActive(false);
        SceneObject& top = FillerBar(root, "TopBorder", desc.palette);
        SceneObject& bottom = FillerBar(root, "BottomBorder", desc.palette);
        // The randomize animation covers the screens and the bars; popups stay above it.
        RandomizePanel& randomizePanel = RandomizePanel::Build(root, desc.palette);
        if (SceneObject* main = slider.FindDescendant("Main")) RandomizeSideView::Build(*main, desc.palette);
        // Undo offers and save failures above the screens, under the popups.
        MessageBar::Build(root, desc.palette);
        // Popups and the loading indicator over everything, across the whole screen.
        SceneObject& popups = UiKit::Fill(root, "PopupLayer");
        out.popupLayer = &popups;
        for (const PopupEntry& entry : desc.popupTable) {
          entry.build(popups, desc.palette);
          TUMBO_ASSERT(popups.FindDescendant(entry.name),
                       "the builder of popup '" + std::string(entry.name) + "' made no object of that name");
        }
        // The popups some controllers drive; a table without one leaves its handle empty.
        auto* noConnection = popups.GetComponentInChildren<NoConnectionPopup>(true);
        auto* triggerExplanation = popups.GetComponentInChildren<TriggerExplanationPopup>(true);
        auto* consent = popups.GetComponentInChildren<ConsentPopup>(true);
        auto* randomizeOffer = popups.GetComponentInChildren<RandomizePopup>(true);
        auto* tutorialOffer = popups.GetComponentInChildren<TutorialPopup>(true);
        auto* loading = popups.GetComponentInChildren<LoadingIndicator>(true);
        if (auto* main = slider.GetComponentInChildren<MainPanel>(true); main && desc.prompts) {
          main->randomizePopup = randomizeOffer;
          main->tutorialPopup = tutorialOffer;
          main->consentPopup = consent;
        }

        // Made inside the same build, so every component is created after all of them exist.
        SceneObject& ui = scene.CreateObject(std::string(UIController::kObjectName));
        auto& controller = ui.AddComponent<UIController>();
        controller.animationTime = desc.slideDuration >= 0.0f ? desc.slideDuration : Settings::Current().slideDuration;
        controller.screens.assign(desc.screenTable.begin(), desc.screenTable.end());
        controller.canvasScaler = &scaler;
        controller.motionCover = &motionCover.RequireComponent<Image>();
        controller.topBorder = &top.RequireComponent<RectTransform>();
        controller.bottomBorder = &bottom.RequireComponent<RectTransform>();
        if (SceneObject* hud = slider.FindDescendant("MainHud")) controller.mainHud = &hud->RequireComponent<RectTransform>();
        for (const char* name : {"Score", "ScoreCaption", "ReorderButton", "ConfigButton"})
          if (SceneObject* item = slider.FindDescendant(name)) controller.mainTopItems.emplace_back(&item->RequireComponent<RectTransform>());
        if (SceneObject* side = slider.FindDescendant("RandomizeSideView"))
          controller.mainTopPanel = &side->Children().front()->RequireComponent<RectTransform>();
        out.uiController = &controller;

        // The ads and the randomizer drive parts of the interface; the screens find them by name.
        auto& ads = scene.CreateObject(std::string(AdController::kObjectName)).AddComponent<AdController>();
        ads.noConnectionPopup = noConnection;
        ads.loadingIndicator = loading;
        auto& randomizer = scene.CreateObject(std::string(RandomizeController::kObjectName)).AddComponent<RandomizeController>();
        randomizer.randomizePanel = &randomizePanel;

        SceneObject& fit = scene.CreateObject(std::string(ResponsivityController::kObjectName));
        out.responsivity = &fit.AddComponent<ResponsivityController>();
        out.responsivity->rollingArea = scene.Find("rollingArea");

        auto& tutorial = scene.CreateObject(std::string(TutorialController::kObjectName)).AddComponent<TutorialController>();
        tutorial.consentPopup = consent;
        tutorial.triggerExplanationPopup = triggerExplanation;
        TutorialOverlays::Install(tutorial, desc.palette);
        if (tutorialOffer) tutorialOffer->tutorialController = &tutorial;
      },
      "Canvas");
  out.mainPanel = canvas.GetComponentInChildren<MainPanel>(true);
  return out;
}

}  // namespace tumbo
