/*
 * Writes the JSON of a Tiled project straight into a string, one class per registered type.
 * Members come from the type's field table, and their values are read from a component created for
 * the purpose.
 */
#include "engine/core/tiled_project.h"

#include <algorithm>
#include <vector>

namespace engine {

std::string tiled_project(const TypeRegistry& types) {
  std::string text =
      "{\n    \"automappingRulesFile\": \"\",\n    \"commands\": [\n    ],\n    \"extensionsPath\": \"extensions\",\n"
      "    \"folders\": [\n        \".\"\n    ],\n    \"objectTypesFile\": \"\",\n    \"propertyTypes\": [";
  int id = 0;
  for (const std::string& name : types.names()) {
    const TypeInfo& type = *types.find(name);
    const auto component = type.create();
    std::vector<const FieldInfo*> members;
    for (const auto& field : type.fields)
      if (!field.map_member.type.empty()) members.push_back(&field);
    // Tiled keeps a class's members in name order.
    std::sort(members.begin(), members.end(), [](const FieldInfo* a, const FieldInfo* b) { return a->name < b->name; });
    // The first type sees 0 and gets id 1 without a comma; the second sees 1 and gets a comma and
    // id 2. A type inserted between others in names() therefore renumbers those after it.
    if (id++ > 0) text += ",";
    text += "\n        {\n            \"id\": " + std::to_string(id) + ",\n            \"members\": [";
    // map_literal has to supply the quotes around a name, and value must return finished JSON,
    // since both are pasted in as they are.
    for (std::size_t i = 0; i < members.size(); ++i)
      text += std::string(i ? "," : "") +
              "\n                {\n                    \"name\": " + map_literal(members[i]->name) +
              ",\n                    \"type\": \"" + members[i]->map_member.type +
              "\",\n                    \"value\": " + members[i]->map_member.value(*component) + "\n                }";
    text += "\n            ],\n            \"name\": " + map_literal(name) +
            ",\n            \"type\": \"class\"\n        }";
  }
  return text + "\n    ]\n}\n";
}

}  // namespace engine
