/*
 * Keeps preferences in an in-memory cache that answers every read, and mirrors changes into an
 * SQLite file. A setter updates the cache first, and the write step then reads the value back from
 * there. Writes that fail stay noted in dirty_ and clearPending_, and the next change or Flush
 * retries them in one transaction. Opening checks the file before altering it, moves a damaged one
 * aside, and falls back to a store without a database when nothing else works. The connection is
 * opened without SQLite's mutex, so two threads must not use a store at the same time.
 */
#include "engine/prefs/pref_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kFileName = "prefs.sqlite";
// Only another process holding the file can make us wait; a set must not stall a frame for long.
constexpr int kBusyTimeoutMs = 100;
// SQLite's companions of a database file; a stale one next to a fresh file would be replayed into it.
constexpr std::array<std::string_view, 3> kCompanionSuffixes{"-wal", "-shm", "-journal"};
// Enough to get past any burst of names taken within one second.
constexpr int kMaxAsideAttempts = 1000;

// Summed over all stores of the process, which is why it lives outside the class.
std::atomic<int64_t> unsavedAtClose{0};

// Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY.
bool IsBusy(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string Plural(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}


// These codes speak of the file's content, not of access to it. ProbeAndLoad adds two more grounds
// for calling a file corrupt: a table in another layout and a failed quick_check.
bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  out += text;
  out += '"';
  return out;
}

// A value stored under another kind never matches, so setting the integer 1 over the float 1.0 is
// a change and rewrites the row with its new kind.
bool SameBits(const PrefValue& stored, int32_t value) {
  const int32_t* v = std::get_if<int32_t>(&stored);
  return v && *v == value;
}

// Comparing bits rather than values makes a NaN equal to the same NaN, so setting it repeatedly
// does not write each time, and it keeps 0.0 and -0.0 apart.
bool SameBits(const PrefValue& stored, float value) {
  const float* v = std::get_if<float>(&stored);
  return v && std::bit_cast<uint32_t>(*v) == std::bit_cast<uint32_t>(value);
}

bool SameBits(const PrefValue& stored, std::string_view value) {
  const std::string* v = std::get_if<std::string>(&stored);
  return v && *v == value;
}

// Local time to the second. Two calls within one second give the same text, so MoveAside adds a
// number when the name is taken.
std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Looks at the entry itself without following links, so a dangling symbolic link still counts as a
// taken name.
bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// SQLite creates a log and its index to read a WAL file even when it cannot write it, and cannot
// remove them again. Ours to tidy when they were not there before and the log holds nothing.
void RemoveCompanionsWeMade(const std::filesystem::path& file, const std::array<bool, 3>& before) {
  auto companion = [&](std::size_t i) {
    return std::filesystem::path(file.string() + std::string(kCompanionSuffixes[i]));
  };
  // The rollback journal is left alone whoever made it, since SQLite may need it to restore the
  // database.
  std::error_code ec;
  const std::filesystem::path wal = companion(0), shm = companion(1);
  // The size is tested before `ec`, so a log whose size cannot be read is not taken for an empty
  // one.
  if (!before[0] && std::filesystem::is_regular_file(wal, ec) && std::filesystem::file_size(wal, ec) == 0 && !ec)
    std::filesystem::remove(wal, ec);
  // The index only describes the log; without one it is rebuilt by whoever opens next.
  if (!before[1] && !Exists(wal)) std::filesystem::remove(shm, ec);
}

// The text is fetched before its length, because fetching may convert the value and the length
// must describe the converted form. Using the length keeps embedded zero bytes. NULL becomes an
// empty string.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  int bytes = sqlite3_column_bytes(stmt, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

// A row in the layout that Set writes; false for anything else. (An out-parameter rather than
// an optional<variant>: GCC 12 warns falsely about the latter once inlined.)
bool DecodeValue(sqlite3_stmt* stmt, int kindColumn, int valueColumn, PrefValue& out) {
  int64_t kind = sqlite3_column_int64(stmt, kindColumn);
  // Asked before any accessor reads the value, as a conversion would make the reported type
  // unreliable.
  int type = sqlite3_column_type(stmt, valueColumn);
  if (kind == static_cast<int64_t>(PrefKind::Int) && type == SQLITE_INTEGER) {
    int64_t v = sqlite3_column_int64(stmt, valueColumn);
    // An integer such as 3000000000 is refused instead of being cut to 32 bits; the caller then
    // counts the row as unreadable.
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (kind == static_cast<int64_t>(PrefKind::Float) && type == SQLITE_FLOAT) {
    out = static_cast<float>(sqlite3_column_double(stmt, valueColumn));
    return true;
  }
  // SQLite stores a NaN as NULL.
  if (kind == static_cast<int64_t>(PrefKind::Float) && type == SQLITE_NULL) {
    out = std::numeric_limits<float>::quiet_NaN();
    return true;
  }
  if (kind == static_cast<int64_t>(PrefKind::Text) && type == SQLITE_TEXT) {
    out = ColumnText(stmt, valueColumn);
    return true;
  }
  return false;
}

}  // namespace

