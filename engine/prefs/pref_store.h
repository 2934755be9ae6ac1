#pragma once
// Key-value preference store: every value that outlives a run, one SQLite file per data
// directory. Reads come from a cache filled at open; a write that changes a value is committed
// before it returns, or kept pending while another process holds the file and retried with the
// next change, on Flush and at close. Single-threaded: call it from the main loop only.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Stored as the kind column; the numbers are part of the file format.
enum class PrefKind { Int = 0, Float = 1, Text = 2 };

// Alternatives in PrefKind order.
using PrefValue = std::variant<int32_t, float, std::string>;

PrefKind KindOf(const PrefValue& value);

class PrefStore {
 public:
  // Opens or creates DIR/prefs.sqlite (creating DIR). A damaged file is moved aside and the store
  // starts empty; an unusable location gives an in-memory store. Never throws.
  static std::unique_ptr<PrefStore> Open(const std::filesystem::path& dir);
  // No file: same behaviour, nothing persists.
  static std::unique_ptr<PrefStore> InMemory();

  // Waits up to kCloseWait for a lock to save what is pending; what still cannot be written is
  // logged as lost and counted in UnsavedAtCloseCount().
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  bool HasKey(std::string_view key) const;
  // A missing key, or one stored under another kind, gives the fallback.
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  // Whatever kind is stored.
  std::optional<PrefValue> Get(std::string_view key) const;
  // Sorted.
  std::vector<std::string> Keys() const;

  // A set replaces the key whatever kind it held. Setting the value a key already holds (same
  // kind, same bits) writes nothing.
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void Set(std::string_view key, PrefValue value);
  // Sets every pair in one transaction: after a crash the file holds all of them or none.
  // Pairs whose value is already stored write nothing.
  void SetAll(const std::vector<std::pair<std::string, PrefValue>>& values);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // DIR/prefs.sqlite; empty for an in-memory store (including the fallback).
  const std::filesystem::path& Path() const { return path_; }
  bool IsPersistent() const { return db_ != nullptr; }
  // Write statements sent to SQLite since open, failed ones included; lets tests prove that a
  // no-op set or delete ran none. Stays 0 in memory.
  int64_t WriteStatementCount() const { return writeStatements_; }
  // Keys whose value on disk may differ from the cache after a failed write.
  std::size_t PendingWriteCount() const { return dirty_.size() + (clearPending_ ? 1 : 0); }

  // Writes what failed writes left pending, waiting up to `wait` for another process's lock to
  // go; true when the file holds every value (always for an in-memory store).
  bool Flush(std::chrono::milliseconds wait);
  // Long enough to outlast another program's short transaction on the file.
  static constexpr std::chrono::milliseconds kCloseWait{5000};
  // Values closed stores of this process could not write: the app's exit status reports them.
  static int64_t UnsavedAtCloseCount();

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  using Cache = std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>>;
  struct StmtDeleter {
    void operator()(sqlite3_stmt* stmt) const;
  };
  using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;
  enum class OpenResult { Ok, Corrupt, Unusable };

  PrefStore() = default;
  // Fills cache_ and leaves db_ open and ready, or says why not (with a message in error).
  OpenResult OpenDatabase(std::string& error);
  OpenResult ProbeAndLoad(std::string& error);
  bool PrepareForWrites(std::string& error);
  void CloseDatabase();
  // Moves path_ aside with the companions (-wal, -shm, -journal) that existed before it was
  // opened; false when a file could not be moved.
  bool MoveAside(const std::array<bool, 3>& companionsBefore, std::filesystem::path& movedTo, std::string& error);

  const PrefValue* Find(std::string_view key) const;
  // Commits `key`'s cache state (present or deleted) plus anything left from failed writes.
  void Persist(std::string_view key);
  // One transaction; `what` names the change in a failure message.
  void PersistAll(std::string_view what);
  bool WriteKey(std::string_view key, std::string& error);
  void NoteFailure(std::string& error);
  bool Exec(const char* sql, std::string& error);
  void ReportWriteFailure(std::string_view what, std::string_view error);
  void ReportWriteSuccess();

  std::filesystem::path path_;
  Cache cache_;
  sqlite3* db_ = nullptr;
  Stmt upsert_;
  Stmt delete_;
  Stmt deleteAll_;
  // Keys whose last write failed; retried with the next write. Cleared on success.
  std::unordered_set<std::string, KeyHash, std::equal_to<>> dirty_;
  // A DeleteAll whose transaction failed: the file still holds keys the cache lost.
  bool clearPending_ = false;
  // Rows at open that could not be read as a known kind; DeleteAll still removes them.
  bool hasUnreadRows_ = false;
  // Failed writes since the last success; only the first of a run is logged.
  int64_t failedWrites_ = 0;
  // The latest failure, for Flush and the message at close.
  int lastErrorCode_ = 0;
  std::string lastError_;
  int64_t writeStatements_ = 0;
};

// Int as decimal, float as the shortest text that reads back to the same float, text as-is.
std::string FormatPrefValue(const PrefValue& value);

}  // namespace engine
