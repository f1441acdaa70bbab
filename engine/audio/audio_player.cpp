#include "engine/audio/audio_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/core/type_registry.h"
#include "engine/platform/assets.h"

namespace engine {

struct AudioClip::Data {
  std::filesystem::path file;
  Mix_Chunk* chunk = nullptr;  // loaded once the device is open
  int device_generation = 0;
  ~Data() {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
  }
};

namespace {

float g_master_volume = 1.0f;
bool g_device_open = false;
int g_device_generation = 0;
int g_channels = 16;
constexpr int kMaxChannels = 256;

// One decoded copy of each file, shared by every player that names it.
std::map<std::filesystem::path, std::weak_ptr<AudioClip::Data>>& clip_cache() {
  static std::map<std::filesystem::path, std::weak_ptr<AudioClip::Data>> cache;
  return cache;
}

void apply_master_volume() {
  if (g_device_open) Mix_MasterVolume(static_cast<int>(std::lround(g_master_volume * MIX_MAX_VOLUME)));
}

// Decodes the clip for the open device; false when the file is not a sound.
bool decode(AudioClip::Data& data) {
  if (data.chunk != nullptr && data.device_generation == g_device_generation) return true;
  if (data.chunk != nullptr) Mix_FreeChunk(std::exchange(data.chunk, nullptr));
  data.chunk = Mix_LoadWAV(data.file.c_str());
  data.device_generation = g_device_generation;
  return data.chunk != nullptr;
}

// Checks a WAV file without a sound device.
bool readable_wav(const std::filesystem::path& file) {
  SDL_AudioSpec format;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(file.c_str(), &format, &buffer, &length) == nullptr) return false;
  SDL_FreeWAV(buffer);
  return true;
}

}  // namespace

void FieldReader::read(AudioClip& out) const {
  if (value_.is_null()) {
    out = AudioClip{};
    return;
  }
  std::string name;
  read(name);
  const auto file = asset_file("sounds", name);
  if (name.empty() || !std::filesystem::is_regular_file(file))
    fail("sound file '" + file.string() + "' does not exist; put the WAV in assets/sounds or set null for no sound");
  auto& cache = clip_cache();
  std::shared_ptr<AudioClip::Data> data = cache[file].lock();
  if (!data) {
    data = std::make_shared<AudioClip::Data>();
    data->file = file;
    const bool ok = g_device_open ? decode(*data) : readable_wav(file);
    if (!ok) fail("sound file '" + file.string() + "' is not a readable WAV file (" + SDL_GetError() + ")");
    cache[file] = data;
  }
  out.data_ = std::move(data);
  out.name_ = name;
}

namespace {
// The device stays open for the rest of the process once opened: engines come
// and go (tests build one each), and closing waits for the mixer's thread.
struct SoundDevice {
  SoundDevice() {
    if (!open_device()) {
      // No sound card (a bare X server, a container): SDL's silent driver
      // keeps every sound path running.
      std::cerr << "busline: no sound device (" << SDL_GetError() << "); the game runs silent\n";
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (!open_device()) return;
    }
    g_device_open = true;
    ++g_device_generation;
    g_channels = Mix_AllocateChannels(16);
    apply_master_volume();
  }
  static bool open_device() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 512) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  ~SoundDevice() {
    if (!g_device_open) return;
    Mix_HaltChannel(-1);
    for (auto& [file, weak] : clip_cache())
      if (auto data = weak.lock(); data && data->chunk != nullptr) Mix_FreeChunk(std::exchange(data->chunk, nullptr));
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_device_open = false;
  }
};
}  // namespace

AudioSystem::AudioSystem() {
  clip_cache();  // made first, so it outlives the device
  static SoundDevice device;
}

// One-shots of the scene that goes stop with it.
AudioSystem::~AudioSystem() {
  if (g_device_open) Mix_HaltChannel(-1);
}

bool AudioSystem::open() { return g_device_open; }

void AudioPlayer::play_one_shot(const AudioClip& clip) {
  if (!clip) return;
  ++one_shots_;
  if (!g_device_open || !decode(*clip.data_)) return;
  // Earlier one-shots keep playing: a free channel, or more channels.
  while (Mix_PlayChannel(-1, clip.data_->chunk, 0) < 0 && g_channels < kMaxChannels)
    g_channels = Mix_AllocateChannels(std::min(kMaxChannels, g_channels * 2));
}

void AudioPlayer::describe(TypeRegistry& types) { types.add<AudioPlayer>("AudioPlayer"); }

float master_volume() { return g_master_volume; }

void set_master_volume(float volume) {
  g_master_volume = std::clamp(volume, 0.0f, 1.0f);
  apply_master_volume();
}

}  // namespace engine
