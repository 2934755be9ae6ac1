/*
 * Exercises the SQLite-backed preference store through its public calls and through the files it
 * leaves on disk. The store tests share a fixture that gives a temporary directory, a cleared log
 * and a way to open the store there again, which shows what really reached the file. Failures are
 * staged by holding a write lock, planting damaged bytes, killing a child process or taking away
 * write permission. The outcome is then read from the values, the pending and statement counts,
 * the log, and a separate SQLite connection.
 */
#include "engine/prefs/pref_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <regex>

#include "engine/app/app_lifecycle.h"
#include "engine/core/log.h"
#include "prefs/temp_dir.h"
#include "prefs/write_lock.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::PrefKind;
using engine::PrefStore;
using engine::PrefValue;
using haulway_test::TempDir;
using haulway_test::WriteLock;
namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string, so it shows up as a mismatch rather than as an error of its own.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Creates the file or replaces its whole content. The stream closes on return, so the bytes are in
// place before a store opens the file.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Picks out the lines at Error level, in log order; warnings are left out, so a test can count
// errors exactly while the store also warns.
std::vector<std::string> ErrorLines() {
  std::vector<std::string> errors;
  for (const engine::LogLine& line : Log::Lines()) {
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  }
  return errors;
}

// Lets floats be compared by bit pattern: 0.0f == -0.0f is true, but their bits are 0 and
// 0x80000000, so a lost sign shows up.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Files in `dir` whose name starts with `prefix`, sorted.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, std::string_view prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  }
  // Directory entries come in no fixed order. After sorting, a moved database stands before its
  // own "-wal" file, because a name sorts ahead of a longer one that begins with it.
  std::sort(found.begin(), found.end());
  return found;
}

// Fixture for the store tests. The log is shared by the whole process, so it is cleared before a
// test and error counts start from zero; the echo is silenced for the test and switched on again
// after it.
class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
  }
  void TearDown() override { Log::SetEcho(true); }

  // Opens the same directory on each call. In "store = OpenStore()" the new store opens before the
  // old one is destroyed, so it sees what was written at once, not what a close would have saved.
  std::unique_ptr<PrefStore> OpenStore() { return PrefStore::Open(dir_.Path()); }
  fs::path StoreFile() const { return dir_.Path() / "prefs.sqlite"; }

  TempDir dir_;
};

// ---- kinds, fallbacks, mismatched kinds, persistence ------------------------------------------

enum class Backend { Memory, Disk, Reopened };

// One key's history and what the three getters must then return. A getter of another kind than the
// last value set must give its fallback: after {9, 1.5f}, GetInt gives 7 and GetFloat gives 1.5.
struct KindCase {
  const char* what;
  std::string key;
  std::vector<PrefValue> sets;  // applied in order to the key
  // What GetInt(key, 7), GetFloat(key, 2.5f) and GetString(key, "fb") give afterwards.
  int32_t asInt;
  float asFloat;
  std::string asText;
};

// The cases are all written into one store before any is checked, so their keys must differ.
// "MyMoney" and "mymoney" sit side by side to show that case matters and that neither overwrites
// the other.
const std::vector<KindCase>& KindCases() {
  static const std::vector<KindCase> cases = {
      {"int", "MyMoney", {200}, 200, 2.5f, "fb"},
      {"same name, other case", "mymoney", {5}, 5, 2.5f, "fb"},
      {"int minimum", "lo", {std::numeric_limits<int32_t>::min()}, std::numeric_limits<int32_t>::min(), 2.5f, "fb"},
      {"int maximum", "hi", {std::numeric_limits<int32_t>::max()}, std::numeric_limits<int32_t>::max(), 2.5f, "fb"},
      {"float", "lastMusicValue", {0.3f}, 7, 0.3f, "fb"},
      {"negative zero", "nz", {-0.0f}, 7, -0.0f, "fb"},
      {"smallest subnormal", "sub", {std::numeric_limits<float>::denorm_min()}, 7,
       std::numeric_limits<float>::denorm_min(), "fb"},
      {"infinity", "inf", {-std::numeric_limits<float>::infinity()}, 7, -std::numeric_limits<float>::infinity(), "fb"},
      {"text", "PlayerName", {std::string("Guest")}, 7, 2.5f, "Guest"},
      {"empty text is a value", "empty", {std::string()}, 7, 2.5f, ""},
      {"Chinese key and text", "玩家名字", {std::string("卡车司机 ü")}, 7, 2.5f, "卡车司机 ü"},
      {"int replaced by float", "a", {9, 1.5f}, 7, 1.5f, "fb"},
      {"float replaced by text", "b", {1.5f, std::string("x")}, 7, 2.5f, "x"},
      {"text replaced by int", "c", {std::string("x"), 9}, 9, 2.5f, "fb"},
  };
  return cases;
}

