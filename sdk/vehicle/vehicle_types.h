#pragma once
namespace engine {
class TypeRegistry;
}
namespace sdk::vehicle {
// Registers the vehicle controller and its on-screen controls.
void register_vehicle_types(engine::TypeRegistry& types);
}  // namespace sdk::vehicle
