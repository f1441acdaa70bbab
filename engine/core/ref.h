#pragma once
// Scene references: component fields that the scene file fills.
//
// Using an unassigned reference, or an index past the end of a list, throws
// MissingReference. The engine catches it around every handler, operation,
// sequence step and delayed call, so the running handler stops at that step
// with its earlier steps done, and the game goes on.

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void throw_missing_reference(const std::string& field);
[[noreturn]] void throw_index_past_end(const std::string& field, long index, std::size_t size);

// T is Object or a component type. Non-owning: the scene owns what it points at.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* target, std::string field = {}) : target_(target), field_(std::move(field)) {}

  T& get() const {
    if (target_ == nullptr) throw_missing_reference(field_);
    return *target_;
  }
  T* operator->() const { return &get(); }
  T& operator*() const { return get(); }
  explicit operator bool() const { return target_ != nullptr; }
  T* raw() const { return target_; }
  T* raw_all() const { return target_; }
  const std::string& field() const { return field_; }

  void assign(T* target, std::string field) {
    target_ = target;
    field_ = std::move(field);
  }

 private:
  T* target_ = nullptr;
  std::string field_;
};

// A list of scene references, addressed by position. An empty entry (null in
// the scene file) behaves like an unassigned single reference.
template <class T>
class RefList {
 public:
  RefList() = default;

  T& operator[](long index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= targets_.size())
      throw_index_past_end(field_, index, targets_.size());
    T* target = targets_[static_cast<std::size_t>(index)];
    if (target == nullptr) throw_missing_reference(field_ + "[" + std::to_string(index) + "]");
    return *target;
  }
  int size() const { return static_cast<int>(targets_.size()); }
  bool empty() const { return targets_.empty(); }
  T* raw(std::size_t index) const { return index < targets_.size() ? targets_[index] : nullptr; }
  const std::vector<T*>& raw_all() const { return targets_; }
  const std::string& field() const { return field_; }

  void assign(std::vector<T*> targets, std::string field) {
    targets_ = std::move(targets);
    field_ = std::move(field);
  }
  void push_back(T* target) { targets_.push_back(target); }

 private:
  std::vector<T*> targets_;
  std::string field_;
};

}  // namespace engine