class PrefStoreKindsTest : public PrefStoreTest, public ::testing::WithParamInterface<Backend> {};

TEST_P(PrefStoreKindsTest, KindsFallbacksAndMismatchedKinds) {
  std::unique_ptr<PrefStore> store = GetParam() == Backend::Memory ? PrefStore::InMemory() : OpenStore();
  for (const KindCase& c : KindCases()) {
    for (const PrefValue& v : c.sets) store->Set(c.key, v);
  }
  // The first store is closed before the second opens, so this variant covers values that went
  // through a full close and load.
  if (GetParam() == Backend::Reopened) {
    store.reset();
    store = OpenStore();
  }

  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(store->HasKey(c.key));
    EXPECT_EQ(store->GetInt(c.key, 7), c.asInt);
    // Compared as bits, because the negative zero case would pass with == even if the sign were
    // lost.
    EXPECT_EQ(Bits(store->GetFloat(c.key, 2.5f)), Bits(c.asFloat)) << store->GetFloat(c.key, 2.5f);
    EXPECT_EQ(store->GetString(c.key, "fb"), c.asText);
    std::optional<PrefValue> stored = store->Get(c.key);
    ASSERT_TRUE(stored.has_value());
    // The last set decides the kind, so an int replaced by a float must be held as a float.
    EXPECT_EQ(engine::KindOf(*stored), engine::KindOf(c.sets.back()));
  }
  // Without a fallback a mismatched kind gives the kind's zero.
  EXPECT_EQ(store->GetInt("lastMusicValue"), 0);
  EXPECT_EQ(store->GetFloat("MyMoney"), 0.0f);
  EXPECT_EQ(store->GetString("MyMoney"), "");

  EXPECT_FALSE(store->HasKey("absent"));
  // Two other spellings of this name are stored, so a lookup that ignored case would find one of
  // them.
  EXPECT_FALSE(store->HasKey("MYMONEY"));
  EXPECT_FALSE(store->Get("absent").has_value());
  EXPECT_EQ(store->GetInt("absent", 7), 7);
  EXPECT_EQ(store->GetInt("absent"), 0);
  EXPECT_EQ(store->GetFloat("absent", 2.5f), 2.5f);
  EXPECT_EQ(Bits(store->GetFloat("absent")), Bits(0.0f));
  EXPECT_EQ(store->GetString("absent", "fb"), "fb");
  EXPECT_EQ(store->GetString("absent"), "");
  EXPECT_EQ(store->IsPersistent(), GetParam() != Backend::Memory);
  EXPECT_EQ(Log::ErrorCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Backends, PrefStoreKindsTest,
                         ::testing::Values(Backend::Memory, Backend::Disk, Backend::Reopened),
                         [](const auto& info) {
                           // These strings become part of the test names, so they must be unique
                           // and hold just letters, digits or underscores.
                           switch (info.param) {
                             case Backend::Memory: return "Memory";
                             case Backend::Disk: return "Disk";
                             case Backend::Reopened: return "Reopened";
                           }
                           return "";
                         });

// ---- presence, delete, delete all -------------------------------------------------------------

