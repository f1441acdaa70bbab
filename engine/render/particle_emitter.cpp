/*
 * Simulates an emitter's particles on the CPU and works out their colour and size for whoever
 * draws them. Bursts, flights and the steady stream all go through emit(), which draws its random
 * numbers from one seeded state. on_enable() resets that state and the timers, and on_update()
 * moves the living particles, removes the dead, then adds new ones. The particles stand in order
 * of birth, which the cap relies on to find the oldest.
 */
#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/picture.h"

namespace engine {

namespace {

using Reader = std::function<void(ParticleEmitter&, const FieldReader&)>;

// A [low, high] range read as a pair, each at least `least`.
Reader range_field(Vec2 ParticleEmitter::*member, float least, const char* what) {
  // The pair is checked after it is read into the member. For life, the least of 0.01 keeps the
  // divisions by a particle's life away from zero.
  return [member, least, what](ParticleEmitter& e, const FieldReader& r) {
    r.read(e.*member);
    if ((e.*member).x < least || (e.*member).y < (e.*member).x)
      r.fail(std::string("expects [low, high] ") + what + " with low at least " + std::to_string(least) +
             " and high at least low");
  };
}

}  // namespace

// splitmix64: small, fast, and the same numbers on every platform.
float ParticleEmitter::random() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
  return static_cast<float>(z >> 40) / static_cast<float>(1 << 24);
}

Vec2 ParticleEmitter::origin() const { return object().position(); }

// The reference returned is good only until the next emit(), which may erase particles or move the
// vector's storage.
ParticleEmitter::Particle& ParticleEmitter::emit(Vec2 at) {
  // Past the cap the oldest particle makes way.
  const auto room = static_cast<std::size_t>(std::max(1, max)) - 1;
  // With max 3, room is 2: three living particles lose the first, and the new one makes three
  // again. A max of 0 or less acts as 1.
  if (particles_.size() > room)
    particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(particles_.size() - room));
  Particle& p = particles_.emplace_back();
  // Direction 0 with spread 90 gives angles from -45 to 45. Angle, speed, life and colour are
  // drawn in this order; changing it changes what a given seed produces.
  const float angle = direction + (random() - 0.5f) * spread;
  p.velocity = rotated({between(speed), 0.0f}, angle);
  p.at = p.drift = at;
  p.life = between(life);
  // With no colours, size() - 1 wraps to a huge number and the pick is 0, which the next line does
  // not use. The random number is drawn all the same.
  const std::size_t pick = std::min(colors.size() - 1, static_cast<std::size_t>(random() * colors.size()));
  p.color = colors.empty() ? Color{} : colors[pick];
  return p;
}

void ParticleEmitter::burst() { burst_at(origin()); }

Vec2 ParticleEmitter::next_spot() {
  if (spots.empty()) return origin();
  // Three spots are used as 0, 1, 2, 0. They are added to the object's position as they are,
  // without its rotation.
  return origin() + spots[next_spot_++ % spots.size()];
}

void ParticleEmitter::burst_at(Vec2 at) {
  for (int i = 0; i < count; ++i) emit(at);
}

void ParticleEmitter::fly(Vec2 from, Vec2 to) {
  for (int i = 0; i < count; ++i) {
    Particle& p = emit(from);
    p.homing = true;
    p.home = to;
  }
}

Color ParticleEmitter::color_of(const Particle& p) const {
  Color c = p.color;
  // Alpha falls in a straight line: 200 at a quarter of the life becomes 150.
  if (fade) c.a = static_cast<std::uint8_t>(std::lround(c.a * std::clamp(1.0f - p.age / p.life, 0.0f, 1.0f)));
  return c;
}

float ParticleEmitter::size_of(const Particle& p) const {
  const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
  return size.x + (size.y - size.x) * t;
}

