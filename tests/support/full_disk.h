#pragma once
// A full disk, for as long as it lives: no file of this process may grow past
// `room` bytes, so a write that needs more fails at the system call as it
// would with no space left.

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

namespace testing_support {

class FullDisk {
 public:
  explicit FullDisk(std::uintmax_t room) {
    ::getrlimit(RLIMIT_FSIZE, &original_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = original_;
    limited.rlim_cur = room;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &original_);
    ::signal(SIGXFSZ, old_handler_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit original_{};
  void (*old_handler_)(int) = nullptr;
};

}  // namespace testing_support
