#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "engine/platform/system_services.h"

extern char** environ;

namespace engine::system_services {

namespace {

long long memory_from_meminfo() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    std::istringstream fields(line);
    std::string name;
    long long kilobytes = 0;
    if (fields >> name >> kilobytes && name == "MemTotal:") return kilobytes / 1024;
  }
  return 0;
}

}  // namespace

long long memory_mb() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && page_size > 0) return static_cast<long long>(pages) * page_size / (1024 * 1024);
  return memory_from_meminfo();
}

bool open_link(const std::string& address, std::function<void(int)> on_failure) {
#if !defined(__linux__) || defined(__ANDROID__)
  (void)on_failure;
  return SDL_OpenURL(address.c_str()) == 0;
#else
  // On the desktop the address is one argv element of xdg-open; no shell
  // ever sees it. (SDL's own opener reports success even when xdg-open is
  // missing, so the player would get no word of the failure.)
  std::string program = "xdg-open";
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  // What the opener and the browser it starts print is theirs, not the
  // game's (a browser refusing to run as root prints internal errors).
  posix_spawn_file_actions_t quiet;
  ::posix_spawn_file_actions_init(&quiet);
  ::posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = ::posix_spawnp(&child, program.c_str(), &quiet, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return false;
  // The opener hands the address to the browser and exits; reap it off the
  // main thread so no zombie stays behind and the frame never waits for it.
  std::thread([child, on_failure = std::move(on_failure)] {
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
    if (code != 0 && on_failure) on_failure(code);
  }).detach();
  return true;
#endif
}

}  // namespace engine::system_services