// The kind is the variant's index and is stored in the file, so PrefKind and the alternatives of
// PrefValue must keep the same order. Reordering them would misread existing stores.
PrefKind KindOf(const PrefValue& value) { return static_cast<PrefKind>(value.index()); }

void PrefStore::StmtDeleter::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

// No database is opened, so the setters and deletes stop after changing the cache.
std::unique_ptr<PrefStore> PrefStore::InMemory() { return std::unique_ptr<PrefStore>(new PrefStore()); }

// Returns a usable store on every path; failures are logged and end in one that lives in memory. A
// corrupt file is moved aside and opening is tried once more; a second failure of any sort is
// final.
std::unique_ptr<PrefStore> PrefStore::Open(const std::filesystem::path& dir) {
  std::unique_ptr<PrefStore> store(new PrefStore());
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    Log::Error("prefs: cannot create the directory " + dir.string() + " (" + ec.message() +
               "); preferences are kept in memory for this run");
    return store;
  }
  store->path_ = dir / kFileName;

  // Companions that the probe itself creates are not evidence; only those already there move along.
  std::array<bool, kCompanionSuffixes.size()> companionsBefore{};
  for (std::size_t i = 0; i < kCompanionSuffixes.size(); ++i) {
    companionsBefore[i] = Exists(store->path_.string() + std::string(kCompanionSuffixes[i]));
  }

  // SQLite takes an empty file for an empty database; it is more likely a store the disk lost.
  std::error_code sizeError;
  // Only a warning: opening continues, and the empty file becomes a new database.
  if (std::filesystem::is_regular_file(store->path_, sizeError) &&
      std::filesystem::file_size(store->path_, sizeError) == 0 && !sizeError) {
    Log::Warning("prefs: the store file " + store->path_.string() +
                 " is empty (0 bytes); starting with empty preferences");
  }

  std::string error;
  OpenResult result = store->OpenDatabase(error);
  if (result == OpenResult::Corrupt) {
    store->cache_.clear();
    store->hasUnreadRows_ = false;
    std::filesystem::path movedTo;
    std::string moveError;
    // OpenDatabase has closed the connection before it returns Corrupt, so the file is not renamed
    // under an open handle.
    if (!store->MoveAside(companionsBefore, movedTo, moveError)) {
      Log::Error("prefs: the store file " + store->path_.string() + " is damaged (" + error +
                 ") and could not be moved aside (" + moveError + "); preferences are kept in memory for this run");
      store->path_.clear();
      return store;
    }
    Log::Error("prefs: the store file " + store->path_.string() + " is damaged (" + error + "); moved it to " +
               movedTo.string() + " and started with empty preferences");
    result = store->OpenDatabase(error);
  }
  // A read-only file, or one that fails in PrepareForWrites, has already been loaded by then. Its
  // values stay in the cache and can be read during this run, though changes are not saved.
  if (result != OpenResult::Ok) {
    Log::Error("prefs: cannot open " + store->path_.string() + " (" + error +
               "); preferences are kept in memory for this run");
    RemoveCompanionsWeMade(store->path_, companionsBefore);
    // Cleared last, because the message and the tidying above still need the path.
    store->path_.clear();
  }
  return store;
}

PrefStore::~PrefStore() {
  // Has to come before CloseDatabase, which finalizes the statements that saving uses.
  if (!Flush(kCloseWait)) {
    const std::size_t lost = PendingWriteCount();
    unsavedAtClose += static_cast<int64_t>(lost);
    Log::Error("prefs: could not save " + Plural(lost, "changed value", "changed values") + " to " + path_.string() +
               " before closing (" + lastError_ + "); they are lost");
  }
  CloseDatabase();
}

