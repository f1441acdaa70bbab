#pragma once
// SIGINT, SIGTERM and SIGHUP ask a run to stop. The app's frame loops look at
// stop_signal() after every frame and leave as they do at the end of
// --run-for, so the settings store is closed and the event log is complete.
// SDL's own handlers, which would turn the signals into quit events that a
// headless run never reads, stay off. A second signal of the same kind ends
// the process at once, for a run that no longer reaches its loop.

namespace engine {

class StopSignals {
 public:
  // Installs the handlers; the destructor puts the previous ones back.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
};

// The number of the stop signal received, or 0.
int stop_signal();
// "SIGINT", "SIGTERM", "SIGHUP".
const char* stop_signal_name(int signal);

}  // namespace engine
