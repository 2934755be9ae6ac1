/*
 * Pure arithmetic for the job loop: each function works from its arguments alone, so the
 * components can call them in any order.
 */
#include "jobs/job_rules.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace jobs {

// City 2, job 4 gives 35.
int KeyIndexFor(int city, int job) { return 10 * (city + 1) + (job + 1); }

std::string TimerText(float remainingSeconds) {
  // Rounded before the split, so 59.6 becomes 60 and shows as "01 : 00".
  const long total = std::lround(std::max(0.0f, remainingSeconds));
  char text[32];
  std::snprintf(text, sizeof text, "%02ld : %02ld", total / 60, total % 60);
  return text;
}

float GoodsBarMax(int truck) { return 100.0f + 20.0f * static_cast<float>(truck); }

// With 300 s allowed, 177.5 left, 1000 pay, 50 damage and 2 tickets: 122 + 200 + 1000 - 50 - 500 =
// 772.
PayLines PayFor(float jobTime, float remainingTime, float jobMoney, float damageCharge, float tickets) {
  PayLines p;
  p.timeBonus = std::nearbyint(jobTime - remainingTime);  // default rounding mode: ties to even
  p.distanceBonus = 200.0f;
  p.jobMoney = jobMoney;
  p.damageCharge = std::max(0.0f, damageCharge);
  p.traffic = tickets * 250.0f;
  p.total = p.timeBonus + p.distanceBonus + p.jobMoney - p.damageCharge - p.traffic;
  p.gold = static_cast<int>(std::lround(p.total));
  return p;
}

int EarnedXp(float expPoints, float reduction) {
  return static_cast<int>(std::trunc(expPoints - reduction * expPoints));
}

std::optional<int> LevelFor(int xpPoints) {
  // Lower edge of levels 1 to 15.
  static constexpr std::array<int, 15> kFrom{100,  300,  700,  1200, 1800, 2500, 3300, 4200,
                                             5200, 6300, 7500, 8800, 10200, 11700, 13300};
  if (xpPoints < kFrom[0]) return std::nullopt;
  // 750 points pass 300 and 700, stop at 1200 and give level 3.
  int level = 1;
  while (level < static_cast<int>(kFrom.size()) && xpPoints >= kFrom[static_cast<std::size_t>(level)]) ++level;
  return level;
}

}  // namespace jobs
