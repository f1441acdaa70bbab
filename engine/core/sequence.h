#pragma once
// Timed sequences: C++20 coroutines owned by a component.
//
//   engine::Sequence SplashScreen::loadingdelay() {
//     co_await engine::wait_seconds(6.0f);   // scaled game time
//     co_await engine::next_frame();
//   }
//   start_sequence(loadingdelay());         // runs to its first wait at once
//
// A sequence ends after its last step, or when its object is deactivated or
// destroyed (its coroutine frame is destroyed then). Starting one again runs
// a second copy side by side. Awaits are shallow: only the engine resumes a
// sequence, and a sequence never awaits another one.
//
// Rules for writing one (g++ 12): pass values as parameters, never write a
// sequence as a capturing lambda, and do not build capturing lambdas inside a
// co_await expression.

#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

struct SequenceWait {
  enum class Kind { None, NextFrame, Seconds };
  Kind kind = Kind::None;
  double remaining = 0.0;  // scaled seconds still to wait
  // The frame in which the wait began, which does not count: the engine
  // stamps it when the step that began the wait returns.
  long long since_frame = 0;
};

class Sequence {
 public:
  struct promise_type {
    promise_type() {}  // user-declared: g++ 12 would otherwise aggregate-init from the arguments
    Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    SequenceWait wait;
    std::exception_ptr error;
  };

  Sequence() = default;
  explicit Sequence(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  promise_type& promise() const { return handle_.promise(); }
  // Runs the next step; rethrows what the step threw.
  // The step may start sequences and so move this object: only the local
  // handle is used once the step has begun.
  void resume() {
    const auto handle = handle_;
    handle.resume();
    if (auto error = std::exchange(handle.promise().error, nullptr)) std::rethrow_exception(error);
  }
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

 private:
  std::coroutine_handle<promise_type> handle_;
};

struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const noexcept {
    h.promise().wait = {SequenceWait::Kind::Seconds, seconds};
  }
  void await_resume() const noexcept {}
};

struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const noexcept {
    h.promise().wait = {SequenceWait::Kind::NextFrame, 0.0};
  }
  void await_resume() const noexcept {}
};

// Resumes in the first later frame at which at least `seconds` of scaled game
// time have passed since the wait began. At time scale 0 it never resumes.
inline WaitSeconds wait_seconds(double seconds) { return WaitSeconds{seconds}; }
inline WaitNextFrame next_frame() { return WaitNextFrame{}; }

}  // namespace engine
