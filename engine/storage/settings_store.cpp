#include "engine/storage/settings_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/platform/data_folder_lock.h"
#include "engine/platform/saved_files.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The file's content cannot be trusted: it is set aside and the game starts
// fresh.
class DamagedFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// SQLite refused something for a reason other than damage (no room, no write
// permission, an I/O error): what can be read is read, nothing is written.
class SqlFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool is_damage_code(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string sqlite_message(sqlite3* db, int code) { return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code); }

[[noreturn]] void fail(sqlite3* db, int code) {
  if (is_damage_code(code)) throw DamagedFile(sqlite_message(db, code));
  throw SqlFailure(sqlite_message(db, code));
}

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

constexpr const char* kJournalSuffixes[] = {"", "-wal", "-shm"};

// A free name for the set-aside copy: settings.db.damaged-<UTC time>, with a
// counter when the folder already holds one from the same second.
fs::path damaged_name(const fs::path& file) {
  const std::string base = ".damaged-" + utc_stamp();
  for (int n = 1;; ++n) {
    const fs::path candidate = with_suffix(file, n == 1 ? base : base + "-" + std::to_string(n));
    std::error_code ec;
    bool taken = false;
    for (const char* suffix : kJournalSuffixes) taken = taken || fs::exists(with_suffix(candidate, suffix), ec);
    if (!taken) return candidate;
  }
}

// "file:" address of a path for SQLite's URI parameters.
std::string file_uri(const fs::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
        c == '_' || c == '.') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

}  // namespace

struct SettingsStore::Database {
  sqlite3* db = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* get = nullptr;

  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() {
    sqlite3_finalize(put);
    sqlite3_finalize(get);
    sqlite3_close(db);
  }

  void exec(const char* sql) {
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) fail(db, code);
  }

  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    const int code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (code != SQLITE_OK) fail(db, code);
    return stmt;
  }

  // PRAGMA integrity_check: one row "ok" when the file is sound. Unlike
  // quick_check it also compares the key index with the table, which a
  // flipped bit can set apart (one key then has two rows).
  void check() {
    sqlite3_stmt* stmt = prepare("PRAGMA integrity_check");
    std::vector<std::string> rows;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      rows.emplace_back(text != nullptr ? text : "");
    }
    sqlite3_finalize(stmt);
    if (code != SQLITE_DONE) fail(db, code);
    if (rows.size() != 1 || rows.front() != "ok")
      throw DamagedFile(rows.empty() ? "integrity check returned nothing" : rows.front());
  }

  bool has_settings_table() {
    sqlite3_stmt* stmt = prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'");
    const int code = sqlite3_step(stmt);
    const bool found = code == SQLITE_ROW && sqlite3_column_int(stmt, 0) > 0;
    sqlite3_finalize(stmt);
    if (code != SQLITE_ROW) fail(db, code);
    return found;
  }
};

SettingsStore::SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& data_dir, Notice notice) {
  std::error_code ec;
  fs::create_directories(data_dir, ec);
  if (!fs::is_directory(data_dir)) {
    throw StorageError("cannot create the data folder " + data_dir.string() + ": " +
                       (ec ? ec.message() : std::string("it is not a folder")) +
                       "; choose a writable folder with --data-dir");
  }

  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->notice_ = std::move(notice);
  store->file_ = data_dir / kFileName;
  for (const char* suffix : kJournalSuffixes) {
    const fs::path part = with_suffix(store->file_, suffix);
    if (fs::is_directory(part, ec)) {
      throw StorageError("the settings file " + part.string() +
                         " is a folder; move it out of the way or choose another folder with --data-dir");
    }
  }
  store->lock_ = std::make_unique<DataFolderLock>(data_dir);
  switch (store->lock_->outcome()) {
    case DataFolderLock::Outcome::InUse:
      throw StorageError("another copy of the game is using " + data_dir.string() +
                         "; close that one first, or give this one another folder with --data-dir");
    case DataFolderLock::Outcome::NotWritable:
      store->load_what_can_be_read("the folder takes no new file: it is read-only or full");
      return store;
    case DataFolderLock::Outcome::Held:
      break;
  }
  // SQLite would open a read-only file for reading and report its first
  // write as an I/O error; the reason a person can act on is this one.
  if (fs::exists(store->file_, ec) && ::access(store->file_.c_str(), W_OK) != 0) {
    store->load_what_can_be_read(errno == EACCES || errno == EROFS ? "the file is read-only" : std::strerror(errno));
    return store;
  }
  try {
    store->load_all(false);
  } catch (const DamagedFile& damage) {
    store->set_aside(damage.what());
  } catch (const SqlFailure& failure) {
    store->load_what_can_be_read(failure.what());
    return store;
  }
  if (store->db_ && !store->takes_writes()) store->db_.reset();
  return store;
}

