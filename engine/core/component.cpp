/*
 * Passes a component's timers and sequences on to the engine, which it reaches through the owning
 * object, so those calls need object_ to be set. Only the enabled switch and its check work
 * without an owner.
 */
#include "engine/core/component.h"

#include "engine/core/engine_api.h"
#include "engine/core/object.h"

namespace engine {

Engine& Component::engine() const { return object_->engine(); }

bool Component::active_and_enabled() const { return enabled_ && object_ != nullptr && object_->active_in_hierarchy(); }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_ != nullptr) engine().structure_changed();
  // The flag is already stored, so a component not yet awake, or on an inactive object, keeps the
  // setting but gets no notification from this call.
  if (object_ == nullptr || !awake_ || !object_->active_in_hierarchy()) return;
  if (enabled)
    engine().component_enabled(*this);
  else
    engine().component_disabled(*this);
}

void Component::start_sequence(Sequence sequence) { engine().begin_sequence(*this, std::move(sequence)); }

void Component::invoke(std::string_view operation, double delay_seconds) {
  engine().add_delayed_call(*this, operation, delay_seconds);
}

void Component::cancel_invoke(std::string_view operation) { engine().cancel_delayed_calls(*this, operation); }

void Component::cancel_all_invokes() { engine().cancel_delayed_calls(*this, {}); }

bool Component::is_invoking(std::string_view operation) const { return engine().has_delayed_call(*this, operation); }

}  // namespace engine
