/*
 * Runs dependency checks on worker threads and, once switched on, writes a text report when the
 * process dies of a fatal signal or an uncaught exception. Switching on prepares the report's path
 * and installs handlers for the whole process. The handlers work from file-level globals alone,
 * because they have no service object to ask. While the game runs, event log lines go into a fixed
 * ring, which the report prints last. The service's changing members are guarded by mutex_, and
 * its destructor joins the workers before it takes the handlers down.
 */
#include "sdk/crash/crash_reporting.h"

#include <fcntl.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <execinfo.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>

#include "engine/core/event_log.h"

namespace sdk::crash {

namespace {

constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kStatusNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

// How long the stand-in takes to look at its dependencies.
constexpr auto kCheckTime = std::chrono::milliseconds(20);

constexpr std::array<int, 5> kFatalSignals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// The crash handlers may only use what is safe in a signal handler: the
// report's path is prepared when reporting is switched on.
char g_report_path[4096] = {};
// The handler that was in place before ours, put back by remove_handlers().
std::terminate_handler g_previous_terminate = nullptr;
bool g_handlers_installed = false;

// The last lines of the event log, kept where a crash handler can read them
// without allocating: a ring of fixed slots, each line cut to its slot.
constexpr std::size_t kKeptLines = 20;
constexpr std::size_t kLineBytes = 480;
char g_lines[kKeptLines][kLineBytes] = {};
// Counts the lines ever written, not the slots: after 23 lines the newest is in slot 22 % 20 = 2
// and the oldest kept is in slot 3.
std::atomic<std::size_t> g_lines_written{0};

void remember_event_line(const std::string& line) {
  const std::size_t slot = g_lines_written.load(std::memory_order_relaxed) % kKeptLines;
  // One byte is left for the terminator that write_all() relies on: a line of 600 bytes keeps its
  // first 479.
  const std::size_t n = std::min(line.size(), kLineBytes - 1);
  std::memcpy(g_lines[slot], line.data(), n);
  g_lines[slot][n] = '\0';
  // The count goes up only after the text is in its slot; the release pairs with the acquire in
  // write_report().
  g_lines_written.fetch_add(1, std::memory_order_release);
}

void write_all(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  // write() may take only part of the text, so the rest is sent again. An error ends the loop,
  // which keeps a crashing process from hanging here.
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Digits of a non-negative number, without the allocating formatters.
void write_number(int fd, long long value, int width = 0) {
  char digits[24];
  int n = 0;
  // The digits come out lowest first, are padded with zeros and then reversed: 7 at width 2 is
  // stored as 7, 0 and printed as "07". The loop body runs once even for 0.
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && n < 23);
  while (n < width && n < 23) digits[n++] = '0';
  char text[24];
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n] = '\0';
  write_all(fd, text);
}

// The time of the crash in UTC, from the days since 1970 (no time zone files
// read in a crash handler).
void write_utc_time(int fd) {
  const long long now = static_cast<long long>(std::time(nullptr));
  long long days = now / 86400;
  const long long seconds = now % 86400;
  // Civil date from the day count (Howard Hinnant's algorithm).
  days += 719468;
  // Days now count from 1 March of year 0, which puts the leap day at the end of a year; an era is
  // 400 years. Day 0 becomes 719468: era 4, doe 135080, yoe 369, doy 306, mp 10, hence day 1,
  // month 1 and year 369 + 1600 + 1 = 1970.
  const long long era = days / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  // mp counts from March, so 0 to 9 are March to December, and 10 and 11 are January and February
  // of the next calendar year.
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  write_number(fd, year, 4);
  write_all(fd, "-");
  write_number(fd, month, 2);
  write_all(fd, "-");
  write_number(fd, day, 2);
  write_all(fd, "T");
  write_number(fd, seconds / 3600, 2);
  write_all(fd, ":");
  write_number(fd, seconds / 60 % 60, 2);
  write_all(fd, ":");
  write_number(fd, seconds % 60, 2);
  write_all(fd, "Z");
}

// The standard library's backtrace, function names from the executable's
// exported symbols (addresses for the rest, for addr2line).
void write_backtrace(int fd) {
#ifdef __EMSCRIPTEN__
  write_all(fd, "(not available in the browser)\n");
#else
  // The array is on the stack and backtrace_symbols_fd() writes straight to the file, so neither
  // needs the heap; frames beyond 64 are dropped.
  void* frames[64];
  const int depth = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, depth, fd);
#endif
}

