#include "engine/storage/settings_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/platform/saved_files.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The file's content cannot be trusted: it is set aside and the game starts
// fresh. Everything else that goes wrong is a StorageError.
class DamagedFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool is_damage_code(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string sqlite_message(sqlite3* db, int code) { return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code); }

std::string utc_stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

fs::path with_suffix(const fs::path& file, const std::string& suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

// A free name for the set-aside copy: settings.db.damaged-<UTC time>, with a
// counter when the folder already holds one from the same second.
fs::path damaged_name(const fs::path& file) {
  const std::string base = ".damaged-" + utc_stamp();
  for (int n = 1;; ++n) {
    const fs::path candidate = with_suffix(file, n == 1 ? base : base + "-" + std::to_string(n));
    std::error_code ec;
    if (!fs::exists(candidate, ec) && !fs::exists(with_suffix(candidate, "-wal"), ec) &&
        !fs::exists(with_suffix(candidate, "-shm"), ec)) {
      return candidate;
    }
  }
}

}  // namespace

struct SettingsStore::Database {
  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;

  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() {
    sqlite3_finalize(put);
    sqlite3_close(db);
  }

  // Runs one statement that returns no rows worth keeping.
  void exec(const char* sql, const fs::path& file) {
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return;
    if (is_damage_code(code)) throw DamagedFile(sqlite_message(db, code));
    throw StorageError("cannot use the settings file " + file.string() + ": " + sqlite_message(db, code));
  }

  // PRAGMA quick_check: one row "ok" when the file is sound.
  void check(const fs::path& file) {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    std::vector<std::string> rows;
    while (code == SQLITE_OK || code == SQLITE_ROW) {
      code = sqlite3_step(stmt);
      if (code == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        rows.emplace_back(text != nullptr ? text : "");
      }
    }
    sqlite3_finalize(stmt);
    if (code != SQLITE_DONE) {
      if (is_damage_code(code)) throw DamagedFile(sqlite_message(db, code));
      throw StorageError("cannot read the settings file " + file.string() + ": " + sqlite_message(db, code));
    }
    if (rows.size() != 1 || rows.front() != "ok") {
      throw DamagedFile(rows.empty() ? "integrity check returned nothing" : rows.front());
    }
  }
};

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& data_dir,
                                                   const std::function<void(const std::string&)>& notice) {
  std::error_code ec;
  fs::create_directories(data_dir, ec);
  if (ec || !fs::is_directory(data_dir, ec)) {
    throw StorageError("cannot create the data folder " + data_dir.string() + ": " +
                       (ec ? ec.message() : std::string("it is not a folder")) +
                       "; choose a writable folder with --data-dir");
  }
  if (::access(data_dir.c_str(), W_OK | X_OK) != 0) {
    throw StorageError("the data folder " + data_dir.string() +
                       " is not writable; fix its permissions or choose another folder with --data-dir");
  }

  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->file_ = data_dir / kFileName;
  if (fs::is_directory(store->file_, ec)) {
    throw StorageError("the settings file " + store->file_.string() +
                       " is a folder; move it out of the way or choose another folder with --data-dir");
  }
  try {
    store->load_all();
  } catch (const DamagedFile& damage) {
    store->db_.reset();
    store->ints_.clear();
    store->strings_.clear();
    const fs::path aside = damaged_name(store->file_);
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const fs::path from = with_suffix(store->file_, suffix);
      if (!fs::exists(from, ec)) continue;
      fs::rename(from, with_suffix(aside, suffix), ec);
      if (ec) {
        throw StorageError("the settings file " + store->file_.string() + " is damaged (" + damage.what() +
                           ") and cannot be moved aside: " + ec.message());
      }
    }
    if (notice) {
      notice("the settings file " + store->file_.string() + " was damaged (" + damage.what() + "); moved it to " +
             aside.string() + " and started with empty settings");
    }
    try {
      store->load_all();
    } catch (const DamagedFile& again) {
      throw StorageError("cannot create a fresh settings file " + store->file_.string() + ": " + again.what());
    }
  }
  if (!store->takes_writes(notice)) store->db_.reset();
  return store;
}

// Writes the file's own version number back unchanged: a committed write
// that changes no setting, and fails as any save would.
bool SettingsStore::takes_writes(const std::function<void(const std::string&)>& notice) {
  sqlite3_stmt* read = nullptr;
  int version = 0;
  if (sqlite3_prepare_v2(db_->db, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
      sqlite3_step(read) == SQLITE_ROW)
    version = sqlite3_column_int(read, 0);
  sqlite3_finalize(read);
  const std::string write = "PRAGMA user_version = " + std::to_string(version);
  const int code = sqlite3_exec(db_->db, write.c_str(), nullptr, nullptr, nullptr);
  if (code == SQLITE_OK) return true;
  if (notice) {
    notice("cannot write the settings file " + file_.string() + " (" + sqlite_message(db_->db, code) +
           "); this session's settings are kept in memory only and nothing more is saved");
  }
  return false;
}

std::unique_ptr<SettingsStore> SettingsStore::in_memory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore());
}

SettingsStore::~SettingsStore() = default;

