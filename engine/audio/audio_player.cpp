#include "engine/audio/audio_player.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_device.h"
#include "engine/audio/sound_library_messages.h"
#include "engine/core/diagnostics.h"
#include "engine/core/engine_api.h"
#include "engine/core/event_log.h"
#include "engine/core/json_document.h"
#include "engine/core/type_registry.h"
#include "engine/platform/assets.h"

namespace engine {

// A clip decoded once to the mixer's format: 16-bit at 44.1 kHz, mono or
// stereo (a mono clip plays the same on both sides).
struct AudioClip::Data {
  std::filesystem::path file;
  std::vector<Sint16> samples;  // interleaved left, right when stereo
  int channels = 2;
};

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kChannels = 2;
constexpr Uint16 kBufferFrames = 512;
// A sound device with nothing to play for this long is closed.
constexpr Uint64 kIdleCloseMs = 2000;

// Reads a WAV file, converted to the mixer's format unless it is stored in it
// (scripts/make_sounds writes them so: a scene load then converts nothing);
// false when it is not a WAV file SDL can read.
bool decode(const std::filesystem::path& file, AudioClip::Data& clip) {
  SDL_AudioSpec format;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(file.c_str(), &format, &buffer, &length) == nullptr) return false;
  std::vector<Sint16>& out = clip.samples;
  if (format.freq == kRate && format.format == AUDIO_S16SYS && (format.channels == 1 || format.channels == 2)) {
    out.resize(length / sizeof(Sint16));
    std::memcpy(out.data(), buffer, out.size() * sizeof(Sint16));
    clip.channels = format.channels;
    SDL_FreeWAV(buffer);
    return true;
  }
  clip.channels = static_cast<int>(kChannels);
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, static_cast<Uint8>(kChannels),
                        kRate) < 0) {
    SDL_FreeWAV(buffer);
    return false;
  }
  std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::copy(buffer, buffer + length, work.begin());
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return false;
  const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
  out.resize(bytes / sizeof(Sint16));
  std::memcpy(out.data(), work.data(), out.size() * sizeof(Sint16));
  return true;
}

// The mixer: one-shot voices added together in SDL's audio thread, scaled by
// the master volume. The device opens at the first sound played and is never
// closed: engines come and go (tests build one each), SDL's audio thread may
// call the mixer up to the process's last moment, and closing the device
// would hold every exit for two buffers of SDL's sleep. So the mixer is made
// once and deliberately never destroyed; the system closes the device.
class Mixer {
 public:
  static Mixer& get() {
    static Mixer& mixer = *new Mixer;
    return mixer;
  }

  // Where the one message about a missing sound device goes: the engine's
  // diagnostics while an AudioSystem is added.
  Diagnostics* diagnostics = nullptr;

  bool ensure_open() {
    if (device_ != 0) return true;
    if (unavailable_) return false;
    if (!open_device()) {
      // No sound card (a bare X server, a container): SDL's silent driver
      // keeps every sound path running.
      if (diagnostics != nullptr && !said_silent_)
        diagnostics->report(std::string("no sound device (") + SDL_GetError() + "); the game runs silent");
      said_silent_ = true;
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (!open_device()) {
        unavailable_ = true;
        return false;
      }
    }
    SDL_PauseAudioDevice(device_, 0);
    idle_since_ms_ = 0;
    return true;
  }

  // Once a frame, on the main thread: a device that has had nothing to play
  // for a while is closed, as its thread would go on waking up ~86 times a
  // second to write silence (most of what a still screen costs). The next
  // sound opens it again. Closing waits for that thread's current buffer
  // (a few milliseconds), well inside a frame.
  void close_when_idle(Uint64 now_ms) {
    if (device_ == 0 || !closes_idle_sound_device()) return;
    {
      std::lock_guard lock(mutex_);
      if (!voices_.empty()) {
        idle_since_ms_ = 0;
        return;
      }
    }
    if (idle_since_ms_ == 0) idle_since_ms_ = now_ms;
    if (now_ms - idle_since_ms_ < kIdleCloseMs) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    idle_since_ms_ = 0;
  }

