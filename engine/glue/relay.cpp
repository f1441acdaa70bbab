/*
 * Passes a named operation to a component of the first target that is active in the hierarchy, so
 * list order decides when several are. The search in current matches that of Call but calls
 * nothing and reports no fault.
 */
#include "engine/glue/relay.h"

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {

Component* Relay::current() const {
  for (int i = 0; i < targets.size(); ++i) {
    Object* target = targets.raw(static_cast<std::size_t>(i));
    // Also nullptr when the active target lacks the component; later targets are not tried.
    if (target != nullptr && target->active_in_hierarchy()) return target->get_component(component);
  }
  return nullptr;
}

void Relay::Call(const std::string& operation) {
  for (int i = 0; i < targets.size(); ++i) {
    Object* target = targets.raw(static_cast<std::size_t>(i));
    if (target == nullptr || !target->active_in_hierarchy()) continue;
    Component* receiver = target->get_component(component);
    if (receiver == nullptr) {
      engine().report_fault(*this, "Call", "'" + target->path() + "' has no " + component);
    } else if (!engine().call_operation(*receiver, operation)) {
      engine().report_fault(*this, "Call", component + " has no operation '" + operation + "'");
    }
    // Ends at the first active target even after a fault, so one call never reaches two receivers.
    return;
  }
}

void Relay::describe(TypeRegistry& types) {
  types.add<Relay>("Relay")
      .field("targets", &Relay::targets)
      .field("component", &Relay::component)
      .operation("Call", &Relay::Call);
}

}  // namespace engine