// Opens the file, checks it, prepares the write statement and reads every
// value into memory. Throws DamagedFile when the content cannot be trusted.
void SettingsStore::load_all() {
  db_ = std::make_unique<Database>();
  const int code = sqlite3_open_v2(file_.c_str(), &db_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) {
    throw StorageError("cannot open the settings file " + file_.string() + ": " + sqlite_message(db_->db, code));
  }
  // Until the file has passed its check, closing must not fold the journal
  // into it or delete the journal: a damaged set is moved aside as found.
  sqlite3_db_config(db_->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Another copy of the game on the same folder waits briefly instead of failing at once.
  sqlite3_busy_timeout(db_->db, 2000);
  db_->check(file_);
  // WAL with synchronous=NORMAL: a commit is in the file (page cache) when the
  // write returns, so a killed process keeps it; only power loss can undo it.
  db_->exec("PRAGMA journal_mode=WAL", file_);
  db_->exec("PRAGMA synchronous=NORMAL", file_);
  db_->exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value)", file_);

  sqlite3_stmt* read = nullptr;
  int step = sqlite3_prepare_v2(db_->db, "SELECT key, value FROM settings", -1, &read, nullptr);
  if (step != SQLITE_OK) {
    // A database whose settings table has other columns is not ours to use.
    throw DamagedFile(sqlite_message(db_->db, step));
  }
  while ((step = sqlite3_step(read)) == SQLITE_ROW) {
    const auto* key_bytes = static_cast<const char*>(sqlite3_column_blob(read, 0));
    std::string key(key_bytes != nullptr ? key_bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(read, 0)));
    if (sqlite3_column_type(read, 1) == SQLITE_INTEGER) {
      ints_[std::move(key)] = sqlite3_column_int(read, 1);
    } else {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(read, 1));
      strings_[std::move(key)] = std::string(bytes != nullptr ? bytes : "", sqlite3_column_bytes(read, 1));
    }
  }
  sqlite3_finalize(read);
  if (step != SQLITE_DONE) {
    if (is_damage_code(step)) throw DamagedFile(sqlite_message(db_->db, step));
    throw StorageError("cannot read the settings file " + file_.string() + ": " + sqlite_message(db_->db, step));
  }

  step = sqlite3_prepare_v2(db_->db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", -1, &db_->put,
                            nullptr);
  if (step != SQLITE_OK) {
    throw StorageError("cannot prepare writes to the settings file " + file_.string() + ": " +
                       sqlite_message(db_->db, step));
  }
  sqlite3_db_config(db_->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

std::int32_t SettingsStore::get_int(std::string_view key) const {
  const auto found = ints_.find(key);
  return found != ints_.end() ? found->second : 0;
}

std::optional<std::string> SettingsStore::get_string(std::string_view key) const {
  const auto found = strings_.find(key);
  if (found == strings_.end()) return std::nullopt;
  return found->second;
}

bool SettingsStore::has_key(std::string_view key) const {
  return ints_.find(key) != ints_.end() || strings_.find(key) != strings_.end();
}

void SettingsStore::set_int(std::string_view key, std::int32_t value) {
  write_through(key, &value, nullptr);
  remember_int(key, value);
}

void SettingsStore::set_ints(std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
  if (db_) {
    db_->exec("BEGIN IMMEDIATE", file_);
    try {
      for (const auto& [key, value] : values) write_through(key, &value, nullptr);
      db_->exec("COMMIT", file_);
      saved_files_changed();
    } catch (...) {
      sqlite3_exec(db_->db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  for (const auto& [key, value] : values) remember_int(key, value);
}

void SettingsStore::remember_int(std::string_view key, std::int32_t value) {
  if (const auto found = strings_.find(key); found != strings_.end()) strings_.erase(found);
  if (const auto found = ints_.find(key); found != ints_.end()) {
    found->second = value;
  } else {
    ints_.emplace(std::string(key), value);
  }
  if (listener_) listener_(key, std::to_string(value), true);
}

void SettingsStore::set_string(std::string_view key, std::string_view value) {
  const std::string text(value);
  write_through(key, nullptr, &text);
  if (const auto found = ints_.find(key); found != ints_.end()) ints_.erase(found);
  if (const auto found = strings_.find(key); found != strings_.end()) {
    found->second = text;
  } else {
    strings_.emplace(std::string(key), text);
  }
  if (listener_) listener_(key, text, false);
}

// Writes one value to the file as its own transaction (or as part of the one
// set_ints holds open); returns only once the commit is in the file. The memory maps change only after this succeeds.
void SettingsStore::write_through(std::string_view key, const std::int32_t* int_value, const std::string* text_value) {
  if (!db_) return;
  sqlite3_stmt* put = db_->put;
  sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (int_value != nullptr) {
    sqlite3_bind_int(put, 2, *int_value);
  } else {
    // A blob keeps every byte as given, NULs and invalid UTF-8 included.
    sqlite3_bind_blob64(put, 2, text_value->data(), text_value->size(), SQLITE_STATIC);
  }
  const int code = sqlite3_step(put);
  sqlite3_reset(put);
  sqlite3_clear_bindings(put);
  if (code != SQLITE_DONE) {
    throw StorageError("cannot write \"" + std::string(key) + "\" to the settings file " + file_.string() + ": " +
                       sqlite_message(db_->db, code));
  }
  // A file deleted or replaced under us still accepts writes, which would then
  // vanish with the process.
  int moved = 0;
  if (sqlite3_file_control(db_->db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0) {
    throw StorageError("cannot write \"" + std::string(key) + "\" to the settings file " + file_.string() +
                       ": the file was removed or replaced while the game was running");
  }
  // Outside set_ints's transaction this write was a transaction of its own.
  if (sqlite3_get_autocommit(db_->db) != 0) saved_files_changed();
}

}  // namespace engine
