#pragma once
// The settings store: integers and strings under exact keys, kept in a SQLite
// file in the player's data folder. Reads come from memory; every write goes
// through to the file before it returns, so a killed process never loses a
// write that returned. One process at a time uses a data folder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/run_error.h"

namespace engine {

class DataFolderLock;

// The data folder or its file cannot be used; the message names the path.
class StorageError : public RunError {
 public:
  explicit StorageError(const std::string& message) : RunError(message, kExitUsage) {}
};

class SettingsStore {
 public:
  static constexpr const char* kFileName = "settings.db";
  using Notice = std::function<void(const std::string&)>;

  // Opens (or creates) data_dir/settings.db, locking the folder for this
  // process. A damaged or non-database file is moved aside with its journal
  // files and the store starts empty; the message about it goes to `notice`.
  // A file or folder that takes no write (read-only, a full disk) is read as
  // it is: `notice` says so once, and the store keeps its values in memory
  // only, writing nothing more to disk. Throws StorageError when another
  // process uses the folder, the folder cannot be created, or a folder stands
  // where one of the files should be.
  static std::unique_ptr<SettingsStore> open(const std::filesystem::path& data_dir, Notice notice);
  // A store kept only in memory (tests and tools).
  static std::unique_ptr<SettingsStore> in_memory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // An absent integer reads 0.
  std::int32_t get_int(std::string_view key) const;
  std::optional<std::string> get_string(std::string_view key) const;
  bool has_key(std::string_view key) const;

  // A write that cannot reach the file (a full disk, a folder made read-only,
  // the file removed) does not end the game: the notice says so once, the
  // file keeps what it had, and from then on values live in memory only.
  void set_int(std::string_view key, std::int32_t value);
  void set_string(std::string_view key, std::string_view value);

  enum class Update {
    Written,   // in the file (or in memory, for a store that keeps to memory)
    Declined,  // `change` asked for nothing to be written
    NotSaved   // the write failed: nothing changed, in the file or in memory
  };
  // Read-modify-write of integers in one transaction: `change` gets the
  // values stored in the file for `keys` (absent: 0), read inside the
  // transaction that writes what it leaves there, and returns false to write
  // nothing. All the values reach the file or none does. Listeners hear them
  // in the order given.
  Update update_ints(std::initializer_list<std::string_view> keys,
                     const std::function<bool(std::span<std::int32_t> values)>& change);
  // The same for one integer; a write that fails keeps the new value in
  // memory, as set_int does. Returns whether `change` wrote.
  bool update_int(std::string_view key, const std::function<std::optional<std::int32_t>(std::int32_t value)>& change);
  // False once writes go to memory only.
  bool saves_to_file() const { return db_ != nullptr; }

  // Called after every write: key and the value as text.
  void set_write_listener(std::function<void(std::string_view key, std::string_view value, bool is_int)> listener) {
    listener_ = std::move(listener);
  }
  const std::filesystem::path& file() const { return file_; }

 private:
  struct Database;
  SettingsStore();
  void load_all(bool read_only, bool immutable = false);
  void load_what_can_be_read(const std::string& reason);
  void set_aside(const std::string& damage);
  bool takes_writes();
  void stop_writing(const std::string& reason);
  bool write_through(std::string_view key, const std::int32_t* int_value, const std::string* text_value);
  std::vector<std::int32_t> stored_ints(std::initializer_list<std::string_view> keys);
  void remember_int(std::string_view key, std::int32_t value);

  std::filesystem::path file_;
  std::unique_ptr<DataFolderLock> lock_;
  std::unique_ptr<Database> db_;
  Notice notice_;
  bool told_ = false;  // the notice that writes stopped comes once
  // Lets the maps be searched with a string_view without building a string.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  std::unordered_map<std::string, std::int32_t, KeyHash, std::equal_to<>> ints_;
  std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> strings_;
  std::function<void(std::string_view, std::string_view, bool)> listener_;
};

}  // namespace engine
