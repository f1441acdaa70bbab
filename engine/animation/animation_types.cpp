/*
 * Makes the animation component known by passing the registry to Animator::describe.
 */
#include "engine/animation/animation_types.h"

#include "engine/animation/animator.h"

namespace engine {

void register_animation_types(TypeRegistry& types) { Animator::describe(types); }

}  // namespace engine