void write_report(const char* kind, const char* detail) {
  // An empty path means that reporting is off.
  if (g_report_path[0] == '\0') return;
  const int fd = ::open(g_report_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  write_all(fd, "busline crash report\nversion: " BUSLINE_VERSION "\ntime: ");
  write_utc_time(fd);
  write_all(fd, "\nfatal: ");
  write_all(fd, kind);
  write_all(fd, "\n");
  write_all(fd, detail);
  write_all(fd, "\n\nbacktrace of the crashing thread:\n");
  write_backtrace(fd);
  write_all(fd, "\nlast lines of the event log:\n");
  const std::size_t written = g_lines_written.load(std::memory_order_acquire);
  // Prints oldest first: with 23 lines written, i runs from 3 to 22, which is slots 3 to 19 and
  // then 0 to 2.
  for (std::size_t i = written > kKeptLines ? written - kKeptLines : 0; i < written; ++i) {
    write_all(fd, g_lines[i % kKeptLines]);
    write_all(fd, "\n");
  }
  ::close(fd);
  // Descriptor 2 is standard error. This is reached only when the file could be opened, so the
  // message does not name a report that was never created.
  write_all(2, "busline: crashed; the crash report is ");
  write_all(2, g_report_path);
  write_all(2, "\n");
}

const char* signal_label(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "signal SIGSEGV (segmentation fault)";
    case SIGABRT:
      return "signal SIGABRT (abort)";
    case SIGBUS:
      return "signal SIGBUS (bus error)";
    case SIGFPE:
      return "signal SIGFPE (floating-point error)";
    case SIGILL:
      return "signal SIGILL (illegal instruction)";
    default:
      return "signal";
  }
}

void on_fatal_signal(int sig) {
  write_report("fatal signal", signal_label(sig));
  // With the default action back, raising the signal again ends the process by that same signal,
  // so its parent sees the real cause.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void on_terminate() {
  std::string what = "an exception of unknown type";
  if (auto error = std::current_exception()) {
    try {
      // Rethrowing is the way to get at the exception's type; one not derived from std::exception
      // keeps the text set above.
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
  } else {
    what = "terminate called without an exception";
  }
  write_report("uncaught exception", what.c_str());
  // The abort that follows is this crash, not another one.
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

void install_handlers(const std::filesystem::path& file) {
  const std::string path = file.string();
  // strncpy fills the rest with zeros, so a shorter path leaves no tail of an earlier one. This
  // runs even when the handlers are in place, so switching on again changes the file.
  std::strncpy(g_report_path, path.c_str(), sizeof(g_report_path) - 1);
  // A second set_terminate() would return on_terminate itself, and the real previous handler would
  // be lost.
  if (g_handlers_installed) return;
  g_handlers_installed = true;
#ifndef __EMSCRIPTEN__
  // backtrace() loads its unwinder on first use: done now, not inside a crash.
  void* frame = nullptr;
  ::backtrace(&frame, 1);
#endif
  g_previous_terminate = std::set_terminate(on_terminate);
  for (int sig : kFatalSignals) std::signal(sig, on_fatal_signal);
}

void remove_handlers() {
  // Cleared first, so a crash during the removal writes no report.
  g_report_path[0] = '\0';
  if (!g_handlers_installed) return;
  g_handlers_installed = false;
  std::set_terminate(g_previous_terminate);
  for (int sig : kFatalSignals) std::signal(sig, SIG_DFL);
}

// The stamp is the local time at which reporting was switched on, while the report's own time is
// that of the crash in UTC. The process id separates games started in the same second.
std::string report_name() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
  return "crash-" + std::string(stamp) + "-" + std::to_string(::getpid()) + ".txt";
}

}  // namespace

