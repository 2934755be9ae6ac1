#pragma once
// An animated piece of a menu screen: it moves, scales, turns, tints or fades its object
// between two values over `duration` after `delay`, with an easing curve from Tweeny, and
// plays forwards or backwards, optionally looping.
//
// Events, in the order they come:
//   - step: a loop cycle ended in the direction of play (the last cycle too);
//   - complete: playing forwards reached the end (after that cycle's step);
//   - rewind: playing backwards reached the start (after that cycle's step), or Rewind() moved
//     it back to the start from elsewhere.
// Each event calls its bound calls from data first (onComplete is the piece's "completion
// action", see hasOnComplete), then listeners added in code, in the order they were added.
// A listener may remove itself or others while the event runs; removed ones are not called.
//
// Pieces advance in the UI's late-frame pass while they play, whether or not their object is
// active, as a tweening library does: a panel hidden mid-slide still finishes its slide.
#include <array>
#include <functional>
#include <limits>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/data/event.h"
#include "engine/math/color.h"

namespace engine {

class GameObject;

enum class TweenKind {
  Move,            // local position
  AnchorPosition,  // RectTransform's anchored position (x, y of from / to)
  Scale,           // local scale
  Rotate,          // local Euler angles, degrees
  Color,           // the Graphic's colour (fromColor / toColor)
  Fade,            // a CanvasGroup's alpha, else the Graphic's alpha (fromAlpha / toAlpha)
};
enum class Ease {
  Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc, InBack, OutBack, InOutBack, InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
enum class LoopType { Restart, Yoyo };

std::span<const std::pair<std::string_view, TweenKind>> TweenKindNames();
std::span<const std::pair<std::string_view, Ease>> EaseNames();
inline auto EnumEntries(TweenKind) { return TweenKindNames(); }
inline auto EnumEntries(Ease) { return EaseNames(); }
inline auto EnumEntries(LoopType) {
  using P = std::pair<std::string_view, LoopType>;
  return std::array{P{"Restart", LoopType::Restart}, P{"Yoyo", LoopType::Yoyo}};
}

// 0..1 through the curve (back and elastic curves overshoot).
float Eased(Ease ease, float t);

class TweenPiece : public Component {
 public:
  using Listener = std::function<void()>;
  using ListenerId = int;

  TweenKind kind = TweenKind::Move;
  Ref<GameObject> target;  // its own object when not set
  glm::vec3 from{0.0f}, to{0.0f};
  Color fromColor = Color::White(), toColor = Color::White();
  float fromAlpha = 0.0f, toAlpha = 1.0f;
  bool fromCurrent = false;  // take the start value from the target when it wakes
  float duration = 1.0f;     // seconds per loop cycle
  float delay = 0.0f;        // seconds before playing forwards from the start
  Ease ease = Ease::OutQuad;
  int loops = 1;             // cycles; -1 loops forever (never completes)
  LoopType loopType = LoopType::Restart;
  bool autoPlay = true;      // play forwards at Start
  bool ignoreTimeScale = false;
  Event onComplete, onRewind, onStep;

  // ---- control ----
  // Forwards from where it is; nothing when already complete. The delay applies from the start.
  void PlayForward();
  // Backwards from where it is; nothing when already at the start.
  void PlayBackwards();
  // From the start, forwards, delay included; no rewind event.
  void Restart();
  // To the start and paused; a rewind event unless it was already there.
  void Rewind();
  // To the end and stopped; a complete event unless it was already there (or loops forever).
  void Complete();
  void Pause() { playing_ = false; }
  void Play();

  // ---- state ----
  float Duration() const { return duration; }
  bool hasOnComplete() const { return !onComplete.persistentCalls().empty(); }
  float elapsed() const { return position_; }  // seconds into the animation, delay excluded
  bool isPlaying() const { return playing_; }
  bool isBackwards() const { return backwards_; }
  bool isComplete() const;
  float TotalDuration() const;

  // ---- listeners in code ----
  ListenerId AddCompleteListener(Listener fn) { return complete_.Add(std::move(fn)); }
  void RemoveCompleteListener(ListenerId id) { complete_.Remove(id); }
  ListenerId AddRewindListener(Listener fn) { return rewind_.Add(std::move(fn)); }
  void RemoveRewindListener(ListenerId id) { rewind_.Remove(id); }
  ListenerId AddStepListener(Listener fn) { return step_.Add(std::move(fn)); }
  void RemoveStepListener(ListenerId id) { step_.Remove(id); }

  // Moves the animation on by `seconds`, firing events as it passes them (the UI calls it).
  void Advance(float seconds);
  // Puts the target at the value for the current position.
  void Apply();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Describe(TypeBuilder<TweenPiece>& t);

 private:
  struct Listeners {
    std::vector<std::pair<ListenerId, Listener>> entries;
    ListenerId next = 1;
    ListenerId Add(Listener fn);
    void Remove(ListenerId id);
  };
  void SetPlaying(bool playing);
  void Capture();
  float Fraction(float position) const;  // eased 0..1 at a position
  void Fire(const Event& bound, const Listeners& listeners);

  Listeners complete_, rewind_, step_;
  float position_ = 0.0f;
  float delayLeft_ = 0.0f;
  bool playing_ = false;
  bool backwards_ = false;
  bool captured_ = false;
};

}  // namespace engine
