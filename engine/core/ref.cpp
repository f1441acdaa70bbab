/*
 * Turns a failed use of a scene reference into a MissingReference whose message names the field,
 * or "(unnamed)" when none was given.
 */
#include "engine/core/ref.h"

namespace engine {

void throw_missing_reference(const std::string& field) {
  throw MissingReference("scene reference '" + (field.empty() ? std::string("(unnamed)") : field) +
                         "' is not assigned; set it in the scene file");
}

// The index is signed because negative ones are reported here too.
void throw_index_past_end(const std::string& field, long index, std::size_t size) {
  throw MissingReference("index " + std::to_string(index) + " of scene list '" +
                         (field.empty() ? std::string("(unnamed)") : field) + "' is past its end (" +
                         std::to_string(size) + " entries); add the entry in the scene file");
}

}  // namespace engine
