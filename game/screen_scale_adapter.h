#pragma once
// Fitting the interface to screens other than the 1280 × 720 it was laid out for: the adapter
// measures the screen once per scene (landscape, whichever way the device is held) and each
// `UiScaleFitter` scales its object by the ratio.
#include "engine/core/component.h"

namespace engine {
class Runtime;
}

namespace game {

struct ScreenScaleAdapter {
  static inline float fullscreenWidth = 1280.0f, fullscreenHeight = 720.0f, uiScaleHeight = 720.0f;
  static inline float width = 1280.0f, height = 720.0f;
  static inline float scaleX = 1.0f, scaleY = 1.0f, uiScale = 1.0f, adjustScaleX = 1.0f, adjustScaleY = 1.0f;

  // From the UI's screen size.
  static void Init(engine::Runtime& runtime);
  static void Init(float screenWidth, float screenHeight);
  static bool IsStandardScreen() { return width == fullscreenWidth && height == fullscreenHeight; }
};

class UiScaleFitter : public engine::Component {
 public:
  bool openAdaptor = false;
  bool adjustPos = false;
  void Start() override;
  static void Describe(engine::TypeBuilder<UiScaleFitter>& t);
};

}  // namespace game