void ParticleEmitter::on_enable() {
  // Seeded before the burst below, which already draws from it. That burst takes the first spot,
  // so the first timed one takes the second.
  state_ = static_cast<std::uint64_t>(seed);
  particles_.clear();
  owed_ = 0.0f;
  next_spot_ = 0;
  next_burst_ = burst_every;
  if (burst_on_enable) burst_at(next_spot());
}

void ParticleEmitter::on_disable() { particles_.clear(); }

void ParticleEmitter::on_update() {
  const float dt = static_cast<float>(engine().time().delta);
  if (dt <= 0.0f) return;
  // Dividing instead of subtracting keeps the factor between 0 and 1 for any drag from 0 up, so a
  // long frame cannot turn a particle round. Drag 3 over 0.1 s gives about 0.77.
  const float slow = 1.0f / (1.0f + drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * slow;
    p.drift = p.drift + p.velocity * dt;
    if (!p.homing) {
      p.at = p.drift;
      continue;
    }
    // Home by four fifths of its life, easing in and out, then waiting there as it fades.
    const float k = std::clamp(p.age / (0.8f * p.life), 0.0f, 1.0f);
    // With a life of 1 s, age 0.4 gives k = 0.5 and puts the particle halfway between its drift
    // and home. At k = 1 the drift cancels out, so it stays at home though the drift moves on.
    p.at = p.drift + (p.home - p.drift) * (k * k * (3 - 2 * k));
  }
  // Done before new particles are added, so those start at age 0 and are first moved in the next
  // update.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (emitting && rate > 0.0f) {
    // The fraction is carried over: rate 20 at 0.016 s adds 0.32 an update, so the fourth one
    // emits a particle and leaves 0.28.
    owed_ += rate * dt;
    for (; owed_ >= 1.0f; owed_ -= 1.0f) emit(origin());
  }
  if (burst_every > 0.0f && (next_burst_ -= dt) <= 0.0f) {
    // Added rather than set, so lateness does not build up: -0.006 with an interval of 0.5 becomes
    // 0.494. At most one burst comes per update; after a long frame the missed ones follow in the
    // next updates.
    next_burst_ += burst_every;
    burst_at(next_spot());
  }
}

void ParticleEmitter::describe(TypeRegistry& types) {
  types.add<ParticleEmitter>("ParticleEmitter")
      .field("colors", Reader([](ParticleEmitter& e, const FieldReader& r) {
               r.read(e.colors);
               if (e.colors.empty()) r.fail("expects at least one colour");
             }))
      .field("count", &ParticleEmitter::count)
      .field("rate", &ParticleEmitter::rate)
      .field("emitting", &ParticleEmitter::emitting)
      .field("life", Reader(range_field(&ParticleEmitter::life, 0.01f, "seconds")))
      .field("speed", Reader(range_field(&ParticleEmitter::speed, 0.0f, "speeds")))
      .field("direction", &ParticleEmitter::direction)
      .field("spread", &ParticleEmitter::spread)
      .field("size", &ParticleEmitter::size)
      .field("drag", &ParticleEmitter::drag)
      .field("gravity", &ParticleEmitter::gravity)
      .field("fade", &ParticleEmitter::fade)
      .field("screen", &ParticleEmitter::screen)
      .field("layer", &ParticleEmitter::layer)
      .field("seed", &ParticleEmitter::seed)
      .field("max", &ParticleEmitter::max)
      .field("burstEvery", &ParticleEmitter::burst_every)
      .field("burstOnEnable", &ParticleEmitter::burst_on_enable)
      .field("spots", Reader([](ParticleEmitter& e, const FieldReader& r) {
               e.spots = r.points("expects a list of points [[x, y], ...]", "a list of points [[x, y], ...]");
             }))
      .field("stretch", &ParticleEmitter::stretch)
      .field("picture", Reader([](ParticleEmitter& e, const FieldReader& r) { e.picture = read_picture_file(r); }))
      .operation("Burst", &ParticleEmitter::burst);
}

}  // namespace engine
