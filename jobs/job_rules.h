#pragma once
// The job loop's rules as plain functions: unlock keys, the countdown's text, the pay lines of a
// delivery and the level bands. The components in jobs/ apply them.
#include <optional>
#include <string>

namespace jobs {

// The key that opens job `job` of city `city`: tens digit the city (1 to 4), units the job.
int KeyIndexFor(int city, int job);

// The countdown display from the remaining time: whole seconds rounded, 60 carried into the
// minutes, two digits each ("02 : 05").
std::string TimerText(float remainingSeconds);

// The cargo bar's full value on truck `truck`: heavier trucks carry more.
float GoodsBarMax(int truck);

struct PayLines {
  float timeBonus = 0;      // seconds used, rounded to the nearest (ties to even)
  float distanceBonus = 0;  // fixed
  float jobMoney = 0;
  float damageCharge = 0;   // never negative; the page shows it as −charge
  float traffic = 0;
  float total = 0;
  int gold = 0;             // the total rounded, halves away from zero
};
PayLines PayFor(float jobTime, float remainingTime, float jobMoney, float damageCharge, float tickets);

// Experience earned for a job: its points less the `reduction` fraction, truncated.
int EarnedXp(float expPoints, float reduction);

// The level of an experience total: bands from 100 (level 1) to 15 (13300 and above); none below
// 100, which keeps the stored level.
std::optional<int> LevelFor(int xpPoints);

}  // namespace jobs
