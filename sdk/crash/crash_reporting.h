#pragma once
// The stand-in crash-reporting service: a dependency check that finishes on
// a worker thread, a default app instance, and, once switched on, a crash
// report file in the data folder for an uncaught exception or a fatal signal
// (segmentation fault, abort, bus error, floating-point error, illegal
// instruction).

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/engine_api.h"

namespace sdk::crash {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

// "Available", "UnavailableMissing", ...
std::string_view status_name(DependencyStatus status);
std::optional<DependencyStatus> status_from_name(std::string_view name);

// The result of asynchronous work, with continuations. A continuation added
// before the work ends runs on the worker thread; one added later runs at
// once on the caller's thread.
template <class T>
class Task {
 public:
  using Continuation = std::function<void(const Task<T>&)>;

  Task() : state_(std::make_shared<State>()) {}

  void continue_with(Continuation continuation) const {
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->result) {
        state_->continuations.push_back(std::move(continuation));
        return;
      }
    }
    continuation(*this);
  }
  bool is_completed() const {
    std::lock_guard lock(state_->mutex);
    return state_->result.has_value();
  }
  // Waits for the work to end.
  T result() const {
    std::unique_lock lock(state_->mutex);
    state_->done.wait(lock, [this] { return state_->result.has_value(); });
    return *state_->result;
  }

  // The worker ends the task.
  void complete(T value) const {
    std::vector<Continuation> continuations;
    {
      std::lock_guard lock(state_->mutex);
      state_->result = std::move(value);
      continuations.swap(state_->continuations);
    }
    state_->done.notify_all();
    for (auto& continuation : continuations) continuation(*this);
  }

 private:
  struct State {
    mutable std::mutex mutex;
    std::condition_variable done;
    std::optional<T> result;
    std::vector<Continuation> continuations;
  };
  std::shared_ptr<State> state_;
};

class App {
 public:
  explicit App(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// Safe to call from any thread.
class CrashReporting {
 public:
  // Reports go into report_dir; empty: none are written.
  explicit CrashReporting(std::filesystem::path report_dir);
  // Waits for running dependency checks.
  ~CrashReporting();
  CrashReporting(const CrashReporting&) = delete;
  CrashReporting& operator=(const CrashReporting&) = delete;

  // The engine's service; added (reporting into the data folder) when absent.
  static CrashReporting& of(engine::Engine& engine);

  // --- What the game calls ---------------------------------------------------
  Task<DependencyStatus> check_and_fix_dependencies();
  App& default_app();
  void set_report_uncaught_exceptions_as_fatal(bool on);

  // --- The stand-in's own side ---------------------------------------------
  // What the next checks find (tests, the settings file).
  void set_dependency_status(DependencyStatus status);
  bool reporting_fatal() const;
  bool has_default_app() const;
  // Waits until every check started so far has ended and run its continuations.
  void wait_for_checks();
  const std::filesystem::path& report_dir() const { return report_dir_; }
  // The file the next crash goes to (empty while reporting is off).
  std::filesystem::path report_file() const;

 private:
  std::filesystem::path report_dir_;
  mutable std::mutex mutex_;
  DependencyStatus status_ = DependencyStatus::Available;
  std::unique_ptr<App> app_;
  bool fatal_ = false;
  std::filesystem::path report_file_;
  std::vector<std::thread> workers_;
  // Set when the service goes away: a check still waiting ends at once.
  bool stopping_ = false;
  std::condition_variable stop_;
};

class CrashReportingModule : public engine::EngineModule {
 public:
  explicit CrashReportingModule(std::filesystem::path report_dir) : service(std::move(report_dir)) {}
  CrashReporting service;
};

}  // namespace sdk::crash
