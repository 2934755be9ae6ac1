#include "game/pref_keys.h"

namespace game::prefs {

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
