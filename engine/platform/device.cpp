#include "engine/platform/device.h"
namespace engine {
int Device::memory_mb() const { return memory_override_.value_or(4096); }
void Device::set_keep_screen_awake(bool keep) { keep_awake_ = keep; if (keep_awake_handler_) keep_awake_handler_(keep); }
bool Device::open_url(const std::string& a) { opened_.push_back(a); return true; }
}