  void play(std::shared_ptr<const AudioClip::Data> clip) {
    std::lock_guard lock(mutex_);
    ++started_;
    voices_.push_back({std::move(clip)});
  }
  // A voice that plays its clip round and round until stopped.
  int play_loop(std::shared_ptr<const AudioClip::Data> clip, float gain, float pitch) {
    std::lock_guard lock(mutex_);
    ++started_;
    Voice v{std::move(clip)};
    v.loop = true;
    v.gain = gain;
    v.pitch = pitch;
    v.id = ++last_id_;
    const int id = v.id;
    voices_.push_back(std::move(v));
    return id;
  }
  void set_loop(int id, float gain, float pitch) {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
      if (v.id == id) {
        v.gain = gain;
        v.pitch = pitch;
      }
  }
  void stop(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
  }
  long long started() {
    std::lock_guard lock(mutex_);
    return started_;
  }
  void stop_all() {
    std::lock_guard lock(mutex_);
    voices_.clear();
  }
  int playing() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
  }
  bool open() const { return device_ != 0; }

  std::atomic<float> volume{1.0f};

 private:
  struct Voice {
    std::shared_ptr<const AudioClip::Data> clip;
    double next = 0;  // next stereo frame, fractional when the pitch is not 1
    bool loop = false;
    float gain = 1.0f;
    float pitch = 1.0f;  // playback rate
    int id = 0;          // loops only
    bool ended = false;
  };

  bool open_device() {
    quiet_sound_library_messages();
    const bool started = SDL_WasInit(SDL_INIT_AUDIO) != 0;
    if (!started && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(kChannels);
    want.samples = kBufferFrames;
    want.callback = [](void* self, Uint8* stream, int bytes) { static_cast<Mixer*>(self)->mix(stream, bytes); };
    want.userdata = this;
    // SDL converts to whatever the device takes: the callback always gets this format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ != 0) return true;
    if (!started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }

  // SDL's audio thread.
  void mix(Uint8* stream, int bytes) {
    const std::size_t count = static_cast<std::size_t>(bytes) / sizeof(Sint16);
    accumulator_.assign(count, 0);
    {
      std::lock_guard lock(mutex_);
      if (voices_.empty()) {  // silence, at the cost of a fill
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
      }
      for (auto& voice : voices_) mix_voice(voice, count);
      std::erase_if(voices_, [](const Voice& v) { return v.ended; });
    }
    const float gain = volume.load();
    auto* out = reinterpret_cast<Sint16*>(stream);
    for (std::size_t i = 0; i < count; ++i)
      out[i] = static_cast<Sint16>(std::clamp(static_cast<int>(std::lround(accumulator_[i] * gain)), -32768, 32767));
  }

  // Adds one voice to the accumulator, read at its pitch between frames.
  void mix_voice(Voice& voice, std::size_t count) {
    const auto& samples = voice.clip->samples;
    const auto channels = static_cast<std::size_t>(voice.clip->channels);
    const auto frames = static_cast<double>(samples.size() / channels);
    if (frames < 1) {
      voice.ended = true;
      return;
    }
    for (std::size_t i = 0; i + 1 < count; i += kChannels) {
      if (voice.next >= frames) {
        if (!voice.loop) {
          voice.ended = true;
          return;
        }
        voice.next = std::fmod(voice.next, frames);
      }
      const auto at = static_cast<std::size_t>(voice.next);
      const auto after = at + 1 < static_cast<std::size_t>(frames) ? at + 1 : (voice.loop ? 0 : at);
      const float t = static_cast<float>(voice.next - static_cast<double>(at));
      for (std::size_t c = 0; c < kChannels; ++c) {
        const std::size_t side = channels == 1 ? 0 : c;
        const float a = samples[at * channels + side];
        const float b = samples[after * channels + side];
        accumulator_[i + c] += static_cast<int>((a + (b - a) * t) * voice.gain);
      }
      voice.next += voice.pitch;
    }
  }

  SDL_AudioDeviceID device_ = 0;
  long long started_ = 0;
  int last_id_ = 0;
  bool unavailable_ = false;  // not even SDL's silent driver opens
  bool said_silent_ = false;
  Uint64 idle_since_ms_ = 0;  // nothing to play since then (0: something plays)
  std::mutex mutex_;
  std::vector<Voice> voices_;
  std::vector<int> accumulator_;
};

// One decoded copy of each file, shared by every player that names it.
std::map<std::filesystem::path, std::weak_ptr<AudioClip::Data>>& clip_cache() {
  static std::map<std::filesystem::path, std::weak_ptr<AudioClip::Data>> cache;
  return cache;
}

}  // namespace