TEST_F(PrefStoreTest, DeleteKeyAndDeleteAllPersist) {
  auto store = OpenStore();
  EXPECT_EQ(store->Path(), StoreFile());
  store->SetInt("b", 1);
  store->SetFloat("a", 1.0f);
  store->SetString("c", "x");
  store->SetInt("11", 0);  // a zero value is still a present key
  // Keys come back sorted by character, so "11" stands before the letters although it was set
  // last.
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"11", "a", "b", "c"}));

  store->DeleteKey("b");
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_EQ(store->GetInt("b", 7), 7);
  // The count is taken after the delete that did remove a row, so any rise from here comes from
  // the two deletes that have nothing to remove.
  int64_t statements = store->WriteStatementCount();
  store->DeleteKey("b");
  store->DeleteKey("never-set");
  EXPECT_EQ(store->WriteStatementCount(), statements) << "deleting a missing key wrote";

  // The earlier store is still open while this one loads, so the delete of "b" must already be in
  // the file.
  store = OpenStore();
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"11", "a", "c"}));
  EXPECT_TRUE(store->HasKey("11"));

  store->DeleteAll();
  EXPECT_TRUE(store->Keys().empty());
  EXPECT_FALSE(store->HasKey("a"));
  statements = store->WriteStatementCount();
  store->DeleteAll();
  EXPECT_EQ(store->WriteStatementCount(), statements) << "clearing an empty store wrote";
  // Set after the wipe, so the reopened store must show that the wipe took the old rows and spared
  // the later one.
  store->SetInt("after", 3);

  store = OpenStore();
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"after"}));
  EXPECT_EQ(Log::ErrorCount(), 0u);
}

TEST_F(PrefStoreTest, UnreadableRowsAreSkippedAndClearedByDeleteAll) {
  { auto store = OpenStore(); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &db), SQLITE_OK);
  // Just the first row is well formed. Kind 9 is unknown, 'x' is not an integer, 1099511627776 is
  // 2^40 and does not fit 32 bits, and the last row holds an integer under the float kind.
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO prefs VALUES ('good', 0, 5), ('unknown kind', 9, 1), "
                         "('text as int', 0, 'x'), ('too wide', 0, 1099511627776), ('int as float', 1, 2)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  auto store = OpenStore();
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"good"}));
  EXPECT_EQ(store->GetInt("good"), 5);
  EXPECT_EQ(Log::ErrorCount(), 0u);
  EXPECT_NE(Log::Joined().find("4 unreadable rows"), std::string::npos) << Log::Joined();

  // With "good" gone the store lists no keys, yet DeleteAll must still clear the four rows it
  // skipped on loading. A shortcut that looked at the known keys alone would leave them in the
  // file.
  store->DeleteKey("good");
  store->DeleteAll();
  // The store is closed first, so the count below is of what it left on disk.
  store.reset();
  ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 0);
  sqlite3_finalize(count);
  sqlite3_close(db);
}

// ---- a set that changes nothing writes nothing ------------------------------------------------

struct RewriteCase {
  const char* what;
  PrefValue first;
  PrefValue second;
  // Whether the second value must reach the file. Equality goes by kind and exact bits: 1 and 1.0f
  // differ, and so do 0.0f and -0.0f.
  bool writes;
};

TEST_F(PrefStoreTest, OnlyChangedSetsWrite) {
  const RewriteCase cases[] = {
      {"same int", 200, 200, false},
      {"same float", 0.3f, 0.3f, false},
      {"same text", std::string("卡车"), std::string("卡车"), false},
      {"other int", 200, 201, true},
      {"next float", 0.3f, std::nextafter(0.3f, 1.0f), true},
      {"negative zero after zero", 0.0f, -0.0f, true},
      {"float after int of equal value", 1, 1.0f, true},
      {"text after int", 1, std::string("1"), true},
      {"other text", std::string("a"), std::string("A"), true},
  };
  auto store = OpenStore();
  // With write-ahead logging, commits are appended to this companion file while the store is open,
  // so its growth shows writes that the store's own counter might miss.
  const fs::path wal = StoreFile().string() + "-wal";
  int index = 0;
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string key = "k" + std::to_string(index++);
    store->Set(key, c.first);
    // Both baselines are taken after the first set, so creating the key does not count as a write
    // by the rewrites.
    int64_t statements = store->WriteStatementCount();
    auto walSize = fs::file_size(wal);
    // Fifty rewrites: what one second of volume writes does.
    for (int i = 0; i < 50; ++i) store->Set(key, c.second);
    // Where a write is expected, the first of the fifty sets changes the value and the other 49
    // find it already there, so the check asks for some growth and not for a fixed amount.
    EXPECT_EQ(store->WriteStatementCount() > statements, c.writes);
    EXPECT_EQ(fs::file_size(wal) > walSize, c.writes);
  }
}

// ---- durability against a killed process ------------------------------------------------------

