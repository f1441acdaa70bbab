#pragma once
// Particles: short-lived squares (or small pictures) thrown out in bursts or
// a steady stream, each moving on, slowing, falling and fading over its life;
// all of an emitter's particles are drawn in one batch. In the world they are
// in metres and drawn by the cameras that draw their layer, over the shapes;
// on the screen they are in reference pixels (y down) and drawn over the UI.
//
// Deterministic: every random choice comes from the emitter's own generator,
// seeded from "seed" when it is enabled, and particles move by the frame's
// scaled time, so two headless runs of the same frames give the same particles.
//
//   {"type": "ParticleEmitter", "colors": ["#ffd54f", "#ff7043"], "count": 14, "life": [0.25, 0.5],
//    "speed": [6, 14], "direction": 0, "spread": 360, "size": [0.5, 0.1], "drag": 3, "gravity": [0, 0],
//    "fade": true, "screen": false, "layer": 12, "seed": 7, "max": 64}
//   Steady: "rate" (particles a second while "emitting"). Repeated bursts while enabled: "burstEvery" (seconds),
//   at "spots" ([[x, y], ...] from the object, taken in turn), the first at once when "burstOnEnable".
//   "picture": a file in assets/pictures drawn for each particle, tinted by its colour.
//   "stretch": an untextured particle drawn as a streak back along the way it came, this many seconds long.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class TypeRegistry;

class ParticleEmitter : public Component {
 public:
  struct Particle {
    Vec2 at;
    Vec2 velocity;
    float age = 0.0f;
    float life = 1.0f;
    Color color;
    // Flying home: drawn in from where its own motion takes it to `home`,
    // arriving by four fifths of its life.
    bool homing = false;
    Vec2 home;
    Vec2 drift;  // where its own motion has taken it, for a homing particle
  };

  std::vector<Color> colors{Color{}};
  int count = 12;
  float rate = 0.0f;
  bool emitting = false;
  Vec2 life{0.5f, 1.0f};
  Vec2 speed{1.0f, 3.0f};
  float direction = 0.0f;  // degrees counter-clockwise from +x (y up in the world, y down on the screen)
  float spread = 360.0f;   // degrees: the cone round the direction
  Vec2 size{0.3f, 0.1f};   // at birth, at death
  float drag = 0.0f;       // per second
  Vec2 gravity;
  bool fade = true;
  bool screen = false;
  int layer = 0;
  int seed = 1;
  int max = 256;
  float burst_every = 0.0f;
  bool burst_on_enable = false;
  std::vector<Vec2> spots;
  std::string picture;
  float stretch = 0.0f;  // seconds of its way a particle trails as a streak (none: a square)

  // A burst of `count` particles at the object's position (world) or at its
  // position as reference pixels (screen).
  void burst();
  void burst_at(Vec2 at);
  // A burst that flies from `from` to `to`, arriving within each particle's life.
  void fly(Vec2 from, Vec2 to);

  const std::vector<Particle>& particles() const { return particles_; }
  // A particle's colour and edge length now: faded and shrunk with its age.
  Color color_of(const Particle& p) const;
  float size_of(const Particle& p) const;

  void on_enable() override;
  void on_disable() override;
  void on_update() override;

  static void describe(TypeRegistry& types);

 private:
  float random();  // 0..1
  float between(Vec2 range) { return range.x + (range.y - range.x) * random(); }
  Particle& emit(Vec2 at);
  Vec2 origin() const;
  Vec2 next_spot();  // the repeated bursts' spots in turn

  std::vector<Particle> particles_;
  std::uint64_t state_ = 0;
  float owed_ = 0.0f;        // a steady stream's particles due but not yet emitted
  float next_burst_ = 0.0f;  // seconds to the next repeated burst
  std::size_t next_spot_ = 0;
};

}  // namespace engine
