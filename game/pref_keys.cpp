/*
 * Builds the names of numbered keys, recognises the game's own keys and reads values with their
 * defaults. IsGameKey decides what DeleteGameKeys removes, so a key constant added to the header
 * must also join the lists there. Read leaves the store as it is, while ReadOrWriteDefault first
 * stores the default of a missing key.
 */
#include "game/pref_keys.h"

#include <algorithm>

namespace game::prefs {

namespace {

bool DigitsAfter(std::string_view key, std::string_view prefix) {
  // The length test is needed because all_of holds on an empty range: "Truck" alone is rejected,
  // "Truck12" passes and "Truck1a" fails.
  if (!key.starts_with(prefix) || key.size() == prefix.size()) return false;
  return std::all_of(key.begin() + static_cast<std::ptrdiff_t>(prefix.size()), key.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool IsGameKey(std::string_view key) {
  for (IntKey k : {kMyMoney, kThisTruck, kThisScene, kSpawnPoint, kTutorial, kPreview, kControlsSet, kMapSelected,
                   kXpPoints, kCurLvl, kCon})
    if (key == k.name) return true;
  for (FloatKey k : {kLastEffectValue, kLastMusicValue})
    if (key == k.name) return true;
  for (TextKey k : {kName, kPlayerName, kWatchVideoTime})
    if (key == k.name) return true;
  // The empty prefix accepts keys made of digits alone, such as the job unlock "21".
  return DigitsAfter(key, "Truck") || DigitsAfter(key, "url_") || DigitsAfter(key, "");
}

void DeleteGameKeys(engine::PrefStore& store) {
  // Needs a list from Keys() that DeleteKey does not alter during the loop.
  for (const std::string& key : store.Keys())
    if (IsGameKey(key)) store.DeleteKey(key);
}

std::string TruckPriceKey(int truckIndex) { return "Truck" + std::to_string(truckIndex); }

std::string UrlKey(int linkIndex) { return "url_" + std::to_string(linkIndex); }

std::string JobUnlockKey(int keyIndex) { return std::to_string(keyIndex); }

bool IsJobUnlocked(const engine::PrefStore& store, int keyIndex) { return store.HasKey(JobUnlockKey(keyIndex)); }

int32_t Read(const engine::PrefStore& store, IntKey key) { return store.GetInt(key.name, key.fallback); }

float Read(const engine::PrefStore& store, FloatKey key) { return store.GetFloat(key.name, key.fallback); }

std::string Read(const engine::PrefStore& store, TextKey key) { return store.GetString(key.name, key.fallback); }

int32_t ReadOrWriteDefault(engine::PrefStore& store, IntKey key) {
  if (!store.HasKey(key.name)) store.SetInt(key.name, key.fallback);
  return store.GetInt(key.name, key.fallback);
}

float ReadOrWriteDefault(engine::PrefStore& store, FloatKey key) {
  if (!store.HasKey(key.name)) store.SetFloat(key.name, key.fallback);
  return store.GetFloat(key.name, key.fallback);
}

}  // namespace game::prefs