TEST_F(PrefStoreTest, SetSurvivesSigkillRightAfter) {
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The child opens its own store, since an SQLite connection must not be carried across a fork.
    auto store = OpenStore();
    store->SetInt("MyMoney", 1234);
    store->SetFloat("lastEffectValue", 0.3f);
    store->SetString("name", "司机");
    // SIGKILL cannot be caught, so no destructor or exit handler runs. Whatever the parent finds
    // was written by the set calls themselves.
    raise(SIGKILL);
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Makes sure the child died from the signal. An ordinary exit would mean that it never got as
  // far as the kill.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  auto store = OpenStore();
  EXPECT_EQ(store->GetInt("MyMoney", -1), 1234);
  EXPECT_EQ(Bits(store->GetFloat("lastEffectValue", -1.0f)), Bits(0.3f));
  EXPECT_EQ(store->GetString("name", "none"), "司机");
  EXPECT_EQ(Log::ErrorCount(), 0u);
}

// ---- a damaged file is moved aside ------------------------------------------------------------

// A real store file holding enough rows to span many pages, as written on close.
std::string RealDatabaseBytes() {
  TempDir scratch;
  {
    // The inner scope closes the store before its file is read. SQLite folds the write-ahead log
    // into the main file when the last connection closes, so the main file alone then holds the
    // rows.
    auto store = PrefStore::Open(scratch.Path());
    // 400 values of 200 characters make 80,000 bytes of text, far more than the 8192 bytes that
    // the garbling case sets aside.
    for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
  }
  return ReadBytes(scratch.Path() / "prefs.sqlite");
}

// Reads four bytes, highest first, as SQLite stores numbers in its file: 00 00 01 02 gives 258.
// The cast to unsigned char keeps a byte such as 0xff from being sign-extended over the bytes
// already read. The caller must keep at + 3 inside the string.
uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// Rows that a full read still finds, but free pages that point back at page 1: only an integrity
// check sees it.
std::string DamagedFreeListBytes() {
  TempDir scratch;
  {
    auto store = PrefStore::Open(scratch.Path());
    for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'x'));
    // Removing 350 of the 400 rows empties whole pages, which SQLite puts on its free list; the 50
    // rows left stay readable.
    for (int i = 0; i < 350; ++i) store->DeleteKey("key" + std::to_string(i));
  }
  std::string bytes = ReadBytes(scratch.Path() / "prefs.sqlite");
  // The header holds the page size in two bytes at offset 16: 0x10 0x00 gives 4096.
  uint32_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  // Offset 32 holds the number of the first trunk page of the free list, or 0 when there are no
  // free pages.
  uint32_t trunk = BigEndian32(bytes, 32);
  // EXPECT is used because ASSERT returns without a value, which a function returning a string
  // does not allow.
  EXPECT_GT(trunk, 0u) << "no free pages to damage";
  // Pages are numbered from 1, and a trunk page begins with the next trunk's number, then its leaf
  // count, then the leaves. For trunk 3 and 4096-byte pages, the page starts at 8192, the count is
  // at 8196 and the first leaf at 8200.
  EXPECT_GT(BigEndian32(bytes, (trunk - 1) * pageSize + 4), 0u) << "trunk page lists no leaves";
  // Makes the first listed leaf page 1, which is in use as the database's first page. The length 4
  // is given because the literal starts with zero bytes and would otherwise end at once.
  bytes.replace((trunk - 1) * pageSize + 8, 4, std::string("\0\0\0\1", 4));
  return bytes;
}

// A fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(count, '\0');
  for (char& b : bytes) b = static_cast<char>(rng() & 0xff);
  return bytes;
}

struct CorruptCase {
  const char* name;
  // A plain function pointer, so the bytes are built when the test runs and not while the table is
  // being set up. Lambdas without captures convert to it.
  std::string (*contents)();
  bool withWal;  // also leave a companion -wal file that must move along
};

