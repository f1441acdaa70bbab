#include "engine/render/display_library_messages.h"

namespace engine {

// The browser has no display library of its own to quiet.
DisplayLibraryMessages::DisplayLibraryMessages(Diagnostics&) {}

DisplayLibraryMessages::~DisplayLibraryMessages() = default;

}  // namespace engine