std::string_view status_name(DependencyStatus status) {
  for (const auto& [value, name] : kStatusNames)
    if (value == status) return name;
  return "UnavailableOther";
}

// The match is exact, including case; an unknown name gives nothing, which differs from the name
// "UnavailableOther".
std::optional<DependencyStatus> status_from_name(std::string_view name) {
  for (const auto& [value, text] : kStatusNames)
    if (text == name) return value;
  return std::nullopt;
}

CrashReporting::CrashReporting(std::filesystem::path report_dir) : report_dir_(std::move(report_dir)) {}

CrashReporting::~CrashReporting() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so a worker about to sleep cannot miss the notification.
    stopping_ = true;
  }
  stop_.notify_all();
  wait_for_checks();
  std::lock_guard lock(mutex_);
  if (fatal_) remove_handlers();
}

CrashReporting& CrashReporting::of(engine::Engine& engine) {
  if (auto* module = engine.module<CrashReportingModule>()) return module->service;
  auto module = std::make_unique<CrashReportingModule>(engine.config().data_dir);
  // Reached only when the engine has no module yet, so the listener is added once for each engine.
  engine.events().add_listener(remember_event_line);
  CrashReporting& service = module->service;
  engine.add_module(std::move(module));
  return service;
}

Task<DependencyStatus> CrashReporting::check_and_fix_dependencies() {
  Task<DependencyStatus> task;
  std::lock_guard lock(mutex_);
  // The result is fixed at the call: a later set_dependency_status() affects only later checks.
  const DependencyStatus found = status_;
  workers_.emplace_back([this, task, found] {
    std::unique_lock wait(mutex_);
    // A check cut short by the end of the game completes nothing.
    if (stop_.wait_for(wait, kCheckTime, [this] { return stopping_; })) return;
    // Continuations run inside complete() on this thread and may call the service, which would
    // deadlock if mutex_ were still held.
    wait.unlock();
    task.complete(found);
  });
  return task;
}

App& CrashReporting::default_app() {
  std::lock_guard lock(mutex_);
  if (!app_) app_ = std::make_unique<App>("[DEFAULT]");
  return *app_;
}

void CrashReporting::set_report_uncaught_exceptions_as_fatal(bool on) {
  std::lock_guard lock(mutex_);
  // The switch is remembered even when an empty report folder means that no handlers are
  // installed.
  fatal_ = on;
  if (on && !report_dir_.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(report_dir_, ec);
    report_file_ = report_dir_ / report_name();
    install_handlers(report_file_);
  } else {
    report_file_.clear();
    remove_handlers();
  }
}

void CrashReporting::set_dependency_status(DependencyStatus status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

bool CrashReporting::reporting_fatal() const {
  std::lock_guard lock(mutex_);
  return fatal_;
}

bool CrashReporting::has_default_app() const {
  std::lock_guard lock(mutex_);
  return app_ != nullptr;
}

void CrashReporting::wait_for_checks() {
  std::vector<std::thread> running;
  {
    std::lock_guard lock(mutex_);
    // The threads are joined outside the lock, because each needs mutex_ to finish. Checks started
    // after the swap are not waited for. A continuation must not call this, as it could join its
    // own thread.
    running.swap(workers_);
  }
  for (auto& worker : running)
    if (worker.joinable()) worker.join();
}

std::filesystem::path CrashReporting::report_file() const {
  std::lock_guard lock(mutex_);
  return report_file_;
}

}  // namespace sdk::crash
