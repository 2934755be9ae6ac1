#pragma once
// Every preference key the game keeps, with its kind and the default used when it is missing.
// The game always uses a key with the kind given here.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs/pref_store.h"

namespace game::prefs {

struct IntKey {
  std::string_view name;
  int32_t fallback;
};
struct FloatKey {
  std::string_view name;
  float fallback;
};
struct TextKey {
  std::string_view name;
  std::string_view fallback;
};

// The player's gold.
inline constexpr IntKey kMyMoney{"MyMoney", 200};
// Index of the selected truck in the scene's truck list.
inline constexpr IntKey kThisTruck{"ThisTruck", 0};
// Scene last asked for: 0 "garage", 1 "Home", 2 "PlayOne".
inline constexpr IntKey kThisScene{"ThisScene", 0};
// Index into the driving scene's spawn points.
inline constexpr IntKey kSpawnPoint{"SpawnPoint", 0};
// Tutorial flag; 1 hides the tutorial hint objects at their moments.
inline constexpr IntKey kTutorial{"Tutorial", 1};
// 1: play the camera preview of the city when the driving scene opens.
inline constexpr IntKey kPreview{"Preview", 0};
// Steering mode: 1 steering wheel, 2 steering buttons, 3 tilt.
inline constexpr IntKey kControlsSet{"ControlsSet", 2};
// Selected city point: 0 "Vienna", 1 "Budapest", 2 "Frankfurt", 3 "Warsaw".
inline constexpr IntKey kMapSelected{"MapSelected", 2};
// Total experience points.
inline constexpr IntKey kXpPoints{"xpPoints", 0};
// Player level derived from the experience points.
inline constexpr IntKey kCurLvl{"curLvl", 0};
// Steering choice on the job launcher screen: 0 buttons, 1 steering wheel.
inline constexpr IntKey kCon{"con", 0};

// Sound-effect volume, 0 to 1.
inline constexpr FloatKey kLastEffectValue{"lastEffectValue", 1.0f};
// Music volume, 0 to 1.
inline constexpr FloatKey kLastMusicValue{"lastMusicValue", 1.0f};

// Display name from the platform's player account after a sign-in.
inline constexpr TextKey kName{"name", ""};
// Profile name on the profile panel; "Guest" is what is shown when missing, never written.
inline constexpr TextKey kPlayerName{"PlayerName", "Guest"};
// End of the rewarded-video cool-down as a date-time text. The real default is the current
// date-time, which its owner computes; the empty fallback here only marks "missing".
inline constexpr TextKey kWatchVideoTime{"watchVideoTime", ""};

// Price of truck `truckIndex`, 0 meaning owned: "Truck0", "Truck1", ... Read with
// kTruckPriceUnset; that value means "keep the scene's configured price".
std::string TruckPriceKey(int truckIndex);
inline constexpr int32_t kTruckPriceUnset = -1;

// Cross-promotion link `linkIndex` (0 to 2) opened: "url_0".."url_2", value linkIndex + 1, default 0.
std::string UrlKey(int linkIndex);
inline constexpr int32_t kUrlFallback = 0;

// Job unlock key: the decimal text of the job's key index. Presence alone means unlocked.
std::string JobUnlockKey(int keyIndex);
inline constexpr int32_t kJobUnlockedValue = 1;
// Jobs unlocked from the first run on.
inline constexpr std::array<std::string_view, 8> kInitialJobKeys{"11", "21", "31", "41", "12", "22", "32", "42"};
bool IsJobUnlocked(const engine::PrefStore& store, int keyIndex);

// Whether `key` is one of the game's own keys (the table above, truck prices, job unlocks and
// cross-promotion links), as opposed to keys that engine pieces keep in the same store.
bool IsGameKey(std::string_view key);
// Deletes every game key and leaves the others alone.
void DeleteGameKeys(engine::PrefStore& store);

// The stored value, or the key's default when missing; writes nothing.
int32_t Read(const engine::PrefStore& store, IntKey key);
float Read(const engine::PrefStore& store, FloatKey key);
std::string Read(const engine::PrefStore& store, TextKey key);

// When the key is missing, writes the default and returns it, so the key exists from then on.
int32_t ReadOrWriteDefault(engine::PrefStore& store, IntKey key);
float ReadOrWriteDefault(engine::PrefStore& store, FloatKey key);

}  // namespace game::prefs
