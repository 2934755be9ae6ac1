/*
 * Checks the typed preference keys against stores held in memory: reading with a fallback,
 * creating a missing key with its default, building numbered key names, and telling an unlocked
 * job by its key. A test that needs a store makes its own, so no value carries over to the next.
 */
#include "game/pref_keys.h"

#include <gtest/gtest.h>

namespace {

namespace prefs = game::prefs;

TEST(PrefKeysTest, ReadOrWriteDefaultCreatesMissingKeysOnly) {
  auto store = engine::PrefStore::InMemory();
  const prefs::IntKey intKeys[] = {prefs::kMyMoney, prefs::kTutorial, prefs::kControlsSet, prefs::kMapSelected,
                                   prefs::kXpPoints};
  for (prefs::IntKey key : intKeys) {
    SCOPED_TRACE(key.name);
    // Read must come before ReadOrWriteDefault: the latter creates the key, and the check that
    // Read wrote nothing would then fail.
    EXPECT_EQ(prefs::Read(*store, key), key.fallback);
    EXPECT_FALSE(store->HasKey(key.name)) << "Read wrote";
    EXPECT_EQ(prefs::ReadOrWriteDefault(*store, key), key.fallback);
    // A key that was not written would give -99 here instead of its own default.
    EXPECT_EQ(store->GetInt(key.name, -99), key.fallback) << "default not written";
  }
  EXPECT_EQ(prefs::ReadOrWriteDefault(*store, prefs::kLastMusicValue), 1.0f);
  EXPECT_EQ(store->GetFloat(prefs::kLastMusicValue.name, -1.0f), 1.0f);

  // An existing value is returned and left alone.
  store->SetInt(prefs::kMyMoney.name, 35);
  store->SetFloat(prefs::kLastEffectValue.name, 0.3f);
  EXPECT_EQ(prefs::ReadOrWriteDefault(*store, prefs::kMyMoney), 35);
  EXPECT_EQ(prefs::ReadOrWriteDefault(*store, prefs::kLastEffectValue), 0.3f);
  EXPECT_EQ(store->GetInt(prefs::kMyMoney.name), 35);

  // "Guest" is only shown.
  EXPECT_EQ(prefs::Read(*store, prefs::kPlayerName), "Guest");
  EXPECT_FALSE(store->HasKey(prefs::kPlayerName.name));
}

TEST(PrefKeysTest, DerivedKeyNames) {
  const std::pair<std::string, std::string> cases[] = {
      {prefs::TruckPriceKey(0), "Truck0"}, {prefs::TruckPriceKey(12), "Truck12"},
      {prefs::UrlKey(0), "url_0"},         {prefs::UrlKey(2), "url_2"},
      {prefs::JobUnlockKey(11), "11"},     {prefs::JobUnlockKey(42), "42"},
  };
  for (const auto& [made, expected] : cases) EXPECT_EQ(made, expected);
}

TEST(PrefKeysTest, JobUnlockIsPresenceAlone) {
  auto store = engine::PrefStore::InMemory();
  EXPECT_FALSE(prefs::IsJobUnlocked(*store, 51));
  // Zero is stored on purpose: an unlock counts by the key being there, whatever its value.
  store->SetInt(prefs::JobUnlockKey(51), 0);
  EXPECT_TRUE(prefs::IsJobUnlocked(*store, 51));
  store->DeleteAll();
  EXPECT_FALSE(prefs::IsJobUnlocked(*store, 51));
}

}  // namespace
