/*
 * Fills the type table with the engine's component types by handing it to each type's describe
 * function. A describe function registers its type under a name and may attach readers for its
 * scene fields. A component added to the engine needs its header and its own call here.
 */
#include "engine/core/builtin_types.h"

#include "engine/animation/animator.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/volume_indicator.h"
#include "engine/core/relay.h"
#include "engine/core/switcher.h"
#include "engine/core/tracker.h"
#include "engine/core/type_registry.h"
#include "engine/core/visibility_link.h"
#include "engine/path/path_follower.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/polygon_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/shape.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/picture.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_input.h"

namespace engine {

// One line per engine component type.
void register_engine_types(TypeRegistry& types) {
  Switcher::describe(types);
  Relay::describe(types);
  Tracker::describe(types);
  VisibilityLink::describe(types);
  Label::describe(types);
  Button::describe(types);
  Slider::describe(types);
  TextInput::describe(types);
  Picture::describe(types);
  Panel::describe(types);
  AudioPlayer::describe(types);
  VolumeIndicator::describe(types);
  // Its "volume" reader goes through set() with the current pitch, so a value such as 0.5 changes
  // the volume alone; one outside 0 to 1 is refused.
  LoopingSound::describe(types);
  Shape::describe(types);
  Camera::describe(types);
  RigidBody::describe(types);
  BoxCollider::describe(types);
  CircleCollider::describe(types);
  PolygonCollider::describe(types);
  Animator::describe(types);
  PathFollower::describe(types);
}

}  // namespace engine
