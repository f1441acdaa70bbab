#pragma once
// Plain 2D value types shared by every engine module.

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) = default;
  Vec2& operator+=(Vec2 b) { return *this = *this + b; }
  Vec2& operator-=(Vec2 b) { return *this = *this - b; }

  float length() const { return std::sqrt(x * x + y * y); }
};

inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

constexpr float kPi = 3.14159265358979323846f;
inline float radians(float degrees) { return degrees * kPi / 180.0f; }
inline float degrees(float radians) { return radians * 180.0f / kPi; }

// Rotates v by the given angle in degrees, counter-clockwise.
inline Vec2 rotated(Vec2 v, float angle_degrees) {
  const float c = std::cos(radians(angle_degrees));
  const float s = std::sin(radians(angle_degrees));
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

struct Color {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;
  friend bool operator==(Color, Color) = default;
};

// Local placement of an object relative to its parent. Rotation is in
// degrees, counter-clockwise; world units are metres.
struct Transform {
  Vec2 position;
  float rotation = 0.0f;
  Vec2 scale{1.0f, 1.0f};
};

}  // namespace engine