int64_t PrefStore::UnsavedAtCloseCount() { return unsavedAtClose.load(); }

// True when nothing is left to save, which includes a store without a database. The first attempt
// runs with the usual short timeout. Only a lock is worth a longer wait; a full disk, for example,
// returns false at once. A `wait` of 100 ms or less also ends here, as the first attempt has
// already allowed that long.
bool PrefStore::Flush(std::chrono::milliseconds wait) {
  if (!db_ || PendingWriteCount() == 0) return true;
  PersistAll("pending changes");
  if (PendingWriteCount() == 0) return true;
  if (!IsBusy(lastErrorCode_) || wait.count() <= kBusyTimeoutMs) return false;
  // Said before the wait, so whoever holds the file knows why the game does not go on.
  Log::Warning("prefs: " + path_.string() + " is locked by another program; waiting up to " +
               std::to_string(wait.count()) + " ms to save " +
               Plural(PendingWriteCount(), "changed value", "changed values"));
  // SQLite takes the timeout as an int, so a longer wait is capped instead of wrapping round.
  sqlite3_busy_timeout(db_, static_cast<int>(std::min<int64_t>(wait.count(), std::numeric_limits<int>::max())));
  PersistAll("pending changes");
  // Put back so that later sets stall for no longer than usual.
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  return PendingWriteCount() == 0;
}

// The order matters: open, probe and load, check for write access, and only then prepare for
// writing. Each failure closes the handle, so db_ is non-null afterwards only on Ok.
PrefStore::OpenResult PrefStore::OpenDatabase(std::string& error) {
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. It holds the message, which is
    // therefore read before the handle is closed.
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    CloseDatabase();
    return IsCorruption(rc) ? OpenResult::Corrupt : OpenResult::Unusable;
  }
  // Closing must not checkpoint a WAL into a file we may still find damaged and keep as evidence.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  OpenResult result = ProbeAndLoad(error);
  // Asking for read-write access is not enough: SQLite may open a write-protected file read-only
  // and still report success.
  if (result == OpenResult::Ok && sqlite3_db_readonly(db_, "main") == 1) {
    error = "the file is read-only";
    result = OpenResult::Unusable;
  }
  if (result == OpenResult::Ok && !PrepareForWrites(error)) result = OpenResult::Unusable;
  if (result != OpenResult::Ok) {
    // The checkpoint ban is still in force at this point, so closing leaves a log beside the
    // database as it was.
    CloseDatabase();
    return result;
  }
  // The file is sound and ready, so the final close may merge the log into it again.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return OpenResult::Ok;
}

// Read-only until the file is known to be sound, so a damaged file is moved aside untouched.
PrefStore::OpenResult PrefStore::ProbeAndLoad(std::string& error) {
  auto fail = [&](int rc) {
    error = sqlite3_errmsg(db_);
    return IsCorruption(rc) ? OpenResult::Corrupt : OpenResult::Unusable;
  };
  auto prepare = [&](const char* sql, Stmt& stmt) {
    // Finalize the previous statement first: finalizing after would wipe the error message.
    stmt.reset();
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
    stmt.reset(raw);
    return rc;
  };

  Stmt stmt;
  // Opening alone reads little or nothing of the file, so this first query is where a file that is
  // no database shows itself. A new file simply has no such table, which is not an error.
  int rc = prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", stmt);
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
  bool hasTable = rc == SQLITE_ROW;

  // Rows are gathered here and reach cache_ only after quick_check passes, so a file found damaged
  // halfway leaves no partial values behind.
  Cache loaded;
  int64_t unread = 0;
  if (hasTable) {
    rc = prepare("SELECT key, kind, value FROM prefs", stmt);
    if (rc != SQLITE_OK) {
      error = std::string("the prefs table is not in the expected layout: ") + sqlite3_errmsg(db_);
      // A plain SQLITE_ERROR means the query does not fit the table, for instance because a column
      // is missing. That counts as corrupt and the file is moved aside, while a lock leaves it in
      // place.
      return IsCorruption(rc) || (rc & 0xff) == SQLITE_ERROR ? OpenResult::Corrupt : OpenResult::Unusable;
    }
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
      PrefValue value;
      if (DecodeValue(stmt.get(), 1, 2, value)) {
        loaded.insert_or_assign(ColumnText(stmt.get(), 0), std::move(value));
      } else {
        // Such a row has no cache entry, so HasKey denies it, but it stays in the file until its
        // key is set again or everything is deleted.
        ++unread;
      }
    }
    if (rc != SQLITE_DONE) return fail(rc);
  }

  rc = prepare("PRAGMA quick_check", stmt);
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_ROW) return fail(rc);
  // A sound database yields the single row "ok"; otherwise the first row names a problem, and that
  // one is enough here.
  std::string verdict = ColumnText(stmt.get(), 0);
  if (verdict != "ok") {
    error = "quick_check: " + verdict;
    return OpenResult::Corrupt;
  }

  if (unread > 0) {
    Log::Warning("prefs: ignored " + std::to_string(unread) + " unreadable rows (unknown kind or wrong value type) in " + path_.string());
  }
  // Lets DeleteAll know that the file holds rows even when the cache is empty.
  hasUnreadRows_ = unread > 0;
  cache_ = std::move(loaded);
  return OpenResult::Ok;
}

