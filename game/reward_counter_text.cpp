// The result page's counting texts.
#include "game/reward_counter_text.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/type_builder.h"
#include "engine/math/format.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "game/pref_keys.h"

namespace game {

// Total climbs by the whole part of 9000 per second: a frame of 0.0165 s gives 148.5, so 148 is
// added. The other rows reach the target in one step. The sum may pass the target; Update cuts it
// back.
float RewardCounterText::Advance(RewardRow row, float rewards, float target, float frameSeconds) {
  if (row != RewardRow::Total) return target;
  return rewards + std::trunc(frameSeconds * 9000.0f);
}

void RewardCounterText::Awake() {
  if (!_thistext) _thistext = engine::Ref<engine::Text>(gameObject().GetComponent<engine::Text>());
  if (row == RewardRow::DistanceBonus || row == RewardRow::Total) engine::Log::Info("$");
}

void RewardCounterText::Update() {
  // Works once per setting: jumps to the final amount and clears itself.
  if (_dbgTest) {
    _dbgTest = false;
    _rewards = _earnedRewards;
  }
  if (_startCounter) {
    if (_rewards < _earnedRewards) _rewards = Advance(row, _rewards, _earnedRewards, runtime().time().deltaTime());
    // Tested again after the step, so an overshoot is corrected before the text is set and
    // counting ends in that same frame. A target below the current value, such as -50 from 0, is
    // taken over here without Advance.
    if (_rewards >= _earnedRewards) {
      _rewards = _earnedRewards;
      _startCounter = false;
    }
  }
  // The sign is dropped for display alone: -50 shows as 50 while _rewards stays negative.
  const float shown = row == RewardRow::GoodsDamage ? std::abs(_rewards) : _rewards;
  if (_thistext) _thistext->SetText(engine::FormatNumber(shown));
}

void RewardCounterText::Describe(engine::TypeBuilder<RewardCounterText>& t) {
  t.Name("RewardCounterText");
  t.Field("row", &RewardCounterText::row);
  t.Field("_startCounter", &RewardCounterText::_startCounter);
  t.Field("_rewards", &RewardCounterText::_rewards);
  t.Field("_earnedRewards", &RewardCounterText::_earnedRewards);
  t.Field("_thistext", &RewardCounterText::_thistext);
  t.Field("_dbgTest", &RewardCounterText::_dbgTest);
}

void LevelCounterText::Awake() {
  // The result is not used; the call makes sure the key exists in the store.
  prefs::ReadOrWriteDefault(runtime().prefs(), prefs::kCurLvl);
  if (!_thistext) _thistext = engine::Ref<engine::Text>(gameObject().GetComponent<engine::Text>());
}

void LevelCounterText::Describe(engine::TypeBuilder<LevelCounterText>& t) {
  t.Name("LevelCounterText");
  t.Field("_startCounter", &LevelCounterText::_startCounter);
  t.Field("_rewards", &LevelCounterText::_rewards);
  t.Field("_earnedRewards", &LevelCounterText::_earnedRewards);
  t.Field("_thistext", &LevelCounterText::_thistext);
}

}  // namespace game
