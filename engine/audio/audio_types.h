#pragma once
// The component types of engine/audio/: sound components.

namespace engine {

class TypeRegistry;

void register_audio_types(TypeRegistry& types);

}  // namespace engine
