#pragma once
// Device services the game asks for: memory size, screen sleep, links.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Device {
 public:
  // The system memory in megabytes; overridable for tests.
  int memory_mb() const;
  void set_memory_mb_override(std::optional<int> mb) { memory_override_ = mb; }

  // Never-sleep switch of the screen (the desktop's screensaver).
  void set_keep_screen_awake(bool keep);
  bool keep_screen_awake() const { return keep_awake_; }
  // Hooks so the window layer can map it to the desktop.
  void set_keep_awake_handler(std::function<void(bool)> handler) { keep_awake_handler_ = std::move(handler); }

  // Opens an address in the system browser. The address reaches the opener as
  // one argument, never through a shell. Returns false when it cannot start.
  bool open_url(const std::string& address);
  // http:// and https:// addresses, the only ones open_url opens.
  static bool is_web_address(const std::string& address);
  const std::vector<std::string>& opened_urls() const { return opened_; }
  // Tests and headless runs record addresses without starting a browser.
  void set_open_urls_for_real(bool real) { open_for_real_ = real; }

  // An opener that started and then failed (no browser): the address and the
  // opener's exit status. It finishes on a thread of its own; the engine takes
  // what has failed once a frame, so the frame never waits for an opener.
  struct FailedOpen {
    std::string address;
    int exit_status = 0;
  };
  std::vector<FailedOpen> take_failed_opens();

 private:
  std::optional<int> memory_override_;
  bool keep_awake_ = false;
  bool open_for_real_ = false;
  std::function<void(bool)> keep_awake_handler_;
  std::vector<std::string> opened_;
  // Shared with the openers' threads, which may outlive the device.
  struct FailedOpens {
    std::mutex mutex;
    std::vector<FailedOpen> list;
  };
  std::shared_ptr<FailedOpens> failed_ = std::make_shared<FailedOpens>();
};

}  // namespace engine
