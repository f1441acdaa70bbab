#include "engine/platform/text_entry.h"

// The desktop types through SDL's text events; there is no entry to open.
namespace engine::text_entry {

void open(const Field&) {}
void close() {}
Edits take_edits() { return {}; }

}  // namespace engine::text_entry