// Moves the damaged file and its journal files aside together and starts a
// fresh file; a folder that takes no rename keeps them, and the game plays
// from empty settings in memory.
void SettingsStore::set_aside(const std::string& damage) {
  db_.reset();
  ints_.clear();
  strings_.clear();
  const fs::path aside = damaged_name(file_);
  std::error_code ec;
  for (const char* suffix : kJournalSuffixes) {
    const fs::path from = with_suffix(file_, suffix);
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, with_suffix(aside, suffix), ec);
    if (ec) {
      if (notice_) {
        notice_("the settings file " + file_.string() + " is damaged (" + damage + ") and cannot be moved aside (" +
                ec.message() + "); this session starts with empty settings, kept in memory only");
      }
      told_ = true;
      return;
    }
  }
  if (notice_) {
    notice_("the settings file " + file_.string() + " was damaged (" + damage + "); moved it to " + aside.string() +
            " and started with empty settings");
  }
  try {
    load_all(false);
  } catch (const DamagedFile& again) {
    throw StorageError("cannot create a fresh settings file " + file_.string() + ": " + again.what());
  } catch (const SqlFailure& failure) {
    stop_writing(failure.what());
  }
}

// The file takes no write: read what it holds (read-only, then as an
// unchangeable file when even the journal's index cannot be made) and keep
// to memory. Damage found this way cannot be moved aside: the game starts
// from empty settings.
void SettingsStore::load_what_can_be_read(const std::string& reason) {
  std::string why = reason;
  std::error_code ec;
  if (fs::exists(file_, ec)) {
    for (const bool immutable : {false, true}) {
      try {
        load_all(true, immutable);
        break;
      } catch (const DamagedFile& damage) {
        ints_.clear();
        strings_.clear();
        why += "; it is damaged (" + std::string(damage.what()) + "), so this session starts with empty settings";
        break;
      } catch (const SqlFailure& failure) {
        ints_.clear();
        strings_.clear();
        if (immutable) why += "; cannot read it either (" + std::string(failure.what()) + ")";
      }
    }
  }
  stop_writing(why);
}