// The first step that changes the file, so it must run after ProbeAndLoad has accepted it. The
// three write statements are prepared once and reused for every later save.
bool PrefStore::PrepareForWrites(std::string& error) {
  auto prepare = [&](const char* sql, Stmt& stmt) {
    // Finalize the previous statement first: finalizing after would wipe the error message.
    stmt.reset();
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
    stmt.reset(raw);
    if (rc != SQLITE_OK) error = sqlite3_errmsg(db_);
    return rc == SQLITE_OK;
  };

  Stmt mode;
  if (!prepare("PRAGMA journal_mode = WAL", mode)) return false;
  if (sqlite3_step(mode.get()) != SQLITE_ROW) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  std::string journal = ColumnText(mode.get(), 0);
  mode.reset();
  if (journal != "wal") {
    Log::Warning("prefs: " + path_.string() + " cannot use a write-ahead log here; journal mode is " + journal);
  }
  // NORMAL: a killed process loses nothing (the commit is in the OS on return); power loss may drop the last ones.
  if (!Exec("PRAGMA synchronous = NORMAL", error) ||
      !Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
            "WITHOUT ROWID",
            error)) {
    return false;
  }
  return prepare("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", upsert_) &&
         prepare("DELETE FROM prefs WHERE key = ?1", delete_) && prepare("DELETE FROM prefs", deleteAll_);
}

// Statements go first, since sqlite3_close_v2 keeps a connection alive until its last statement is
// finalized. Calling this with nothing open does no harm.
void PrefStore::CloseDatabase() {
  upsert_.reset();
  delete_.reset();
  deleteAll_.reset();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Renames the database and those companions that were there before the probe, and deletes the ones
// the probe made.
bool PrefStore::MoveAside(const std::array<bool, 3>& companionsBefore, std::filesystem::path& movedTo,
                          std::string& error) {
  const std::string original = path_.string();
  const std::string stem = original + ".corrupt-" + Timestamp();
  std::string target;
  // Tries the stem, then stem-1, stem-2 and so on. A name is free only if its companion names are
  // free too; otherwise the moved file could be paired with the log of another database.
  for (int n = 0; n < kMaxAsideAttempts && target.empty(); ++n) {
    std::string candidate = n == 0 ? stem : stem + "-" + std::to_string(n);
    bool taken = Exists(candidate);
    for (std::string_view suffix : kCompanionSuffixes) taken = taken || Exists(candidate + std::string(suffix));
    if (!taken) target = candidate;
  }
  if (target.empty()) {
    error = "no free name beside it";
    return false;
  }
  std::error_code ec;
  // The main file goes first, so if this rename fails nothing has been moved.
  std::filesystem::rename(original, target, ec);
  if (ec) {
    error = "renaming to " + target + ": " + ec.message();
    return false;
  }
  // The companions keep SQLite's naming, so the moved set still opens as one database.
  for (std::size_t i = 0; i < kCompanionSuffixes.size(); ++i) {
    std::string from = original + std::string(kCompanionSuffixes[i]);
    if (!Exists(from)) continue;
    if (companionsBefore[i]) {
      std::filesystem::rename(from, target + std::string(kCompanionSuffixes[i]), ec);
    } else {
      std::filesystem::remove(from, ec);
    }
    if (ec) {
      error = "moving " + from + ": " + ec.message();
      return false;
    }
  }
  movedTo = target;
  return true;
}

// The pointer leads into the cache and must not be kept across a delete.
const PrefValue* PrefStore::Find(std::string_view key) const {
  auto it = cache_.find(key);
  return it == cache_.end() ? nullptr : &it->second;
}

bool PrefStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

// There is no conversion between kinds: a key holding the float 2.0 gives the fallback here.
// GetFloat and GetString follow the same rule.
int32_t PrefStore::GetInt(std::string_view key, int32_t fallback) const {
  const PrefValue* value = Find(key);
  const int32_t* v = value ? std::get_if<int32_t>(value) : nullptr;
  return v ? *v : fallback;
}

float PrefStore::GetFloat(std::string_view key, float fallback) const {
  const PrefValue* value = Find(key);
  const float* v = value ? std::get_if<float>(value) : nullptr;
  return v ? *v : fallback;
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
  const PrefValue* value = Find(key);
  const std::string* v = value ? std::get_if<std::string>(value) : nullptr;
  return v ? *v : std::string(fallback);
}

std::optional<PrefValue> PrefStore::Get(std::string_view key) const {
  const PrefValue* value = Find(key);
  if (!value) return std::nullopt;
  return *value;
}

std::vector<std::string> PrefStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(cache_.size());
  for (const auto& [key, value] : cache_) keys.push_back(key);
  // Makes the order independent of how the cache iterates.
  std::sort(keys.begin(), keys.end());
  return keys;
}

