#pragma once
// The settings store: integers and strings under exact keys, kept in a SQLite
// file in the player's data folder. Reads come from memory; every write goes
// through to the file before it returns, so a killed process never loses a
// write that returned.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/core/run_error.h"

namespace engine {

// The data folder or its file cannot be used; the message names the path.
class StorageError : public RunError {
 public:
  explicit StorageError(const std::string& message) : RunError(message, kExitUsage) {}
};

class SettingsStore {
 public:
  static constexpr const char* kFileName = "settings.db";

  // Opens (or creates) data_dir/settings.db. A damaged or non-database file is
  // moved aside with its journal files and the store starts empty; the
  // message about it goes to `notice`. A file that takes no write (read-only,
  // a full disk) is found by a test write now: `notice` says so, and the
  // store keeps its values in memory only, writing nothing more to disk.
  // Throws StorageError when the folder cannot be created or written, or a
  // folder stands where the file should be.
  static std::unique_ptr<SettingsStore> open(const std::filesystem::path& data_dir,
                                             const std::function<void(const std::string&)>& notice);
  // A store kept only in memory (tests and tools).
  static std::unique_ptr<SettingsStore> in_memory();

  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // An absent integer reads 0.
  std::int32_t get_int(std::string_view key) const;
  std::optional<std::string> get_string(std::string_view key) const;
  bool has_key(std::string_view key) const;
  // Throws StorageError when the write cannot reach the file (a store that
  // failed its test write at open takes every write in memory).
  void set_int(std::string_view key, std::int32_t value);
  void set_string(std::string_view key, std::string_view value);
  // Writes several integers as one transaction: all of them reach the file,
  // or none does (and memory keeps the old values). Listeners hear them in
  // the order given.
  void set_ints(std::initializer_list<std::pair<std::string_view, std::int32_t>> values);

  // Called after every write: key and the value as text.
  void set_write_listener(std::function<void(std::string_view key, std::string_view value, bool is_int)> listener) {
    listener_ = std::move(listener);
  }
  const std::filesystem::path& file() const { return file_; }

 private:
  struct Database;
  SettingsStore() = default;
  void load_all();
  bool takes_writes(const std::function<void(const std::string&)>& notice);
  void write_through(std::string_view key, const std::int32_t* int_value, const std::string* text_value);
  void remember_int(std::string_view key, std::int32_t value);

  std::filesystem::path file_;
  std::unique_ptr<Database> db_;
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
