/*
 * Forks a child that sends its output to files in a temporary folder and then becomes the game
 * through execv, while the parent polls for its end. The StartedGame carries the pid and that
 * folder from start to wait, so it must outlive the wait, which reads both files only once the
 * child has been reaped.
 */
#include "tests/support/run_game.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace testing_support {

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {
// Root keeps its identity, and so reaches the executable wherever the build
// is, but loses the two capabilities that let it pass file permissions, for
// the game it starts too: a read-only file is read-only for it.
bool drop_permission_override() {
  // The bounding set limits what root gains at the next execv, so the drop takes effect in the
  // game, not in this process.
  for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
    if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) return false;
  return true;
}
}  // namespace

GameRun run_game(const std::vector<std::string>& args, const EnvChanges& env) {
  return wait_for_game(start_game(args, env));
}

GameRun run_game_at(const std::filesystem::path& executable, const std::vector<std::string>& args,
                    const EnvChanges& env) {
  return wait_for_game(start_game(args, env, false, executable));
}

StartedGame start_game(const std::vector<std::string>& args, const EnvChanges& env, bool unprivileged,
                       const std::filesystem::path& executable) {
  StartedGame game;
  const auto out_file = game.folder / "out.txt";
  const auto err_file = game.folder / "err.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    // Comes after the output files are open; _exit skips the destructors, which would delete the
    // folder the parent still uses.
    if (unprivileged && geteuid() == 0 && !drop_permission_override()) _exit(126);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Applied after the dummy drivers, so a caller can replace or unset those too.
    for (const auto& [name, value] : env) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    std::vector<std::string> argv_storage{executable.string()};
    argv_storage.insert(argv_storage.end(), args.begin(), args.end());
    // The pointers lead into argv_storage, which must not grow from here on.
    std::vector<char*> argv;
    for (auto& a : argv_storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  game.pid = pid;
  return game;
}

GameRun wait_for_game(const StartedGame& game, double timeout_seconds) {
  const pid_t pid = game.pid;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child and fills status, giving 128 + 9 = 137 below.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  GameRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = read_text(game.folder / "out.txt");
  run.err = read_text(game.folder / "err.txt");
  return run;
}

}  // namespace testing_support
