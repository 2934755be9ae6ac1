#pragma once
// The result page's counting texts: each money row shows its value, the total counts up to its
// target at 9000 a second (cut to whole numbers), and the damage row shows its charge unsigned.
#include <array>
#include <string_view>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

namespace game {

enum class RewardRow { TimeBonus, DistanceBonus, JobBonus, GoodsDamage, TrafficFine, Total };
inline constexpr std::array<std::pair<std::string_view, RewardRow>, 6> EnumEntries(RewardRow) {
  return {{{"TimeBonus", RewardRow::TimeBonus},
           {"DistanceBonus", RewardRow::DistanceBonus},
           {"JobBonus", RewardRow::JobBonus},
           {"GoodsDamage", RewardRow::GoodsDamage},
           {"TrafficFine", RewardRow::TrafficFine},
           {"Total", RewardRow::Total}}};
}

class RewardCounterText : public engine::Component {
 public:
  RewardRow row = RewardRow::Total;
  bool _startCounter = false;
  float _rewards = 0.0f;        // shown
  float _earnedRewards = 0.0f;  // target
  engine::Ref<engine::Text> _thistext;
  bool _dbgTest = false;

  // One frame's step of `rewards` toward `target` for a row.
  static float Advance(RewardRow row, float rewards, float target, float frameSeconds);

  void Awake() override;
  void Update() override;
  static void Describe(engine::TypeBuilder<RewardCounterText>& t);
};

// The experience row: its text is written by the result page, never here.
class LevelCounterText : public engine::Component {
 public:
  bool _startCounter = false;
  float _rewards = 0.0f, _earnedRewards = 0.0f;
  engine::Ref<engine::Text> _thistext;
  void Awake() override;
  static void Describe(engine::TypeBuilder<LevelCounterText>& t);
};

}  // namespace game