// Writes the file's own version number back unchanged: a committed write
// that changes no setting, and fails as any save would.
bool SettingsStore::takes_writes() {
  sqlite3_stmt* read = nullptr;
  int version = 0;
  if (sqlite3_prepare_v2(db_->db, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
      sqlite3_step(read) == SQLITE_ROW)
    version = sqlite3_column_int(read, 0);
  sqlite3_finalize(read);
  const std::string write = "PRAGMA user_version = " + std::to_string(version);
  const int code = sqlite3_exec(db_->db, write.c_str(), nullptr, nullptr, nullptr);
  if (code == SQLITE_OK) return true;
  stop_writing(sqlite_message(db_->db, code));
  return false;
}

// From here on the store keeps to memory. An open transaction goes back, and
// the journal is left as it is for the next start to read: folding it into
// the file now would be one more write to a disk that takes none.
void SettingsStore::stop_writing(const std::string& reason) {
  if (db_ && db_->db != nullptr) {
    if (sqlite3_get_autocommit(db_->db) == 0) sqlite3_exec(db_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_db_config(db_->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  db_.reset();
  if (told_) return;
  told_ = true;
  if (notice_) {
    notice_("cannot write the settings file " + file_.string() + " (" + reason +
            "); this session's settings are kept in memory only and nothing more is saved");
  }
}

std::unique_ptr<SettingsStore> SettingsStore::in_memory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore());
}

SettingsStore::~SettingsStore() {
  db_.reset();  // before the folder's lock goes
}

// Opens the file, checks it, prepares the statements and reads every value
// into memory. Throws DamagedFile when the content cannot be trusted and
// SqlFailure when SQLite cannot go on for another reason.
void SettingsStore::load_all(bool read_only, bool immutable) {
  db_ = std::make_unique<Database>();
  ints_.clear();
  strings_.clear();
  const std::string name = immutable ? file_uri(file_) + "?immutable=1" : file_.string();
  const int flags = (read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    (immutable ? SQLITE_OPEN_URI : 0);
  const int code = sqlite3_open_v2(name.c_str(), &db_->db, flags, nullptr);
  if (code != SQLITE_OK) fail(db_->db, code);
  // Until the file has passed its check, closing must not fold the journal
  // into it or delete the journal: a damaged set is moved aside as found.
  sqlite3_db_config(db_->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db_->db, 2000);
  // The folder is this process's alone (DataFolderLock): SQLite may hold its
  // file lock for the whole session and keep the journal's index in memory
  // instead of a shared-memory file, 32 KB less to find room for on disk.
  db_->exec("PRAGMA locking_mode=EXCLUSIVE");
  db_->check();
  if (!read_only) {
    // WAL with synchronous=NORMAL: a commit is in the file (page cache) when
    // the write returns, so a killed process keeps it; only power loss can
    // undo it.
    db_->exec("PRAGMA journal_mode=WAL");
    db_->exec("PRAGMA synchronous=NORMAL");
    db_->exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value)");
  } else if (!db_->has_settings_table()) {
    return;
  }

  sqlite3_stmt* read = nullptr;
  int step = sqlite3_prepare_v2(db_->db, "SELECT key, value FROM settings", -1, &read, nullptr);
  // A database whose settings table has other columns is not ours to use.
  if (step != SQLITE_OK) throw DamagedFile(sqlite_message(db_->db, step));
  // The table's own rules, which the file's structure cannot promise: one
  // row per key, text keys, 32-bit integers or strings as values.
  std::string wrong;
  while (wrong.empty() && (step = sqlite3_step(read)) == SQLITE_ROW) {
    const auto* key_bytes = static_cast<const char*>(sqlite3_column_blob(read, 0));
    std::string key(key_bytes != nullptr ? key_bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(read, 0)));
    const int type = sqlite3_column_type(read, 1);
    if (sqlite3_column_type(read, 0) != SQLITE_TEXT) {
      wrong = "a key that is not text";
    } else if (ints_.contains(key) || strings_.contains(key)) {
      wrong = "the key \"" + key.substr(0, 200) + "\" twice";
    } else if (type == SQLITE_INTEGER) {
      const sqlite3_int64 value = sqlite3_column_int64(read, 1);
      if (value < INT32_MIN || value > INT32_MAX)
        wrong = "\"" + key.substr(0, 200) + "\" holds " + std::to_string(value) + ", beyond a 32-bit integer";
      else
        ints_[std::move(key)] = static_cast<std::int32_t>(value);
    } else if (type == SQLITE_BLOB || type == SQLITE_TEXT) {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(read, 1));
      strings_[std::move(key)] = std::string(bytes != nullptr ? bytes : "", sqlite3_column_bytes(read, 1));
    } else {
      wrong = "\"" + key.substr(0, 200) + "\" holds neither an integer nor a text";
    }
  }
  sqlite3_finalize(read);
  if (!wrong.empty()) throw DamagedFile("the settings table has " + wrong);
  if (step != SQLITE_DONE) fail(db_->db, step);
  if (read_only) return;

  db_->put = db_->prepare("INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)");
  db_->get = db_->prepare("SELECT value FROM settings WHERE key = ?1");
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

// The integers stored in the file under `keys`, read inside the open
// transaction (absent or text: 0, as get_int reads them).
std::vector<std::int32_t> SettingsStore::stored_ints(std::initializer_list<std::string_view> keys) {
  std::vector<std::int32_t> values;
  for (const std::string_view key : keys) {
    sqlite3_stmt* get = db_->get;
    sqlite3_bind_text(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int code = sqlite3_step(get);
    const bool found = code == SQLITE_ROW && sqlite3_column_type(get, 0) == SQLITE_INTEGER;
    values.push_back(found ? static_cast<std::int32_t>(sqlite3_column_int64(get, 0)) : 0);
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
    if (code != SQLITE_ROW && code != SQLITE_DONE) throw SqlFailure(sqlite_message(db_->db, code));
  }
  return values;
}

SettingsStore::Update SettingsStore::update_ints(std::initializer_list<std::string_view> keys,
                                                 const std::function<bool(std::span<std::int32_t>)>& change) {
  std::vector<std::int32_t> values;
  if (db_) {
    try {
      db_->exec("BEGIN IMMEDIATE");
      values = stored_ints(keys);
    } catch (const std::runtime_error& failure) {
      stop_writing(failure.what());
      return Update::NotSaved;
    }
  } else {
    for (const std::string_view key : keys) values.push_back(get_int(key));
  }
  if (!change(values)) {
    if (db_) sqlite3_exec(db_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    return Update::Declined;
  }
  if (db_) {
    std::size_t i = 0;
    for (const std::string_view key : keys)
      if (!write_through(key, &values[i++], nullptr)) return Update::NotSaved;
    const int code = sqlite3_exec(db_->db, "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
      stop_writing(sqlite_message(db_->db, code));
      return Update::NotSaved;
    }
    saved_files_changed();
  }
  std::size_t i = 0;
  for (const std::string_view key : keys) remember_int(key, values[i++]);
  return Update::Written;
}

bool SettingsStore::update_int(std::string_view key,
                               const std::function<std::optional<std::int32_t>(std::int32_t)>& change) {
  const auto one = [&change](std::span<std::int32_t> values) {
    const auto changed = change(values[0]);
    if (changed) values[0] = *changed;
    return changed.has_value();
  };
  Update result = update_ints({key}, one);
  // The store keeps to memory now; the game plays on with the change there.
  if (result == Update::NotSaved) result = update_ints({key}, one);
  return result == Update::Written;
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

// Writes one value to the file as its own transaction (or as part of the one
// update_ints holds open); returns true once the commit is in the file, or
// at once for a store that keeps to memory. False: the write failed, and the
// store keeps to memory from now on.
bool SettingsStore::write_through(std::string_view key, const std::int32_t* int_value, const std::string* text_value) {
  if (!db_) return true;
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
    stop_writing("\"" + std::string(key.substr(0, 200)) + "\": " + sqlite_message(db_->db, code));
    return false;
  }
  // A file deleted or replaced under us still accepts writes, which would then
  // vanish with the process.
  int moved = 0;
  if (sqlite3_file_control(db_->db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0) {
    stop_writing("the file was removed or replaced while the game was running");
    return false;
  }
  // Outside update_ints's transaction this write was a transaction of its own.
  if (sqlite3_get_autocommit(db_->db) != 0) saved_files_changed();
  return true;
}

}  // namespace engine