// An unchanged value returns early and costs no write. The cache must be updated before Persist,
// because WriteKey takes the value from there and treats a missing entry as a deletion. SetFloat
// and SetString work the same way.
void PrefStore::SetInt(std::string_view key, int32_t value) {
  if (const PrefValue* stored = Find(key); stored && SameBits(*stored, value)) return;
  cache_.insert_or_assign(std::string(key), PrefValue(value));
  Persist(key);
}

void PrefStore::SetFloat(std::string_view key, float value) {
  if (const PrefValue* stored = Find(key); stored && SameBits(*stored, value)) return;
  cache_.insert_or_assign(std::string(key), PrefValue(value));
  Persist(key);
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  if (const PrefValue* stored = Find(key); stored && SameBits(*stored, value)) return;
  cache_.insert_or_assign(std::string(key), PrefValue(std::string(value)));
  Persist(key);
}

void PrefStore::Set(std::string_view key, PrefValue value) {
  std::visit(
      [&](auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int32_t>) SetInt(key, v);
        else if constexpr (std::is_same_v<T, float>) SetFloat(key, v);
        else SetString(key, v);
      },
      value);
}

// Updates the cache pair by pair, then saves all changes in one transaction, so the file gets the
// whole batch or none of it. If a key occurs twice, as in a = 1 and a = 2, the later value wins,
// since the write reads the cache afterwards.
void PrefStore::SetAll(const std::vector<std::pair<std::string, PrefValue>>& values) {
  bool changed = false;
  for (const auto& [key, value] : values) {
    const PrefValue* stored = Find(key);
    if (stored && std::visit([&](const auto& v) { return SameBits(*stored, v); }, value)) continue;
    cache_.insert_or_assign(key, value);
    // Failed keys wait in dirty_ already: one transaction writes them with the batch.
    if (db_) dirty_.emplace(key);
    changed = true;
  }
  if (changed && db_) PersistAll("a batch of values");
}

// With the cache entry gone, WriteKey finds no value and runs the delete statement instead of the
// upsert.
void PrefStore::DeleteKey(std::string_view key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return;
  cache_.erase(it);
  Persist(key);
}

void PrefStore::DeleteAll() {
  // An empty cache alone does not prove an empty file: unreadable rows, or a deletion that failed
  // to save, may still be there.
  if (cache_.empty() && !hasUnreadRows_ && dirty_.empty() && !clearPending_) return;
  cache_.clear();
  if (!db_) return;
  // The wipe covers every earlier failed write.
  dirty_.clear();
  // Set before the attempt, so a failed wipe stays pending. A key set later is then written after
  // the wipe in the same transaction.
  clearPending_ = true;
  PersistAll("every key (delete all)");
}

// Saves one key whose new state is already in the cache. If earlier work is pending, the key joins
// it, so that a delayed wipe cannot later erase a newer value.
void PrefStore::Persist(std::string_view key) {
  if (!db_) return;
  if (dirty_.empty() && !clearPending_) {
    // The common case: one autocommit statement.
    std::string error;
    if (WriteKey(key, error)) {
      ReportWriteSuccess();
    } else {
      dirty_.emplace(key);
      ReportWriteFailure(key, error);
    }
    return;
  }
  dirty_.emplace(key);
  PersistAll(key);
}

