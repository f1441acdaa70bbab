/*
 * Turns three stop signals into a number that a loop can poll. A StopSignals clears the number and
 * installs one handler for all three, then restores the earlier actions when it ends. Those are
 * saved in globals, so only one StopSignals may live at a time.
 */
#include "engine/platform/stop_signals.h"

#include <SDL.h>

#include <csignal>

namespace engine {

namespace {

// A handler can interrupt the program anywhere, so it does no more than write this type, which the
// language allows it to.
volatile std::sig_atomic_t g_received = 0;
struct sigaction g_previous_int {};
struct sigaction g_previous_term {};
struct sigaction g_previous_hup {};

void on_stop_signal(int signal) { g_received = signal; }

void install(int signal, struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  // The second one of a kind takes the default way out.
  action.sa_flags = SA_RESETHAND;
  sigaction(signal, &action, &previous);
}

}  // namespace

StopSignals::StopSignals() {
  // SDL reads the hint when it initializes, so this has to run before that.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Cleared before the handlers go in, so a signal that arrives during the setup is not wiped out.
  g_received = 0;
  install(SIGINT, g_previous_int);
  install(SIGTERM, g_previous_term);
  // A closed terminal asks the same as SIGTERM.
  install(SIGHUP, g_previous_hup);
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &g_previous_int, nullptr);
  sigaction(SIGTERM, &g_previous_term, nullptr);
  sigaction(SIGHUP, &g_previous_hup, nullptr);
}

int stop_signal() { return g_received; }

const char* stop_signal_name(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

}  // namespace engine