void FieldReader::read(AudioClip& out) const {
  if (value_.is_null()) {
    out = AudioClip{};
    return;
  }
  std::string name;
  read(name);
  if (const std::string problem = asset_file_problem("sounds", name); !problem.empty())
    fail("sound file '" + echoed(name) + "' " + problem + "; name a WAV in assets/sounds or set null for no sound");
  const auto file = asset_file("sounds", name);
  auto& cache = clip_cache();
  std::shared_ptr<AudioClip::Data> data = cache[file].lock();
  if (!data) {
    data = std::make_shared<AudioClip::Data>();
    data->file = file;
    if (!decode(file, *data))
      fail("sound file '" + file.string() + "' is not a readable WAV file (" + SDL_GetError() + ")");
    cache[file] = data;
  }
  out.data_ = std::move(data);
  out.name_ = name;
}

AudioSystem::AudioSystem(Diagnostics& diagnostics) { Mixer::get().diagnostics = &diagnostics; }

// One-shots of the scene that goes stop with it.
AudioSystem::~AudioSystem() {
  Mixer::get().stop_all();
  Mixer::get().diagnostics = nullptr;
}

bool AudioSystem::open() { return Mixer::get().open(); }

int AudioSystem::playing() { return Mixer::get().playing(); }

long long AudioSystem::started() { return Mixer::get().started(); }

void AudioSystem::stop_all() { Mixer::get().stop_all(); }

void AudioSystem::close_when_idle(std::uint64_t now_ms) { Mixer::get().close_when_idle(now_ms); }

void AudioSystem::late_update(Engine&) { close_when_idle(SDL_GetTicks64()); }

void AudioPlayer::play_one_shot(const AudioClip& clip) {
  if (!clip) return;
  ++one_shots_;
  play_sound(clip);
}

// Earlier one-shots keep playing: every play is a voice of its own.
void play_sound(const AudioClip& clip) {
  if (!clip) return;
  Mixer& mixer = Mixer::get();
  if (mixer.ensure_open()) mixer.play(clip.data_);
}

LoopingSound::~LoopingSound() { stop(); }

void LoopingSound::on_enable() { start(); }

void LoopingSound::on_disable() { stop(); }

void LoopingSound::on_destroy() { stop(); }

void LoopingSound::start() {
  if (voice_ != 0 || !clip) return;
  Mixer& mixer = Mixer::get();
  if (mixer.ensure_open()) voice_ = mixer.play_loop(clip.data_, volume_, pitch_);
}

void LoopingSound::stop() {
  if (voice_ != 0) Mixer::get().stop(voice_);
  voice_ = 0;
}

void LoopingSound::set(float volume, float pitch) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  pitch_ = std::clamp(pitch, 0.1f, 4.0f);
  if (voice_ != 0) Mixer::get().set_loop(voice_, volume_, pitch_);
}

void AudioPlayer::describe(TypeRegistry& types) { types.add<AudioPlayer>("AudioPlayer"); }

void LoopingSound::describe(TypeRegistry& types) {
  types.add<LoopingSound>("LoopingSound")
      .field("clip", &LoopingSound::clip)
      .field("volume", [](LoopingSound& s, const FieldReader& r) {
        float v = 1.0f;
        r.read(v);
        if (!(v >= 0.0f && v <= 1.0f)) r.fail("expects a volume from 0 to 1");
        s.set(v, s.pitch());
      });
}

float master_volume() { return Mixer::get().volume.load(); }

void set_master_volume(float volume) { Mixer::get().volume.store(std::clamp(volume, 0.0f, 1.0f)); }

void set_master_volume(Engine& engine, float volume) {
  set_master_volume(volume);
  engine.events().write("volume", {{"value", static_cast<double>(master_volume())}});
}

}  // namespace engine