// Needs an open database. Writes the pending wipe and every dirty key in one transaction; `what`
// serves only for the log message.
void PrefStore::PersistAll(std::string_view what) {
  std::string error;
  // IMMEDIATE takes the write lock now, so a file locked by another writer fails here and not
  // halfway through the batch.
  bool ok = Exec("BEGIN IMMEDIATE", error);
  // The wipe has to precede the keys, or it would delete the rows just written.
  if (ok && clearPending_) {
    ++writeStatements_;
    ok = sqlite3_step(deleteAll_.get()) == SQLITE_DONE;
    if (!ok) NoteFailure(error);
    sqlite3_reset(deleteAll_.get());
  }
  for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) ok = WriteKey(*it, error);
  if (ok) ok = Exec("COMMIT", error);
  if (!ok) {
    // After some errors SQLite has already rolled back by itself, and after a failed BEGIN there
    // is no transaction. Autocommit is on in both cases, and a ROLLBACK would only fail.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    ReportWriteFailure(what, error);
    return;
  }
  // The pending state is dropped only after the commit; any failure above leaves it whole for the
  // next attempt.
  if (clearPending_) hasUnreadRows_ = false;
  dirty_.clear();
  clearPending_ = false;
  ReportWriteSuccess();
}

// Brings one row in line with the cache: upsert if the key has a value, delete if not. The key is
// parameter 1 in both statements.
bool PrefStore::WriteKey(std::string_view key, std::string& error) {
  const PrefValue* value = Find(key);
  sqlite3_stmt* stmt = value ? upsert_.get() : delete_.get();
  // SQLITE_STATIC means SQLite keeps the pointer without copying, so the text must live until the
  // step is done. The bindings are cleared below, before the caller's key can go away.
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (value) {
    sqlite3_bind_int(stmt, 2, static_cast<int>(KindOf(*value)));
    if (const int32_t* i = std::get_if<int32_t>(value)) {
      sqlite3_bind_int(stmt, 3, *i);
    } else if (const float* f = std::get_if<float>(value)) {
      // The table declares no type for the value column, so 2.0 stays a REAL and DecodeValue
      // recognises it as a float. Widening to double is exact, so the same float comes back.
      sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
    } else {
      const std::string& s = std::get<std::string>(*value);
      sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
  }
  // Counts attempts, including those that fail.
  ++writeStatements_;
  bool ok = sqlite3_step(stmt) == SQLITE_DONE;
  if (!ok) NoteFailure(error);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return ok;
}

bool PrefStore::Exec(const char* sql, std::string& error) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  NoteFailure(error);
  return false;
}

// Called straight after the failing call, before another one on the connection replaces the
// message. Flush uses the saved code to recognise a lock, and the destructor reports the saved
// text.
void PrefStore::NoteFailure(std::string& error) {
  error = sqlite3_errmsg(db_);
  lastErrorCode_ = sqlite3_extended_errcode(db_);
  lastError_ = error;
}

void PrefStore::ReportWriteFailure(std::string_view what, std::string_view error) {
  // A value rewritten every step would otherwise flood the log while the disk stays full.
  if (failedWrites_++ > 0) return;
  Log::Error("prefs: could not save " + Quoted(what) + " to " + path_.string() + " (" + std::string(error) +
             "); the value is kept in memory and saved with the next change or when the game closes");
}

// Ends a run of failures: after five failed saves the log has one error and then this line with
// the number 5. Resetting the count lets the next failure be logged again.
void PrefStore::ReportWriteSuccess() {
  if (failedWrites_ == 0) return;
  Log::Info("prefs: saving works again after " + std::to_string(failedWrites_) + " failed writes");
  failedWrites_ = 0;
}

std::string FormatPrefValue(const PrefValue& value) {
  if (const int32_t* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) {
    char text[32];
    // Writes the shortest text that reads back as the same float, so 0.1f becomes 0.1, whatever
    // the locale. No terminating zero is written, hence the explicit end.
    auto [end, ec] = std::to_chars(text, text + sizeof text, *f);
    return std::string(text, end);
  }
  return std::get<std::string>(value);
}

}  // namespace engine
