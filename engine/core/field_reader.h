#pragma once
// Reading one component field from a scene file, with errors that name where
// the value sits.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_value.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/operation_binding.h"
#include "engine/core/ref.h"
#include "engine/core/run_error.h"

namespace engine {

class AudioClip;

class SceneLoadError : public RunError {
 public:
  explicit SceneLoadError(const std::string& message) : RunError(message, kExitBrokenScene) {}
};

// Every number in a scene file is finite and no larger than this: positions
// of the town, sizes in pixels and delays in seconds all stay far below it.
constexpr double kSceneNumberLimit = 1e6;

// The values a numeric field accepts, ends included.
struct NumberRange {
  double min;
  double max;
};

// Where a value sits in a scene file ("file: object 'Canvas/Panel':
// component 'Label': field 'text'"), put into words only when a message
// needs it: a scene has thousands of fields and almost never a fault.
class SceneContext {
 public:
  virtual std::string text() const = 0;

 protected:
  ~SceneContext() = default;
};

// What reading a field needs of the scene being read.
class SceneLookup {
 public:
  // An object by its path from the scene's root, or null.
  virtual Object* find(std::string_view path) = 0;
  virtual OperationBinding bind(JsonValue value, const SceneContext& where) = 0;
  // What to check when no object is at `path`.
  virtual std::string missing(std::string_view path) {
    (void)path;
    return "check the names from the scene's root";
  }

 protected:
  ~SceneLookup() = default;
};

// Reads one field's value from a scene file. Errors name the scene file, the
// object path, the component and the field.
class FieldReader {
 public:
  FieldReader(JsonValue value, const SceneContext& where, std::string_view field, SceneLookup& scene,
              std::optional<NumberRange> range = std::nullopt)
      : value_(value), where_(where), field_(field), scene_(scene), range_(range) {}

  void read(bool& out) const;
  void read(int& out) const;
  void read(float& out) const;
  void read(double& out) const;
  void read(std::string& out) const;
  void read(std::vector<std::string>& out) const;
  void read(std::vector<int>& out) const;
  void read(std::vector<float>& out) const;
  void read(Vec2& out) const;
  void read(Color& out) const;
  void read(std::vector<Color>& out) const;
  void read(OperationBinding& out) const;
  // A sound file under assets/sounds, loaded once (engine/audio).
  void read(AudioClip& out) const;
  void read(Ref<Object>& out) const { out.assign(object(), field_name()); }
  void read(RefList<Object>& out) const { out.assign(objects(), field_name()); }
  template <class T>
  void read(Ref<T>& out) const {
    out.assign(component_of<T>(object()), field_name());
  }
  template <class T>
  void read(RefList<T>& out) const {
    std::vector<T*> typed;
    for (Object* o : objects()) typed.push_back(component_of<T>(o));
    out.assign(std::move(typed), field_name());
  }

  // For engine modules with structured fields (keyframes, waypoints, shapes).
  JsonValue json() const { return value_; }
  // One number or [x, y] point inside such a field, checked like any other.
  float number(JsonValue item) const;
  Vec2 point(JsonValue item, const std::string& expected = "[x, y]") const;
  // The field's value as a list of [x, y] points: `not_a_list` is the
  // message when it is no list, `each` what every point is expected as.
  std::vector<Vec2> points(const std::string& not_a_list, const std::string& each) const;
  // Throws SceneLoadError with the context and the message.
  [[noreturn]] void fail(const std::string& message) const;
  std::string field_name() const { return std::string(field_); }
  // An object path, or null for none.
  Object* object() const;
  std::vector<Object*> objects() const;

 private:
  template <class T>
  T* component_of(Object* o) const {
    if (o == nullptr) return nullptr;
    T* c = o->get_component<T>();
    if (c == nullptr) fail("object '" + o->path() + "' has no component of the field's type");
    return c;
  }

  JsonValue value_;
  const SceneContext& where_;
  std::string_view field_;
  SceneLookup& scene_;
  std::optional<NumberRange> range_;
};

}  // namespace engine
