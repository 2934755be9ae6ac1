// Several keys in one transaction survive a reopen together, and a set of unchanged values writes nothing.
#include <gtest/gtest.h>

#include "engine/prefs/pref_store.h"
#include "prefs/temp_dir.h"

namespace {

TEST(SetAll, WritesEveryKeyAndReadsBackAfterReopen) {
  haulway_test::TempDir dir;
  {
    auto store = engine::PrefStore::Open(dir.Path());
    store->SetInt("MyMoney", 700);
    store->SetAll({{"MyMoney", 200}, {"Truck1", 0}, {"name", std::string("Ana")}});
    EXPECT_EQ(store->GetInt("MyMoney"), 200);
    const int64_t writes = store->WriteStatementCount();
    store->SetAll({{"MyMoney", 200}, {"Truck1", 0}});
    EXPECT_EQ(store->WriteStatementCount(), writes);
  }
  auto store = engine::PrefStore::Open(dir.Path());
  EXPECT_EQ(store->GetInt("MyMoney"), 200);
  EXPECT_EQ(store->GetInt("Truck1", -1), 0);
  EXPECT_EQ(store->GetString("name"), "Ana");
}

}  // namespace