const CorruptCase kCorruptCases[] = {
    {"PlainText", [] { return std::string("MyMoney=200\nThisTruck=1\n"); }, false},
    {"TruncatedDatabase",
     [] {
       std::string bytes = RealDatabaseBytes();
       // The header survives but half of the pages it accounts for are gone.
       return bytes.substr(0, bytes.size() / 2);
     },
     false},
    {"GarbledDatabase",
     [] {
       std::string bytes = RealDatabaseBytes();
       // Covers all but the first and last 4096 bytes, so the header stays valid and the damage
       // lies deeper. In a file of 81920 bytes, 73728 bytes from offset 4096 become noise. The
       // file must be larger than 8192 bytes, or the unsigned subtraction would wrap.
       std::string noise = RandomBytes(bytes.size() - 8192, 7);
       return bytes.replace(4096, noise.size(), noise);
     },
     false},
    {"DamagedFreeList", DamagedFreeListBytes, false},
    {"RandomBytesWithWal", [] { return RandomBytes(8192, 1); }, true},
};

// GoogleTest finds this by overload and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class PrefStoreCorruptTest : public PrefStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefStoreCorruptTest, MovedAsideAndStartsEmpty) {
  const std::string original = GetParam().contents();
  const std::string walBytes = RandomBytes(3000, 2);
  WriteBytes(StoreFile(), original);
  if (GetParam().withWal) WriteBytes(StoreFile().string() + "-wal", walBytes);
  // Building the damaged contents may open other stores, so the log is cleared here and the single
  // error expected below must come from the open under test.
  Log::Clear();

  auto store = OpenStore();
  ASSERT_TRUE(store->IsPersistent());
  EXPECT_TRUE(store->Keys().empty());

  std::vector<fs::path> aside = FilesStartingWith(dir_.Path(), "prefs.sqlite.corrupt-");
  ASSERT_GE(aside.size(), 1u);
  // The database sorts ahead of its "-wal" companion, so the front entry is the database itself.
  const fs::path moved = aside.front();
  EXPECT_TRUE(std::regex_match(moved.filename().string(), std::regex(R"(prefs\.sqlite\.corrupt-\d{8}-\d{6})")))
      << moved;
  EXPECT_EQ(ReadBytes(moved), original);
  if (GetParam().withWal) {
    ASSERT_EQ(aside.size(), 2u);
    // The companion must take the database's new name plus "-wal", since SQLite pairs the two
    // files by name.
    EXPECT_EQ(aside[1], moved.string() + "-wal");
    EXPECT_EQ(ReadBytes(aside[1]), walBytes);
  } else {
    EXPECT_EQ(aside.size(), 1u);
  }

  std::vector<std::string> errors = ErrorLines();
  // One error must cover the whole event and name both the old and the new path, so that a user
  // can find the file again.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(StoreFile().string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(moved.string()), std::string::npos) << errors[0];

  store->SetInt("MyMoney", 5);
  store = OpenStore();
  EXPECT_EQ(store->GetInt("MyMoney"), 5);
  // Using and reopening the new store must neither touch the file set aside nor report the damage
  // a second time.
  EXPECT_EQ(ReadBytes(moved), original);
  EXPECT_EQ(ErrorLines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefStoreCorruptTest, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds the time stamp used in the names of files set aside, in local time: eight digits, a
// hyphen and six digits, 15 characters in all.
std::string StampAt(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

TEST_F(PrefStoreTest, MovedAsideNeverReplacesAnEarlierOne) {
  // Take the names of this second and the next few, so the move must pick a numbered one.
  std::time_t now = std::time(nullptr);
  std::vector<fs::path> taken;
  // Covers the current second and the three after it, so the names stay taken even if the clock
  // ticks before the store opens.
  for (int s = 0; s < 4; ++s) {
    taken.push_back(StoreFile().string() + ".corrupt-" + StampAt(now + s));
    WriteBytes(taken.back(), "earlier " + std::to_string(s));
  }
  WriteBytes(StoreFile(), "not a database");

  auto store = OpenStore();
  EXPECT_TRUE(store->IsPersistent());
  for (int s = 0; s < 4; ++s) EXPECT_EQ(ReadBytes(taken[s]), "earlier " + std::to_string(s));
  std::vector<fs::path> numbered = FilesStartingWith(dir_.Path(), "prefs.sqlite.corrupt-");
  // Drops the four planted files; what remains must be the one the store has just moved.
  std::erase_if(numbered, [&](const fs::path& p) { return std::find(taken.begin(), taken.end(), p) != taken.end(); });
  ASSERT_EQ(numbered.size(), 1u);
  EXPECT_TRUE(numbered[0].string().ends_with("-1")) << numbered[0];
  EXPECT_EQ(ReadBytes(numbered[0]), "not a database");
}

// ---- unusable location, failed writes ---------------------------------------------------------

TEST_F(PrefStoreTest, UnusableDirectoryFallsBackToMemory) {
  // A path below a regular file cannot be made into a directory, whoever runs the test, so the
  // open must fail for root as well.
  WriteBytes(dir_.Path() / "file", "x");
  auto store = PrefStore::Open(dir_.Path() / "file" / "prefs");
  EXPECT_FALSE(store->IsPersistent());
  EXPECT_TRUE(store->Path().empty());
  EXPECT_EQ(ErrorLines().size(), 1u);
  // Without a file the store must still work for the session, as an ordinary store in memory.
  store->SetInt("MyMoney", 7);
  EXPECT_EQ(store->GetInt("MyMoney"), 7);
  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("MyMoney"));
}

TEST_F(PrefStoreTest, FailedWriteIsKeptAndRetriedWithTheNextChange) {
  auto store = OpenStore();
  store->SetInt("old", 1);
  {
    WriteLock lock(StoreFile());
    store->SetInt("MyMoney", 350);
    store->SetFloat("lastMusicValue", 0.5f);
    // The getters must answer with the new values although the file has refused them.
    EXPECT_EQ(store->GetInt("MyMoney"), 350);
    EXPECT_EQ(store->GetFloat("lastMusicValue"), 0.5f);
    EXPECT_EQ(store->PendingWriteCount(), 2u);
    // A run of failures is reported once, naming the file.
    std::vector<std::string> errors = ErrorLines();
    // Two sets failed, but one line is expected, naming the key that failed first.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("MyMoney"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(StoreFile().string()), std::string::npos) << errors[0];
  }
  // The lock is gone by now, so this set succeeds and must take the two waiting values along with
  // it.
  store->SetInt("ThisTruck", 2);
  EXPECT_EQ(store->PendingWriteCount(), 0u);

  {
    WriteLock lock(StoreFile());
    store->DeleteAll();
    EXPECT_TRUE(store->Keys().empty());
    // A held-back wipe counts as one pending write, however many keys it removes.
    EXPECT_EQ(store->PendingWriteCount(), 1u);
  }
  // Reopening from here would resurrect the old keys; the next change carries the wipe.
  {
    auto other = OpenStore();
    // The second store loads from the file and still finds the old values, which shows that the
    // wipe is so far in memory alone.
    EXPECT_EQ(other->GetInt("MyMoney"), 350);
    EXPECT_EQ(other->GetFloat("lastMusicValue"), 0.5f);
    EXPECT_EQ(other->GetInt("ThisTruck"), 2);
  }
  store->SetInt("Tutorial", 1);
  EXPECT_EQ(store->PendingWriteCount(), 0u);
  store = OpenStore();
  // The wipe must be applied before the new value; in the other order "Tutorial" would be lost as
  // well.
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Tutorial"}));
}

// What another program reading the file sees for `key`: its value as text, or "missing".
std::string OnDisk(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  // Stays as the answer when the open, the prepare or the step fails, so such a failure is not
  // mistaken for a missing key.
  std::string found = "unreadable";
  // Opened read-only so the probe changes no values. With write-ahead logging a reader is not
  // blocked by a writer, so this also works while a test holds the write lock.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      const int rc = sqlite3_step(stmt);
      // SQLite turns the stored number into text here, so an integer 500 is reported as "500".
      if (rc == SQLITE_ROW) found = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      if (rc == SQLITE_DONE) found = "missing";
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return found;
}

TEST_F(PrefStoreTest, SetAllWritesItsValuesTogetherOrNotAtAll) {
  auto store = OpenStore();
  store->SetInt("MyMoney", 200);
  const std::vector<std::pair<std::string, PrefValue>> payout{
      {"MyMoney", 1520}, {"xpPoints", 310}, {"curLvl", 2}, {"13", 1}};
  {
    WriteLock lock(StoreFile());
    store->SetAll(payout);
    EXPECT_EQ(store->GetInt("xpPoints"), 310);
    // Nothing of the batch reached the file: never the gold without the unlock.
    EXPECT_EQ(OnDisk(StoreFile(), "MyMoney"), "200");
    for (const char* key : {"xpPoints", "curLvl", "13"}) EXPECT_EQ(OnDisk(StoreFile(), key), "missing") << key;
  }
  // A zero wait is enough because the lock has been released; the held-back batch must go through
  // at the first try.
  ASSERT_TRUE(store->Flush(std::chrono::milliseconds(0)));
  for (const auto& [key, value] : payout) EXPECT_EQ(OnDisk(StoreFile(), key), engine::FormatPrefValue(value)) << key;
  const int64_t statements = store->WriteStatementCount();
  store->SetAll(payout);
  EXPECT_EQ(store->WriteStatementCount(), statements) << "an unchanged batch wrote";
  // A batch mixing an unchanged value with a new one must still write the new one.
  store->SetAll({{"MyMoney", 1520}, {"14", 1}});
  EXPECT_EQ(OnDisk(StoreFile(), "14"), "1");
}

TEST_F(PrefStoreTest, PendingChangesReachTheFileOnFlushOnceTheLockGoes) {
  const struct {
    const char* what;
    std::function<void(PrefStore&)> change;
    // "before" is the value from ahead of the lock, since the change cannot reach the file until
    // the lock goes.
    std::string before, after;  // "MyMoney" on disk while locked and after the flush
  } cases[] = {
      {"set", [](PrefStore& s) { s.SetInt("MyMoney", 500); }, "200", "500"},
      {"set twice", [](PrefStore& s) { s.SetInt("MyMoney", 1); s.SetInt("MyMoney", 2); }, "200", "2"},
      {"delete", [](PrefStore& s) { s.DeleteKey("MyMoney"); }, "200", "missing"},
      {"delete all", [](PrefStore& s) { s.DeleteAll(); }, "200", "missing"},
      {"delete all, then set", [](PrefStore& s) { s.DeleteAll(); s.SetInt("MyMoney", 9); }, "200", "9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto store = OpenStore();
    // The cases share one directory, so each begins by wiping what the last one left and saving
    // 200 as the known starting value.
    store->DeleteAll();
    store->SetInt("MyMoney", 200);
    // Held in an optional so that the lock can be dropped halfway through, between the two
    // flushes.
    std::optional<WriteLock> lock(std::in_place, StoreFile());
    c.change(*store);
    EXPECT_GT(store->PendingWriteCount(), 0u);
    // With no time to wait, the flush must give up at once, return false and keep the change for
    // the next try.
    EXPECT_FALSE(store->Flush(std::chrono::milliseconds(0)));
    EXPECT_EQ(OnDisk(StoreFile(), "MyMoney"), c.before);
    lock.reset();
    EXPECT_TRUE(store->Flush(std::chrono::milliseconds(0)));
    EXPECT_EQ(store->PendingWriteCount(), 0u);
    EXPECT_EQ(OnDisk(StoreFile(), "MyMoney"), c.after);
  }
}

TEST_F(PrefStoreTest, ClosingSavesWhatALockHeldBack) {
  // The counter belongs to the whole process and earlier tests may have raised it, so it is
  // compared with its starting value and not with zero.
  const int64_t unsaved = PrefStore::UnsavedAtCloseCount();
  {
    auto store = OpenStore();
    {
      // The lock's scope ends inside the store's, so the lock is already gone when the store
      // closes and its last write can succeed.
      WriteLock lock(StoreFile());
      store->SetInt("MyMoney", 500);
    }
    // Releasing the lock does not by itself save anything; the value waits for the next change, a
    // flush or the close.
    EXPECT_EQ(OnDisk(StoreFile(), "MyMoney"), "missing");
  }
  EXPECT_EQ(OnDisk(StoreFile(), "MyMoney"), "500");
  EXPECT_EQ(PrefStore::UnsavedAtCloseCount(), unsaved);
}

// The events a phone sends before it may stop the app without another frame.
TEST_F(PrefStoreTest, PauseAndBackgroundEventsSavePendingChanges) {
  const struct {
    Uint32 type;
    bool saves;
  } cases[] = {
      {SDL_APP_WILLENTERBACKGROUND, true},
      {SDL_APP_DIDENTERBACKGROUND, true},
      {SDL_APP_TERMINATING, true},
      {SDL_APP_DIDENTERFOREGROUND, false},
      {SDL_KEYDOWN, false},
  };
  auto store = OpenStore();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    {
      WriteLock lock(StoreFile());
      // The event's own number serves as the value, so each case writes something new and a value
      // left by an earlier case cannot pass for it.
      store->SetInt("MyMoney", static_cast<int32_t>(c.type));
    }
    SDL_Event event{};
    event.type = c.type;
    EXPECT_EQ(engine::SavePrefsOnLifecycleEvent(*store, event), c.saves);
    EXPECT_EQ(store->PendingWriteCount(), c.saves ? 0u : 1u);
    EXPECT_EQ(OnDisk(StoreFile(), "MyMoney") == std::to_string(c.type), c.saves);
    // Clears what the events that do not save left pending, so the next case starts with nothing
    // waiting.
    store->Flush(std::chrono::milliseconds(0));
  }
}

// ---- files left in odd states -----------------------------------------------------------------

TEST_F(PrefStoreTest, EmptyFileIsSaidAndUsedAsANewStore) {
  // SQLite takes a file of zero bytes for a new database, so it is not treated as damage; the
  // warning is what tells the user that an existing file held nothing.
  WriteBytes(StoreFile(), "");
  auto store = OpenStore();
  ASSERT_TRUE(store->IsPersistent());
  bool said = false;
  for (const engine::LogLine& line : Log::Lines())
    said = said || (line.level == LogLevel::Warning && line.text.find(StoreFile().string()) != std::string::npos &&
                    line.text.find("empty (0 bytes)") != std::string::npos);
  EXPECT_TRUE(said) << "no warning names the empty file";
  store->SetInt("MyMoney", 5);
  store = OpenStore();
  EXPECT_EQ(store->GetInt("MyMoney"), 5);
}

// Root writes through any mode bits, so the open runs as nobody in a child when the test is root.
TEST_F(PrefStoreTest, ReadOnlyFileIsReadAndLeavesNoCompanionsBehind) {
  {
    auto store = OpenStore();
    store->SetInt("MyMoney", 77);
  }
  ASSERT_EQ(FilesStartingWith(dir_.Path(), "prefs.sqlite").size(), 1u) << "a clean close leaves the file alone";
  ASSERT_EQ(chmod(StoreFile().c_str(), 0444), 0);
  // The directory is open to all so that the unprivileged child can reach the file and could
  // create companions beside it, which the last check would then find.
  ASSERT_EQ(chmod(dir_.Path().c_str(), 0777), 0);
  // 0: read 77 and was not persistent; anything else: what went wrong.
  auto openReadOnly = [&]() -> int {
    auto store = OpenStore();
    // The codes differ so that a failure tells its step: 10 for a wrong value, 11 for a store that
    // claims to be persistent, 12 for a child that could not drop its rights.
    if (store->GetInt("MyMoney") != 77) return 10;
    if (store->IsPersistent()) return 11;
    return 0;
  };
  int result = -1;
  if (geteuid() != 0) {
    result = openReadOnly();
  } else {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    // The group is changed first, because after giving up the root user the process may no longer
    // change it. _exit ends the child without running the fixture's cleanup, which belongs to the
    // parent.
    if (child == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 ? openReadOnly() : 12);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    result = WEXITSTATUS(status);
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(FilesStartingWith(dir_.Path(), "prefs.sqlite"), std::vector<fs::path>{StoreFile()});
}

// ---- text form --------------------------------------------------------------------------------

TEST(FormatPrefValueTest, ShortestText) {
  // Floats use the fewest digits that still read back as the same value, so 0.3f gives "0.3" while
  // the next float up needs "0.30000004". 16777217 is 2^24 + 1, which a float cannot hold; the
  // literal itself already rounds to 16777216.
  const std::pair<PrefValue, std::string> cases[] = {
      {-42, "-42"},
      {std::numeric_limits<int32_t>::min(), "-2147483648"},
      {0.3f, "0.3"},
      {1.0f, "1"},
      {1e-7f, "1e-07"},
      {std::nextafter(0.3f, 1.0f), "0.30000004"},
      {16777217.0f, "16777216"},
      {std::string("卡车 1.0"), "卡车 1.0"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(engine::FormatPrefValue(value), text);
}

}  // namespace
