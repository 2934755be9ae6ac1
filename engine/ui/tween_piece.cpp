/*
 * Runs a value from a start to an end over time and writes it into a transform, graphic or canvas
 * group. The control methods share a few fields: position_ (seconds without the delay), the
 * direction, the playing flag and the delay left. Advance moves position_ while playing, Apply
 * turns it into a value through Fraction and Eased, and the events fire after that, so listeners
 * find the target already moved. The start value must be captured before the first write, which is
 * why Apply calls Capture.
 */
#include "engine/ui/tween_piece.h"

#include <tweeny/tweeny.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/math/rotation.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_subsystem.h"

namespace engine {
namespace {

using P = std::pair<std::string_view, Ease>;
// A new Ease needs its enumerator, a row here and a case in Eased.
constexpr std::array kEaseNames{
    P{"Linear", Ease::Linear},       P{"InSine", Ease::InSine},         P{"OutSine", Ease::OutSine},
    P{"InOutSine", Ease::InOutSine}, P{"InQuad", Ease::InQuad},         P{"OutQuad", Ease::OutQuad},
    P{"InOutQuad", Ease::InOutQuad}, P{"InCubic", Ease::InCubic},       P{"OutCubic", Ease::OutCubic},
    P{"InOutCubic", Ease::InOutCubic}, P{"InQuart", Ease::InQuart},     P{"OutQuart", Ease::OutQuart},
    P{"InOutQuart", Ease::InOutQuart}, P{"InQuint", Ease::InQuint},     P{"OutQuint", Ease::OutQuint},
    P{"InOutQuint", Ease::InOutQuint}, P{"InExpo", Ease::InExpo},       P{"OutExpo", Ease::OutExpo},
    P{"InOutExpo", Ease::InOutExpo}, P{"InCirc", Ease::InCirc},         P{"OutCirc", Ease::OutCirc},
    P{"InOutCirc", Ease::InOutCirc}, P{"InBack", Ease::InBack},         P{"OutBack", Ease::OutBack},
    P{"InOutBack", Ease::InOutBack}, P{"InElastic", Ease::InElastic},   P{"OutElastic", Ease::OutElastic},
    P{"InOutElastic", Ease::InOutElastic}, P{"InBounce", Ease::InBounce}, P{"OutBounce", Ease::OutBounce},
    P{"InOutBounce", Ease::InOutBounce},
};

using K = std::pair<std::string_view, TweenKind>;
// A new TweenKind needs a row here and a branch in both Apply and Capture.
constexpr std::array kKindNames{K{"Move", TweenKind::Move},     K{"AnchorPosition", TweenKind::AnchorPosition},
                                K{"Scale", TweenKind::Scale},   K{"Rotate", TweenKind::Rotate},
                                K{"Color", TweenKind::Color},   K{"Fade", TweenKind::Fade}};

constexpr float kInfinite = std::numeric_limits<float>::infinity();
// Boundaries closer than this to the position count as reached (float steps of frame times).
constexpr float kEpsilon = 1e-5f;

}  // namespace

// Views an array with static storage, so callers may keep the span.
std::span<const std::pair<std::string_view, TweenKind>> TweenKindNames() { return kKindNames; }
std::span<const std::pair<std::string_view, Ease>> EaseNames() { return kEaseNames; }

float Eased(Ease ease, float t) {
  using E = tweeny::easing;
  // Tweeny's run returns the type of these two, so ints would lose the fraction.
  const float a = 0.0f, b = 1.0f;
  switch (ease) {
    case Ease::Linear: return E::linear.run(t, a, b);
    case Ease::InSine: return E::sinusoidalIn.run(t, a, b);
    case Ease::OutSine: return E::sinusoidalOut.run(t, a, b);
    case Ease::InOutSine: return E::sinusoidalInOut.run(t, a, b);
    case Ease::InQuad: return E::quadraticIn.run(t, a, b);
    case Ease::OutQuad: return E::quadraticOut.run(t, a, b);
    case Ease::InOutQuad: return E::quadraticInOut.run(t, a, b);
    case Ease::InCubic: return E::cubicIn.run(t, a, b);
    case Ease::OutCubic: return E::cubicOut.run(t, a, b);
    case Ease::InOutCubic: return E::cubicInOut.run(t, a, b);
    case Ease::InQuart: return E::quarticIn.run(t, a, b);
    case Ease::OutQuart: return E::quarticOut.run(t, a, b);
    case Ease::InOutQuart: return E::quarticInOut.run(t, a, b);
    case Ease::InQuint: return E::quinticIn.run(t, a, b);
    case Ease::OutQuint: return E::quinticOut.run(t, a, b);
    case Ease::InOutQuint: return E::quinticInOut.run(t, a, b);
    case Ease::InExpo: return E::exponentialIn.run(t, a, b);
    case Ease::OutExpo: return E::exponentialOut.run(t, a, b);
    case Ease::InOutExpo: return E::exponentialInOut.run(t, a, b);
    case Ease::InCirc: return E::circularIn.run(t, a, b);
    case Ease::OutCirc: return E::circularOut.run(t, a, b);
    case Ease::InOutCirc: return E::circularInOut.run(t, a, b);
    case Ease::InBack: return E::backIn.run(t, a, b);
    case Ease::OutBack: return E::backOut.run(t, a, b);
    case Ease::InOutBack: return E::backInOut.run(t, a, b);
    case Ease::InElastic: return E::elasticIn.run(t, a, b);
    case Ease::OutElastic: return E::elasticOut.run(t, a, b);
    case Ease::InOutElastic: return E::elasticInOut.run(t, a, b);
    case Ease::InBounce: return E::bounceIn.run(t, a, b);
    case Ease::OutBounce: return E::bounceOut.run(t, a, b);
    case Ease::InOutBounce: return E::bounceInOut.run(t, a, b);
  }
  // Reached only for a value outside the enum, which then plays as linear.
  return t;
}

// ---- listeners ----------------------------------------------------------------------------------

TweenPiece::ListenerId TweenPiece::Listeners::Add(Listener fn) {
  // Ids count up and are not reused, so an old id cannot match a later listener.
  entries.emplace_back(next, std::move(fn));
  return next++;
}

void TweenPiece::Listeners::Remove(ListenerId id) {
  std::erase_if(entries, [id](const auto& e) { return e.first == id; });
}

void TweenPiece::Fire(const Event& bound, const Listeners& listeners) {
  bound.Invoke();
  // The ids are taken after the bound calls and before the first listener: a listener added by a
  // bound call still runs now, one added by another listener waits for the next event. Each is
  // looked up again by id, because a listener may change entries and so invalidate an iterator.
  std::vector<ListenerId> ids;
  for (const auto& e : listeners.entries) ids.push_back(e.first);
  for (ListenerId id : ids) {
    auto it = std::find_if(listeners.entries.begin(), listeners.entries.end(), [id](const auto& e) { return e.first == id; });
    if (it == listeners.entries.end()) continue;  // removed by an earlier listener
    const Listener fn = it->second;  // a copy: the listener may remove itself
    fn();
  }
}

// ---- timing -------------------------------------------------------------------------------------

float TweenPiece::TotalDuration() const { return loops < 0 ? kInfinite : std::max(duration, 0.0f) * static_cast<float>(std::max(loops, 1)); }

// Three loops of 0.5 s are complete at 1.5 s, and loops = 0 counts as one cycle.
bool TweenPiece::isComplete() const { return loops >= 0 && position_ >= TotalDuration(); }

void TweenPiece::SetPlaying(bool playing) {
  playing_ = playing;
  // Only starting registers with the UI; stopping just clears the flag, which Advance checks.
  if (playing) UiSubsystem::Of(runtime()).Track(this);
}

void TweenPiece::PlayForward() {
  if (isComplete()) return;
  // Starting from position 0 arms the whole delay. Calling this again while the delay runs leaves
  // the countdown alone, but after Pause it starts over; Play continues with what was left.
  if (position_ <= 0.0f && (!playing_ || backwards_)) delayLeft_ = delay;
  backwards_ = false;
  SetPlaying(true);
  // Shows the start value during the delay already.
  Apply();
}

void TweenPiece::PlayBackwards() {
  if (position_ <= 0.0f) return;
  backwards_ = true;
  // Complete may have left part of a delay behind; without this, turning forwards again midway
  // would wait for it.
  delayLeft_ = 0.0f;
  SetPlaying(true);
}

// Works from the end too, where PlayForward does nothing. A captured start value is kept, so the
// second run begins where the first did.
void TweenPiece::Restart() {
  position_ = 0.0f;
  delayLeft_ = delay;
  backwards_ = false;
  SetPlaying(true);
  Apply();
}

void TweenPiece::Rewind() {
  // Noted before the reset, since the event depends on where the piece was.
  const bool away = position_ > 0.0f;
  position_ = 0.0f;
  delayLeft_ = 0.0f;
  backwards_ = false;
  playing_ = false;
  Apply();
  if (away) Fire(onRewind, rewind_);
}

void TweenPiece::Complete() {
  if (loops < 0 || isComplete()) return;
  // Jumps to the end without step events for the cycles skipped.
  position_ = TotalDuration();
  playing_ = false;
  Apply();
  Fire(onComplete, complete_);
}

void TweenPiece::Play() {
  // Continues in the last direction with delayLeft_ untouched; does nothing when that direction
  // has no way left to go.
  if (backwards_ ? position_ > 0.0f : !isComplete()) SetPlaying(true);
}

// Uses up the delay, moves, applies the value, then fires step before complete or rewind. A
// listener may pause, rewind or restart the piece, so playing_ and position_ are read afresh after
// the events.
void TweenPiece::Advance(float dt) {
  if (!playing_ || dt <= 0.0f) return;
  const float cycle = std::max(duration, 0.0f);
  const float total = TotalDuration();
  if (!backwards_) {
    if (delayLeft_ > 0.0f) {
      // What is left of the frame goes into the animation: 0.1 s with 0.04 s of delay left moves
      // position_ by 0.06.
      const float used = std::min(dt, delayLeft_);
      delayLeft_ -= used;
      dt -= used;
      if (dt <= 0.0f && cycle > 0.0f) return;
    }
    const float old = position_;
    position_ = cycle > 0.0f ? std::min(old + dt, total) : total;
    // Rounding must not cost another frame: 0.999995 of a total of 1 becomes 1.
    if (position_ >= total - kEpsilon) position_ = total;
    Apply();
    // Every cycle end passed, in order; a cycle of no length ends at once.
    if (cycle > 0.0f) {
      // k numbers the next cycle end after old: with a cycle of 1, going from 0.5 to 2.2 fires at
      // 1 and 2. The epsilon inside floor keeps a start at 0.999999 from firing end 1 a second
      // time.
      for (float k = std::floor(old / cycle + kEpsilon) + 1.0f; k * cycle <= position_ + kEpsilon && playing_; k += 1.0f)
        Fire(onStep, step_);
    } else if (playing_) {
      Fire(onStep, step_);
    }
    if (playing_ && position_ >= total) {
      // Cleared before the event, so that a listener calling Restart is not stopped again
      // afterwards.
      playing_ = false;
      Fire(onComplete, complete_);
    }
    return;
  }
  const float old = position_;
  position_ = std::max(old - dt, 0.0f);
  if (position_ <= kEpsilon) position_ = 0.0f;
  Apply();
  if (cycle > 0.0f) {
    // The forward loop mirrored: from 2.2 down to 0.5 with a cycle of 1 it fires at 2 and 1.
    // Boundary 0 counts as well, as the end of the first cycle played backwards.
    for (float k = std::ceil(old / cycle - kEpsilon) - 1.0f; k >= 0.0f && k * cycle >= position_ - kEpsilon && playing_; k -= 1.0f)
      Fire(onStep, step_);
  } else if (playing_) {
    Fire(onStep, step_);
  }
  if (playing_ && position_ <= 0.0f) {
    playing_ = false;
    // Turned forwards again, so a later Play can run; facing backwards at the start it would do
    // nothing.
    backwards_ = false;
    Fire(onRewind, rewind_);
  }
}

float TweenPiece::Fraction(float position) const {
  const float cycle = std::max(duration, 0.0f);
  if (cycle <= 0.0f) return position > 0.0f ? Eased(ease, 1.0f) : Eased(ease, 0.0f);
  float index = std::floor(position / cycle);
  float t = position / cycle - index;
  if (position >= TotalDuration()) {  // the very end: the last cycle's end, not the next one's start
    index = static_cast<float>(std::max(loops, 1) - 1);
    t = 1.0f;
  }
  // Odd cycles run in reverse. With duration 1 and two loops, position 1.25 has index 1 and t
  // 0.25, which becomes 0.75. At position 2 the index is held at 1 and t turns from 1 to 0, so the
  // piece ends on its start value.
  if (loopType == LoopType::Yoyo && std::fmod(index, 2.0f) == 1.0f) t = 1.0f - t;
  // Only the input is clamped; the curve's result may still overshoot.
  return Eased(ease, std::clamp(t, 0.0f, 1.0f));
}

// ---- values -------------------------------------------------------------------------------------

void TweenPiece::Apply() {
  // An Apply that comes before Awake would otherwise overwrite the value to be captured.
  Capture();
  GameObject* o = target.get();
  if (!o) o = &gameObject();
  const float f = Fraction(position_);
  // f may leave 0..1: at 1.1, a move from 0 to 10 stands at 11.
  const auto mix = [f](const glm::vec3& a, const glm::vec3& b) { return a + (b - a) * f; };
  Transform& t = o->transform();
  switch (kind) {
    case TweenKind::Move: t.SetLocalPosition(mix(from, to)); break;
    case TweenKind::AnchorPosition:
      // A target without the needed component is left as it is, here and in the cases below.
      if (RectTransform* rt = o->GetComponent<RectTransform>()) rt->anchoredPosition = glm::vec2(mix(from, to));
      break;
    case TweenKind::Scale: t.SetLocalScale(mix(from, to)); break;
    // Each angle is blended on its own, not along the shortest turn: 350 to 10 degrees passes
    // through 180.
    case TweenKind::Rotate: t.SetLocalRotation(Euler(mix(from, to))); break;
    case TweenKind::Color:
      if (Graphic* g = o->GetComponent<Graphic>())
        g->color = {fromColor.r + (toColor.r - fromColor.r) * f, fromColor.g + (toColor.g - fromColor.g) * f,
                    fromColor.b + (toColor.b - fromColor.b) * f, fromColor.a + (toColor.a - fromColor.a) * f};
      break;
    case TweenKind::Fade: {
      const float a = fromAlpha + (toAlpha - fromAlpha) * f;
      // Must keep the same order as Capture, or the start alpha would be read from one component
      // and written to another.
      if (CanvasGroup* cg = o->GetComponent<CanvasGroup>()) cg->alpha = a;
      else if (Graphic* g = o->GetComponent<Graphic>()) g->color.a = a;
      break;
    }
  }
}

void TweenPiece::Awake() {
  UiSubsystem::Of(runtime());  // before any subsystem pass could be the first to ask
  Capture();
}

void TweenPiece::Capture() {
  if (!fromCurrent || captured_) return;
  // Set even when the component is missing; the start value then stays as configured. Changing
  // target later does not capture again.
  captured_ = true;
  GameObject* o = target.get();
  if (!o) o = &gameObject();
  const Transform& t = o->transform();
  switch (kind) {
    case TweenKind::Move: from = t.localPosition(); break;
    case TweenKind::AnchorPosition:
      if (const RectTransform* rt = o->GetComponent<RectTransform>()) from = glm::vec3(rt->anchoredPosition, 0.0f);
      break;
    case TweenKind::Scale: from = t.localScale(); break;
    case TweenKind::Rotate: from = t.localEulerAngles(); break;
    case TweenKind::Color:
      if (const Graphic* g = o->GetComponent<Graphic>()) fromColor = g->color;
      break;
    case TweenKind::Fade:
      if (const CanvasGroup* cg = o->GetComponent<CanvasGroup>()) fromAlpha = cg->alpha;
      else if (const Graphic* g = o->GetComponent<Graphic>()) fromAlpha = g->color.a;
      break;
  }
}

void TweenPiece::Start() {
  // Leaves alone a piece that was started or moved before Start.
  if (autoPlay && !playing_ && position_ <= 0.0f) PlayForward();
}

// A stopped piece ignores any further Advance.
void TweenPiece::OnDestroy() { playing_ = false; }

// Lists settings, events and controls; run state such as position_ and captured_ stays out.
void TweenPiece::Describe(TypeBuilder<TweenPiece>& t) {
  t.Name("TweenPiece");
  t.Field("kind", &TweenPiece::kind);
  t.Field("target", &TweenPiece::target);
  t.Field("from", &TweenPiece::from);
  t.Field("to", &TweenPiece::to);
  t.Field("fromColor", &TweenPiece::fromColor);
  t.Field("toColor", &TweenPiece::toColor);
  t.Field("fromAlpha", &TweenPiece::fromAlpha);
  t.Field("toAlpha", &TweenPiece::toAlpha);
  t.Field("fromCurrent", &TweenPiece::fromCurrent);
  t.Field("duration", &TweenPiece::duration);
  t.Field("delay", &TweenPiece::delay);
  t.Field("ease", &TweenPiece::ease);
  t.Field("loops", &TweenPiece::loops);
  t.Field("loopType", &TweenPiece::loopType);
  t.Field("autoPlay", &TweenPiece::autoPlay);
  t.Field("ignoreTimeScale", &TweenPiece::ignoreTimeScale);
  t.Field("onComplete", &TweenPiece::onComplete);
  t.Field("onRewind", &TweenPiece::onRewind);
  t.Field("onStep", &TweenPiece::onStep);
  t.Method("PlayForward", &TweenPiece::PlayForward);
  t.Method("PlayBackwards", &TweenPiece::PlayBackwards);
  t.Method("Restart", &TweenPiece::Restart);
  t.Method("Rewind", &TweenPiece::Rewind);
  t.Method("Complete", &TweenPiece::Complete);
  t.Method("Pause", &TweenPiece::Pause);
  t.Method("Play", &TweenPiece::Play);
}

}  // namespace engine
