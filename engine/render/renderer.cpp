#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <unordered_map>

#include "engine/core/diagnostics.h"
#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/platform/assets.h"
#include "engine/render/camera.h"
#include "engine/render/canvas_frame.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_key.h"
#include "engine/render/native_window.h"
#include "engine/render/overlay.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/picture_levels.h"
#include "engine/render/picture_quad.h"
#include "engine/render/png_file.h"
#include "engine/render/shape.h"
#include "engine/render/shape_placement.h"
#include "engine/render/tile_layer.h"
#include "engine/render/window.h"
#include "engine/ui/ui_tree.h"

namespace engine {

namespace {

constexpr const char* kGameFont = "DejaVuSans.ttf";
constexpr Color kNoCameraBackground{28, 32, 40, 255};
// Text textures not drawn for this many frames are let go.
constexpr long long kTextKeepFrames = 120;
// Texts kept at most; past it a text is made for the one draw and let go.
constexpr std::size_t kTextCap = 4096;
// Font sizes kept open, in pixels; a larger text opens its font for the one
// draw. The layout's largest texts, on a screen at devicePixelRatio 3.
constexpr int kLargestCachedFont = 768;
constexpr Color kWhite{255, 255, 255, 255};

SDL_Color sdl(Color c) { return {c.r, c.g, c.b, c.a}; }

SDL_FRect frect(const ScreenRect& r) { return {r.x, r.y, r.w, r.h}; }

// A shape's picture at the level nearest at or above the scale it is drawn at:
// twice as large when it covers that many pixels across, half the size (a
// box-filtered copy) far out, where the picture itself would alias.
const std::string& picture_for(const Shape& s, float pixels_across) {
  if (!s.picture_2x.empty() && pixels_across > 1.25f * s.picture_px) return s.picture_2x;
  if (!s.picture_half.empty() && pixels_across <= 0.5f * s.picture_px) return s.picture_half;
  return s.picture;
}

}  // namespace

// The enabled cameras and shapes of active objects, in scene order
// (the active scene's, then those kept across loads), found again only when
// the engine's structure version moves.
struct Drawables {
  bool made = false;
  std::uint64_t version = 0;
  std::vector<Camera*> cameras;
  ShapePlacement shapes;
  std::vector<const ParticleEmitter*> world_particles, screen_particles;
};

struct Renderer::Impl {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // headless target, or the browser's frame (canvas_frame)
  bool canvas_frame = false;
  SDL_Renderer* renderer = nullptr;
  bool ttf_started = false;
  Diagnostics* diagnostics = nullptr;

  struct TextKey {
    std::string font;
    int size;
    int wrap;
    Color ink;  // the text's own colour at full alpha (white in the reference drawing)
    std::string text;
    friend bool operator==(const TextKey&, const TextKey&) = default;
  };
  struct TextKeyHash {
    std::size_t operator()(const TextKey& k) const {
      const std::size_t h = std::hash<std::string>{}(k.text) ^ (std::hash<std::string>{}(k.font) << 1);
      // In 64 bits whatever size_t is (32 in the browser build), folded down.
      const std::uint64_t shape = (static_cast<std::uint64_t>(k.size) << 20) ^
                                  (static_cast<std::uint64_t>(k.wrap) << 40) ^
                                  (static_cast<std::uint64_t>(k.ink.r | k.ink.g << 8 | k.ink.b << 16) * 0x9e3779b1u);
      return h ^ static_cast<std::size_t>(shape ^ (shape >> 32));
    }
  };
  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    long long used = 0;
    bool transient = false;  // made for one draw: let go after it
  };
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  std::unordered_map<TextKey, TextTexture, TextKeyHash> texts;
  TextKey wanted;  // the key being looked up, kept for its storage
  // The last frame's text look-ups in order, with what they found: a frame
  // drawn like the one before reads them one after another here instead of
  // from the cache's entries, spread over the heap.
  struct RecentText {
    TextKey key;
    TextTexture found;   // a copy, for drawing
    TextTexture* entry;  // the cache's own, marked used before old texts are let go
  };
  std::vector<RecentText> recent_texts;
  std::size_t next_recent = 0;  // this frame's look-ups so far
  struct PictureTexture {
    SDL_Texture* texture = nullptr;  // nullptr: the file could not be read
    bool opaque = false;             // no pixel lets what is behind show
  };
  // Pictures in the pixel format of the frame they are drawn into, converted
  // once when read: a copy in another byte order costs several times a plain
  // one. The reference drawing keeps them as read.
  std::map<std::string, PictureTexture> pictures, pictures_as_read;
  Uint32 target_format = SDL_PIXELFORMAT_UNKNOWN;  // unknown: none converted
  bool said_text_cap = false, said_font_range = false;
  mutable bool said_picture_format = false;
  std::vector<SDL_Vertex> batch;
  std::vector<SDL_Vertex> quads;  // a picture's particles, kept for the storage
  std::vector<int> quad_indices;
  DrawList ui_commands;  // kept between frames for its storage
  Drawables drawables;
  // This frame's cameras and overlay, taken by prepare() for paint().
  std::vector<Camera*> cameras;
  const std::vector<DrawCommand>* overlay_commands = nullptr;
  FrameKey key;
  long long frames_kept = 0;
  bool watching_window = false;
  std::vector<Vec2> corners;               // a shape's outline on the screen, kept for its storage
  std::vector<PictureQuad> picture_quads;  // a picture's quads on the screen, kept for their storage
  std::vector<PictureQuad> tile_scratch;   // one tile's quads, kept for their storage
  std::vector<Vec2> tile_corners;          // a tile layer's grid on the screen, kept for its storage
  bool batch_blends = false;               // some triangle of the batch is translucent
  // SDL's draw blend mode as last set. Fully opaque fills and triangles go
  // without blending: the same pixels, without the per-pixel blend.
  SDL_BlendMode draw_blend = SDL_BLENDMODE_INVALID;
  bool reference_drawing = false;                  // see set_reference_drawing
  std::vector<RecordedCall>* recording = nullptr;  // set while a frame is recorded
  long long frame = 0;

  void forget_textures() {
    for (auto& [key, t] : texts) SDL_DestroyTexture(t.texture);
    texts.clear();
    recent_texts.clear();
    next_recent = 0;
    for (auto* kept : {&pictures, &pictures_as_read}) {
      for (auto& [key, p] : *kept)
        if (p.texture != nullptr) SDL_DestroyTexture(p.texture);
      kept->clear();
    }
  }

  // From now on draws into `target` with SDL's software renderer; what was
  // made for the old renderer goes.
  void draw_into(SDL_Surface* target) {
    SDL_Renderer* fresh = target != nullptr ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (fresh == nullptr) {
      const std::string why = SDL_GetError();
      if (target != nullptr) SDL_FreeSurface(target);
      throw RenderError("cannot make an off-screen frame: " + why);
    }
    forget_textures();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
    surface = target;
    renderer = fresh;
    target_format = target->format->format;
    draw_blend = SDL_BLENDMODE_INVALID;
    key.forget();
  }

  // The browser's frame has the canvas's pixel size, made again when it changes.
  void fit_canvas_frame() {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    if (surface != nullptr && surface->w == w && surface->h == h) return;
    draw_into(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_ABGR8888));
  }

  ~Impl() {
    if (watching_window) SDL_DelEventWatch(on_window_event, this);
    forget_textures();
    for (auto& [key, f] : fonts)
      if (f != nullptr) TTF_CloseFont(f);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
    if (ttf_started) TTF_Quit();
  }

  // A window shown again, exposed or resized shows nothing kept: the next
  // frame is drawn whatever it shows.
  static int on_window_event(void* self, SDL_Event* e) {
    if (e->type != SDL_WINDOWEVENT) return 0;
    switch (e->window.event) {
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESIZED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_RESTORED:
        static_cast<Impl*>(self)->key.forget();
        break;
      default:
        break;
    }
    return 0;
  }

  Vec2 size() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }

  TTF_Font* font(const std::string& file, int px) {
    const auto key = std::pair{file, px};
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    return fonts[key] = open_font(file, px);
  }

  TTF_Font* open_font(const std::string& file, int px) const {
    const auto path = asset_file("fonts", file.empty() ? std::string(kGameFont) : file);
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (f == nullptr) diagnostics->report("cannot open the font '" + path.string() + "': " + TTF_GetError());
    return f;
  }

  // A text's texture in its colour (none: a null texture), made once and kept.
  TextTexture text(const std::string& font_file, int px, const std::string& s, int wrap, Color ink) {
    if (s.empty() || px <= 0) return {};
    if (next_recent < recent_texts.size()) {
      const RecentText& r = recent_texts[next_recent];
      if (r.key.size == px && r.key.wrap == wrap && r.key.ink == ink && r.key.text == s && r.key.font == font_file) {
        ++next_recent;
        return r.found;
      }
    }
    TextTexture* entry = px > kLargestCachedFont ? nullptr : cached_text(font_file, px, s, wrap, ink);
    if (entry == nullptr)
      return px > kLargestCachedFont || texts.size() >= kTextCap ? transient_text(font_file, px, s, wrap, ink)
                                                                 : TextTexture{};
    if (next_recent == recent_texts.size()) recent_texts.emplace_back();
    RecentText& r = recent_texts[next_recent++];
    r.key = wanted;
    r.found = *entry;
    r.entry = entry;
    return *entry;
  }

  TextTexture* cached_text(const std::string& font_file, int px, const std::string& s, int wrap, Color ink) {
    wanted.font = font_file;
    wanted.size = px;
    wanted.wrap = wrap;
    wanted.ink = ink;
    wanted.text = s;
    if (auto it = texts.find(wanted); it != texts.end()) {
      it->second.used = frame;
      return &it->second;
    }
    if (texts.size() >= kTextCap) return nullptr;
    TTF_Font* f = font(font_file, px);
    if (f == nullptr) return nullptr;
    TextTexture t = make_text(f, s, wrap, ink);
    if (t.texture == nullptr) return nullptr;
    return &texts.emplace(wanted, t).first->second;
  }

  TextTexture make_text(TTF_Font* f, const std::string& s, int wrap, Color ink) const {
    const SDL_Color k = sdl(ink);
    SDL_Surface* glyphs = wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), k, static_cast<Uint32>(wrap))
                                   : TTF_RenderUTF8_Blended(f, s.c_str(), k);
    if (glyphs == nullptr) return {};
    TextTexture t;
    t.texture = SDL_CreateTextureFromSurface(renderer, glyphs);
    t.w = glyphs->w;
    t.h = glyphs->h;
    t.used = frame;
    SDL_FreeSurface(glyphs);
    if (t.texture != nullptr) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    return t;
  }

  // A text past the cache's cap or in a font size larger than those kept:
  // made for this draw alone, the same pixels, only slower.
  TextTexture transient_text(const std::string& font_file, int px, const std::string& s, int wrap, Color ink) {
    if (px > kLargestCachedFont && !said_font_range) {
      said_font_range = true;
      diagnostics->report("a text of " + std::to_string(px) + " pixels is larger than the " +
                          std::to_string(kLargestCachedFont) +
                          " kept: such texts are made again at every draw; use a smaller font size");
    } else if (px <= kLargestCachedFont && !said_text_cap) {
      said_text_cap = true;
      diagnostics->report("more than " + std::to_string(kTextCap) +
                          " different texts on the screen at once: texts past that are made again at every draw");
    }
    TTF_Font* f = px > kLargestCachedFont ? open_font(font_file, px) : font(font_file, px);
    if (f == nullptr) return {};
    TextTexture t = make_text(f, s, wrap, ink);
    t.transient = true;
    if (px > kLargestCachedFont) TTF_CloseFont(f);
    return t;
  }

  Vec2 measure(const std::string& font_file, int px, std::string_view s) {
    const bool kept = px <= kLargestCachedFont;
    TTF_Font* f = kept ? font(font_file, px) : open_font(font_file, px);
    int w = 0, h = 0;
    if (f != nullptr) TTF_SizeUTF8(f, std::string(s).c_str(), &w, &h);
    if (!kept && f != nullptr) TTF_CloseFont(f);
    return {static_cast<float>(w), static_cast<float>(h)};
  }

  void forget_old_texts() {
    recent_texts.resize(next_recent);
    next_recent = 0;
    if (frame % kTextKeepFrames != 0) return;
    for (const RecentText& r : recent_texts) r.entry->used = frame;  // transient texts are never recent
    for (auto it = texts.begin(); it != texts.end();) {
      if (frame - it->second.used > kTextKeepFrames) {
        SDL_DestroyTexture(it->second.texture);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }

  static bool every_pixel_opaque(const SDL_Surface* rgba) {
    for (int y = 0; y < rgba->h; ++y) {
      const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x)
        if (row[4 * x + 3] != 255) return false;
    }
    return true;
  }

  const PictureTexture& picture(const std::string& file) {
    auto& kept = reference_drawing ? pictures_as_read : pictures;
    if (auto it = kept.find(file); it != kept.end()) return it->second;
    const auto path = picture_path(file);
    std::string error;
    PictureTexture p;
    if (SDL_Surface* image = read_picture(file, error)) {
      p.opaque = every_pixel_opaque(image);
      SDL_Surface* converted = reference_drawing ? nullptr : in_target_format(image, p.opaque, path);
      p.texture = SDL_CreateTextureFromSurface(renderer, converted != nullptr ? converted : image);
      if (p.texture == nullptr) error = SDL_GetError();
      if (converted != nullptr) SDL_FreeSurface(converted);
      SDL_FreeSurface(image);
    }
    if (p.texture == nullptr)
      diagnostics->report("cannot read the picture '" + path.string() + "' (" + error + "); it is drawn as its colour");
    return kept[file] = p;
  }

  // The picture in the frame's format (with an alpha channel in the same
  // byte order when it has see-through pixels); nullptr to keep it as read.
  SDL_Surface* in_target_format(SDL_Surface* image, bool opaque, const std::filesystem::path& path) const {
    if (target_format == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
    Uint32 format = target_format;
    if (!opaque) {
      if (target_format == SDL_PIXELFORMAT_RGB888 || target_format == SDL_PIXELFORMAT_ARGB8888)
        format = SDL_PIXELFORMAT_ARGB8888;
      else if (target_format == SDL_PIXELFORMAT_BGR888 || target_format == SDL_PIXELFORMAT_ABGR8888)
        format = SDL_PIXELFORMAT_ABGR8888;
      else
        format = SDL_PIXELFORMAT_UNKNOWN;
    }
    if (format == image->format->format) return nullptr;
    SDL_Surface* converted = format == SDL_PIXELFORMAT_UNKNOWN ? nullptr : SDL_ConvertSurfaceFormat(image, format, 0);
    if (converted == nullptr && !said_picture_format) {
      said_picture_format = true;
      diagnostics->report("the picture '" + path.string() + "' cannot be converted to the window's pixel format (" +
                          SDL_GetPixelFormatName(target_format) + "); it is drawn as read, more slowly");
    }
    return converted;
  }

  // A picture with no see-through pixel, drawn at full alpha, skips the blend.
  SDL_Texture* blended_as_needed(const PictureTexture& p, Color tint) const {
    const bool blend = reference_drawing || !p.opaque || tint.a < 255;
    SDL_SetTextureBlendMode(p.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return p.texture;
  }

  // --- Primitives -----------------------------------------------------------
  void set_colour(Color c) { SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a); }

  RecordedCall* record(RecordedCall::Kind kind, const ScreenRect& rect = {}, Color color = {}) {
    if (recording == nullptr) return nullptr;
    RecordedCall& call = recording->emplace_back();
    call.kind = kind;
    call.rect = rect;
    call.color = color;
    return &call;
  }

  void clear(Color c) {
    set_colour(c);
    SDL_RenderClear(renderer);
    record(RecordedCall::Kind::Clear, {}, c);
  }

  void clip(const SDL_Rect* r) {
    SDL_RenderSetClipRect(renderer, r);
    record(RecordedCall::Kind::Clip, r ? ScreenRect{static_cast<float>(r->x), static_cast<float>(r->y),
                                                    static_cast<float>(r->w), static_cast<float>(r->h)}
                                       : ScreenRect{});
  }

  static void record_vertices(RecordedCall* call, const SDL_Vertex* v, std::size_t n) {
    if (call == nullptr) return;
    for (std::size_t i = 0; i < n; ++i)
      call->vertices.push_back({{v[i].position.x, v[i].position.y},
                                {v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a},
                                {v[i].tex_coord.x, v[i].tex_coord.y}});
  }

  void use_blending(bool blend) {
    const SDL_BlendMode mode = blend || reference_drawing ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    if (mode == draw_blend) return;
    SDL_SetRenderDrawBlendMode(renderer, mode);
    draw_blend = mode;
  }

  void fill(const ScreenRect& r, Color c) {
    if (c.a == 0) return;
    flush();
    use_blending(c.a < 255);
    set_colour(c);
    const SDL_FRect f = frect(r);
    SDL_RenderFillRectF(renderer, &f);
    record(RecordedCall::Kind::Fill, r, c);
  }

  void outline(const ScreenRect& r, Color c, float t) {
    if (c.a == 0 || t <= 0) return;
    fill({r.x, r.y, r.w, t}, c);
    fill({r.x, r.y + r.h - t, r.w, t}, c);
    fill({r.x, r.y + t, t, r.h - 2 * t}, c);
    fill({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
  }

  void triangle(Vec2 a, Vec2 b, Vec2 c, Color colour) {
    const bool translucent = colour.a < 255;
    if (translucent != batch_blends) {
      flush();
      batch_blends = translucent;
    }
    const SDL_Color k = sdl(colour);
    batch.push_back({{a.x, a.y}, k, {0, 0}});
    batch.push_back({{b.x, b.y}, k, {0, 0}});
    batch.push_back({{c.x, c.y}, k, {0, 0}});
  }

  void segment(Vec2 a, Vec2 b, float width, Color colour) {
    const Vec2 d = b - a;
    const float len = d.length();
    if (len <= 0 || width <= 0) return;
    const Vec2 n = Vec2{-d.y / len, d.x / len} * (width / 2);
    triangle(a + n, b + n, b - n, colour);
    triangle(a + n, b - n, a - n, colour);
  }

  void flush() {
    if (batch.empty()) return;
    use_blending(batch_blends);
    SDL_RenderGeometry(renderer, nullptr, batch.data(), static_cast<int>(batch.size()), nullptr, 0);
    record_vertices(record(RecordedCall::Kind::Triangles), batch.data(), batch.size());
    batch.clear();
  }

  void draw_text(const ScreenRect& box, const std::string& s, Color c, float size_px, TextAlign align,
                 const std::string& font_file, bool wrap) {
    if (s.empty() || c.a == 0) return;
    const int px = std::max(4, static_cast<int>(std::lround(size_px)));
    const int box_w = static_cast<int>(box.w);
    // One line when it fits; wrapped to the box when it does not or has line breaks.
    int wrap_width = 0;
    // Made in its colour: a tinted copy costs several times a plain one.
    // The reference drawing tints white glyphs, as texts were once drawn.
    const Color ink = reference_drawing ? kWhite : Color{c.r, c.g, c.b, 255};
    TextTexture t = text(font_file, px, s, 0, ink);
    if (t.texture != nullptr && wrap && box_w > 0 && (t.w > box_w || s.find('\n') != std::string::npos)) {
      if (t.transient) SDL_DestroyTexture(t.texture);
      t = text(font_file, px, s, wrap_width = box_w, ink);
    }
    if (t.texture == nullptr) return;
    flush();
    float x = box.x + (box.w - static_cast<float>(t.w)) / 2;
    if (align == TextAlign::Left) x = box.x;
    if (align == TextAlign::Right) x = box.x + box.w - static_cast<float>(t.w);
    const SDL_FRect dst{x, box.y + (box.h - static_cast<float>(t.h)) / 2, static_cast<float>(t.w),
                        static_cast<float>(t.h)};
    if (reference_drawing) SDL_SetTextureColorMod(t.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t.texture, c.a);
    SDL_RenderCopyF(renderer, t.texture, nullptr, &dst);
    if (t.transient) SDL_DestroyTexture(t.texture);
    if (RecordedCall* call = record(RecordedCall::Kind::Text, {dst.x, dst.y, dst.w, dst.h}, c)) {
      call->text = s;
      call->font = font_file;
      call->text_px = px;
      call->wrap = wrap_width;
    }
  }

  void draw_picture(const DrawCommand& c) {
    const ScreenRect& r = c.rect;
    const PictureTexture* image = c.text.empty() ? nullptr : &picture(c.text);
    if (image != nullptr && image->texture != nullptr) {
      flush();
      const SDL_FRect dst = frect(r);
      // SDL turns clockwise on the screen, as the command does.
      const SDL_FPoint pivot{r.w * c.pivot.x, r.h * c.pivot.y};
      SDL_SetTextureColorMod(image->texture, c.color.r, c.color.g, c.color.b);
      SDL_SetTextureAlphaMod(image->texture, c.color.a);
      SDL_RenderCopyExF(renderer, blended_as_needed(*image, c.color), nullptr, &dst, c.rotation, &pivot, SDL_FLIP_NONE);
      if (RecordedCall* call = record(RecordedCall::Kind::Picture, r, c.color)) {
        call->text = c.text;
        call->rotation = c.rotation;
        call->pivot = {pivot.x, pivot.y};
      }
    } else if (c.rotation != 0.0f) {
      const Vec2 at{r.x + r.w * c.pivot.x, r.y + r.h * c.pivot.y};
      auto corner = [&](float x, float y) { return at + rotated(Vec2{x, y} - at, c.rotation); };
      const Vec2 a = corner(r.x, r.y), b = corner(r.x + r.w, r.y), d = corner(r.x + r.w, r.y + r.h),
                 e = corner(r.x, r.y + r.h);
      triangle(a, b, d, c.color);
      triangle(a, d, e, c.color);
    } else {
      fill(r, c.color);
    }
  }

  // An emitter's particles as squares round their screen points, in one
  // batch: translucent, so one that fades breaks no batch.
  template <class ToScreen>
  void particles(const ParticleEmitter& e, ToScreen to_screen, float pixels_per_unit) {
    if (e.particles().empty()) return;
    const PictureTexture* image = e.picture.empty() ? nullptr : &picture(e.picture);
    if (image == nullptr || image->texture == nullptr) {
      if (!batch_blends) flush();
      batch_blends = true;
      for (const ParticleEmitter::Particle& p : e.particles()) {
        const Vec2 c = to_screen(p.at);
        const float h = e.size_of(p) * pixels_per_unit / 2;
        const SDL_Color k = sdl(e.color_of(p));
        // A streak reaches back along the way it came; too short a one is a square.
        const Vec2 back = e.stretch > 0 ? to_screen(p.at - p.velocity * e.stretch) - c : Vec2{};
        const float reach = back.length();
        if (reach > h) {
          const Vec2 across = Vec2{-back.y, back.x} * (h / reach);
          const Vec2 tail = c + back;
          const SDL_Vertex a{{c.x + across.x, c.y + across.y}, k, {0, 0}},
              b{{c.x - across.x, c.y - across.y}, k, {0, 0}}, d{{tail.x - across.x, tail.y - across.y}, k, {0, 0}},
              f{{tail.x + across.x, tail.y + across.y}, k, {0, 0}};
          batch.insert(batch.end(), {a, b, d, a, d, f});
          continue;
        }
        const SDL_Vertex a{{c.x - h, c.y - h}, k, {0, 0}}, b{{c.x + h, c.y - h}, k, {0, 0}},
            d{{c.x + h, c.y + h}, k, {0, 0}}, f{{c.x - h, c.y + h}, k, {0, 0}};
        batch.insert(batch.end(), {a, b, d, a, d, f});
      }
      return;
    }
    flush();
    quads.clear();
    quad_indices.clear();
    for (const ParticleEmitter::Particle& p : e.particles()) {
      const Vec2 c = to_screen(p.at);
      const float h = e.size_of(p) * pixels_per_unit / 2;
      const SDL_Color k = sdl(e.color_of(p));
      const int first = static_cast<int>(quads.size());
      quads.insert(quads.end(), {{{c.x - h, c.y - h}, k, {0, 0}},
                                 {{c.x + h, c.y - h}, k, {1, 0}},
                                 {{c.x + h, c.y + h}, k, {1, 1}},
                                 {{c.x - h, c.y + h}, k, {0, 1}}});
      for (int i : {0, 1, 2, 0, 2, 3}) quad_indices.push_back(first + i);
      // Recorded one picture a particle: the same pixels as the one batch.
      if (RecordedCall* call = record(RecordedCall::Kind::Picture, {}, e.color_of(p))) {
        record_vertices(call, quads.data() + first, 4);
        call->text = e.picture;
      }
    }
    SDL_SetTextureBlendMode(image->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(image->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(image->texture, 255);
    SDL_RenderGeometry(renderer, image->texture, quads.data(), static_cast<int>(quads.size()), quad_indices.data(),
                       static_cast<int>(quad_indices.size()));
  }

  // The tiles of a layer the viewport shows, in one batch of its atlas's
  // 1x or 2x picture, as its sprites would draw them.
  template <class ToScreen>
  void tiles(const TileLayer& t, const ScreenRect& viewport, ToScreen screen) {
    const Vec2 origin = screen({0, 0});
    const TileLayer::Range range = t.range_in_view(origin, screen({1, 0}) - origin, screen({0, 1}) - origin, viewport);
    if (range.empty() || t.picture.empty()) return;
    const float size = t.tile_size();
    const std::string& file = picture_for(t, (screen({size, 0}) - origin).length());
    const PictureTexture& image = picture(file);
    if (image.texture == nullptr) return;
    // Each grid corner once: the tiles that share it meet there exactly.
    const int across = range.column1 - range.column0 + 1;
    tile_corners.clear();
    // In an upright view SDL copies each tile to a rectangle of whole pixels, rounding its x and width
    // apart: corners on whole pixels make neighbours meet without a one-pixel gap.
    const Vec2 east = screen({1, 0}) - origin;
    const bool upright = east.y == 0.0f || east.x == 0.0f;
    for (int row = range.row0; row <= range.row1; ++row)
      for (int column = range.column0; column <= range.column1; ++column) {
        const Vec2 at = screen({static_cast<float>(column) * size, -static_cast<float>(row) * size});
        tile_corners.push_back(upright ? Vec2{std::round(at.x), std::round(at.y)} : at);
      }
    auto corner = [&](int column, int row) {
      return tile_corners[static_cast<std::size_t>((row - range.row0) * across + column - range.column0)];
    };
    int tw = 0, th = 0;
    SDL_QueryTexture(image.texture, nullptr, nullptr, &tw, &th);
    t.quads(range, corner, {static_cast<float>(tw), static_cast<float>(th)}, picture_quads, tile_scratch);
    if (picture_quads.empty()) return;
    flush();
    quads.clear();
    quad_indices.clear();
    const SDL_Color k = sdl(t.color);
    // Recorded one picture a tile, as the sprites' are: the same pixels as the one batch.
    auto record_picture = [&](std::initializer_list<SDL_Vertex> corners) {
      if (RecordedCall* call = record(RecordedCall::Kind::Picture, {}, t.color)) {
        record_vertices(call, corners.begin(), corners.size());
        call->text = file;
      }
    };
    for (const PictureQuad& q : picture_quads) {
      const int first = static_cast<int>(quads.size());
      SDL_Vertex v[4];
      const int corner0 = first_corner_for_sdl(q);  // from the top left: SDL's fast copy
      for (int i = 0; i < 4; ++i) {
        const int c = (corner0 + i) % 4;
        v[i] = {{q.at[c].x, q.at[c].y}, k, {q.uv[c].x, q.uv[c].y}};
      }
      quads.insert(quads.end(), v, v + 4);
      if (sdl_would_copy_wrongly(q)) {
        // Four triangles round its centre: no two of them make a rectangle.
        const Vec2 at = (q.at[0] + q.at[2]) * 0.5f, uv = (q.uv[0] + q.uv[2]) * 0.5f;
        quads.push_back({{at.x, at.y}, k, {uv.x, uv.y}});
        for (int i : {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}) quad_indices.push_back(first + i);
        record_picture({v[0], v[1], v[2]});
        record_picture({v[0], v[2], v[3]});
      } else {
        for (int i : {0, 1, 2, 0, 2, 3}) quad_indices.push_back(first + i);
        record_picture({v[0], v[1], v[2], v[3]});
      }
    }
    SDL_RenderGeometry(renderer, blended_as_needed(image, t.color), quads.data(), static_cast<int>(quads.size()),
                       quad_indices.data(), static_cast<int>(quad_indices.size()));
  }

  // The UI's and the overlay's commands, in order.
  void run(const std::vector<DrawCommand>& commands) {
    for (const DrawCommand& c : commands) {
      switch (c.kind) {
        case DrawCommand::Kind::FillRect:
          fill(c.rect, c.color);
          break;
        case DrawCommand::Kind::OutlineRect:
          outline(c.rect, c.color, c.thickness);
          break;
        case DrawCommand::Kind::Text:
          draw_text(c.rect, c.text, c.color, c.text_size, c.align, c.font, c.wrap);
          break;
        case DrawCommand::Kind::Picture:
          draw_picture(c);
          break;
      }
    }
  }
};

// --- Creation -----------------------------------------------------------------

Renderer::Renderer(Engine& engine, std::shared_ptr<Impl> impl) : engine_(&engine), impl_(std::move(impl)) {
  impl_->diagnostics = &engine.diagnostics();
  if (TTF_Init() != 0) throw RenderError(std::string("cannot start the text renderer: ") + TTF_GetError());
  impl_->ttf_started = true;
  const auto font = asset_file("fonts", kGameFont);
  if (impl_->font({}, 16) == nullptr)
    throw RenderError("the game's font '" + font.string() + "' cannot be opened (" + TTF_GetError() +
                      "); it ships in assets/fonts: restore it from the source tree");
  const Vec2 size = impl_->size();
  set_ui_screen_size(size);
  Overlay& overlay = Overlay::of(engine);
  overlay.set_screen_size(size);
  // The overlay may outlive this renderer: it measures only while the renderer lives.
  auto measure = [impl = std::weak_ptr<Impl>(impl_)](std::string_view text, float size_px, std::string_view font) {
    const auto live = impl.lock();
    if (!live) return DrawList{}.measure_text(text, size_px);
    return live->measure(std::string(font), std::max(4, static_cast<int>(std::lround(size_px))), text);
  };
  overlay.set_text_measure(measure);
  impl_->ui_commands.set_text_measure(measure);
}

Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::headless(Engine& engine, int width, int height) {
  auto impl = std::make_shared<Impl>();
  impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (impl->surface == nullptr) throw RenderError(std::string("cannot make the off-screen frame: ") + SDL_GetError());
  impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
  impl->target_format = impl->surface->format->format;
  if (impl->renderer == nullptr)
    throw RenderError(std::string("cannot start the software renderer: ") + SDL_GetError());
  return std::unique_ptr<Renderer>(new Renderer(engine, std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::windowed(Engine& engine, Window& window, bool vsync, bool gpu) {
  auto impl = std::make_shared<Impl>();
  impl->window = native_window(window);
  const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  if (gpu) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | sync);
  if (impl->renderer == nullptr && frames_go_to_canvas()) {
    impl->canvas_frame = true;
    impl->fit_canvas_frame();
  }
  if (impl->renderer == nullptr) {
    // The window's own framebuffer: no graphics library is loaded for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (impl->renderer != nullptr) impl->target_format = SDL_GetWindowPixelFormat(impl->window);
  }
  if (impl->renderer == nullptr) throw RenderError(std::string("cannot draw into the window: ") + SDL_GetError());
  SDL_AddEventWatch(Impl::on_window_event, impl.get());
  impl->watching_window = true;
  return std::unique_ptr<Renderer>(new Renderer(engine, std::move(impl)));
}

void Renderer::set_reference_drawing(bool on) { impl_->reference_drawing = on; }

void Renderer::draw_in_window_format() {
  Impl& d = *impl_;
  if (d.surface == nullptr || d.surface->format->format == SDL_PIXELFORMAT_RGB888) return;
  d.draw_into(SDL_CreateRGBSurfaceWithFormat(0, d.surface->w, d.surface->h, 32, SDL_PIXELFORMAT_RGB888));
}

bool Renderer::window_output() const { return impl_->window != nullptr; }

Vec2 Renderer::output_size() const { return impl_->size(); }

// --- Frames -----------------------------------------------------------------

void Renderer::render(Engine&) {
  if (!window_output()) return;
  // Nobody sees a hidden or minimised window: nothing is drawn for it.
  if ((SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0) return;
  if (impl_->canvas_frame) impl_->fit_canvas_frame();
  prepare();
  // The screen still shows the last frame: nothing to draw or present.
  if (impl_->key.same_as_last() && !impl_->reference_drawing) {
    ++impl_->frames_kept;
    return;
  }
  paint();
  SDL_RenderPresent(impl_->renderer);
  if (impl_->canvas_frame) put_frame_on_canvas(*impl_->surface);
}

void Renderer::draw() {
  prepare();
  paint();
}

long long Renderer::frames_kept() const { return impl_->frames_kept; }

void Renderer::prepare() {
  Impl& d = *impl_;
  const Vec2 size = d.size();
  set_ui_screen_size(size);
  Overlay::of(*engine_).set_screen_size(size);
  find_drawables();
  d.cameras = cameras_to_draw(d.drawables.cameras);
  if (!d.cameras.empty()) d.drawables.shapes.place();
  DrawList& list = d.ui_commands;
  list.clear();
  for (const UiElement* w : visible_widgets(*engine_)) w->draw(list);
  d.overlay_commands = &Overlay::of(*engine_).collect();

  FrameKey& key = d.key;
  key.begin();
  key.add(size);
  for (const Camera* cam : d.cameras) {
    const CameraView view = cam->view();
    key.add(cam->viewport_rect());
    key.add(cam->background);
    key.add(view.eye);
    key.add(view.turn.cos);
    key.add(view.turn.sin);
    key.add(view.pixels_per_metre);
    key.add(view.centre);
    key.add(view.mirrored);
    key.add(static_cast<std::uint32_t>(cam->layers.size()));
    for (int layer : cam->layers) key.add(layer);
  }
  if (!d.cameras.empty()) d.drawables.shapes.write_key(key);
  for (const auto* emitters : {&d.drawables.world_particles, &d.drawables.screen_particles})
    for (const ParticleEmitter* e : *emitters) {
      key.add(static_cast<std::uint32_t>(e->particles().size()));
      for (const ParticleEmitter::Particle& p : e->particles()) {
        key.add(p.at);
        key.add(p.age);
      }
    }
  key.add(list.commands());
  key.add(*d.overlay_commands);
}

void Renderer::paint() {
  Impl& d = *impl_;
  ++d.frame;
  ++frames_drawn_;
  d.clip(nullptr);
  const auto& cameras = d.cameras;
  // Under a full-screen camera's opaque background a clear would never show.
  if (d.reference_drawing || cameras.empty() || !cameras.front()->full_screen() || cameras.front()->background.a < 255)
    d.clear(kNoCameraBackground);
  draw_world(cameras);
  d.run(d.ui_commands.commands());
  const float scale = ui_scale();
  for (const ParticleEmitter* e : d.drawables.screen_particles)
    d.particles(
        *e, [scale](Vec2 p) { return p * scale; }, scale);
  d.run(*d.overlay_commands);
  d.flush();
  d.forget_old_texts();
}

std::vector<RecordedCall> Renderer::record_frame() {
  std::vector<RecordedCall> calls;
  impl_->recording = &calls;
  draw();
  impl_->recording = nullptr;
  return calls;
}

void Renderer::save_screenshot(const std::filesystem::path& file) {
  draw();
  SDL_Surface* frame = impl_->surface;
  SDL_Surface* read_back = nullptr;
  if (frame == nullptr) {
    const Vec2 size = impl_->size();
    read_back = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.x), static_cast<int>(size.y), 32,
                                               SDL_PIXELFORMAT_ARGB8888);
    if (read_back == nullptr || SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                     read_back->pixels, read_back->pitch) != 0) {
      if (read_back != nullptr) SDL_FreeSurface(read_back);
      throw RenderError("cannot read the window's frame for '" + file.string() + "': " + SDL_GetError());
    }
    frame = read_back;
  }
  std::string error;
  const bool saved = write_png(frame, file, error);
  if (read_back != nullptr) SDL_FreeSurface(read_back);
  if (!saved)
    throw RenderError("cannot write the screenshot '" + file.string() + "' (" + error +
                      "); check that its folder exists and is writable");
}

// --- The world ----------------------------------------------------------------

void Renderer::find_drawables() {
  Drawables& found = impl_->drawables;
  if (found.made && found.version == engine_->structure_version()) return;
  found = {};
  found.made = true;
  found.version = engine_->structure_version();
  std::vector<const Shape*> shapes;
  auto visit = [&](Object& o) {
    if (!o.active_in_hierarchy()) return;
    for (const auto& c : o.components()) {
      if (!c->enabled()) continue;
      if (auto* cam = dynamic_cast<Camera*>(c.get())) found.cameras.push_back(cam);
      if (auto* shape = dynamic_cast<const Shape*>(c.get())) shapes.push_back(shape);
      if (auto* e = dynamic_cast<const ParticleEmitter*>(c.get()))
        (e->screen ? found.screen_particles : found.world_particles).push_back(e);
    }
  };
  if (engine_->has_active_scene()) engine_->active_scene().for_each_object(visit);
  engine_->kept_scene().for_each_object(visit);
  std::stable_sort(shapes.begin(), shapes.end(), [](const Shape* a, const Shape* b) { return a->layer < b->layer; });
  found.shapes.set_shapes(shapes);
}

void Renderer::draw_world(const std::vector<Camera*>& cameras) {
  if (cameras.empty()) return;
  Impl& d = *impl_;
  // Where each shape stands this frame, worked out once for all cameras, in layer order.
  const ShapePlacement& placement = d.drawables.shapes;
  const auto& shapes = d.drawables.shapes.placed();
  std::vector<Vec2>& outline = d.corners;
  for (const Camera* cam : cameras) {
    d.flush();
    const ScreenRect vp = cam->viewport_rect();
    const SDL_Rect clip{static_cast<int>(vp.x), static_cast<int>(vp.y), static_cast<int>(std::ceil(vp.w)),
                        static_cast<int>(std::ceil(vp.h))};
    d.clip(&clip);
    d.fill(vp, cam->background);
    const CameraView view = cam->view();
    const float ppm = view.pixels_per_metre;
    const Vec2 vp_centre = vp.centre();
    const float vp_reach = Vec2{vp.w / 2, vp.h / 2}.length();
    for (const ShapePlacement::Placed& placed : shapes) {
      if (!cam->draws_layer(placed.layer)) continue;
      if ((view.to_screen(placed.centre) - vp_centre).length() > vp_reach + placed.reach * ppm) continue;
      const Shape& s = *placed.shape;
      const float grow = placed.grow;
      auto screen = [&](Vec2 local) { return view.to_screen(placement.to_world(placed, local)); };
      outline.clear();
      switch (s.kind) {
        case Shape::Kind::Rectangle: {
          const float hw = s.size.x / 2, hh = s.size.y / 2;
          outline = {screen({-hw, -hh}), screen({hw, -hh}), screen({hw, hh}), screen({-hw, hh})};
          const std::string& file = picture_for(s, (outline[1] - outline[0]).length());
          const Impl::PictureTexture* picture = file.empty() ? nullptr : &d.picture(file);
          if (picture != nullptr && picture->texture != nullptr) {
            d.flush();
            const SDL_Color k = sdl(s.color);
            int tw = 0, th = 0;
            SDL_QueryTexture(picture->texture, nullptr, nullptr, &tw, &th);
            split_picture_quad({outline[0], outline[1], outline[2], outline[3]}, s.picture_area,
                               {static_cast<float>(tw), static_cast<float>(th)}, d.picture_quads);
            SDL_Texture* texture = d.blended_as_needed(*picture, s.color);
            for (const PictureQuad& q : d.picture_quads) {
              SDL_Vertex v[4];
              const int first = first_corner_for_sdl(q);
              for (int i = 0; i < 4; ++i) {
                const int c = (first + i) % 4;
                v[i] = {{q.at[c].x, q.at[c].y}, k, {q.uv[c].x, q.uv[c].y}};
              }
              if (sdl_would_copy_wrongly(q)) {
                const SDL_Vertex halves[2][3] = {{v[0], v[1], v[2]}, {v[0], v[2], v[3]}};
                for (const auto& half : halves) {
                  SDL_RenderGeometry(d.renderer, texture, half, 3, nullptr, 0);
                  if (RecordedCall* call = d.record(RecordedCall::Kind::Picture, {}, s.color)) {
                    Impl::record_vertices(call, half, 3);
                    call->text = file;
                  }
                }
                continue;
              }
              const int indices[6] = {0, 1, 2, 0, 2, 3};
              SDL_RenderGeometry(d.renderer, texture, v, 4, indices, 6);
              if (RecordedCall* call = d.record(RecordedCall::Kind::Picture, {}, s.color)) {
                Impl::record_vertices(call, v, 4);
                call->text = file;
              }
            }
          } else if (s.color.a > 0) {
            // Unturned rectangles are plain fills, far cheaper than triangles in software.
            const float x0 = std::min(outline[0].x, outline[2].x), y0 = std::min(outline[0].y, outline[2].y);
            if (std::abs(outline[0].y - outline[1].y) < 0.01f && std::abs(outline[1].x - outline[2].x) < 0.01f) {
              d.fill({x0, y0, std::abs(outline[2].x - outline[0].x), std::abs(outline[2].y - outline[0].y)}, s.color);
            } else {
              d.triangle(outline[0], outline[1], outline[2], s.color);
              d.triangle(outline[0], outline[2], outline[3], s.color);
            }
          }
          break;
        }
        case Shape::Kind::Circle: {
          const int n = std::clamp(static_cast<int>(s.radius * grow * ppm / 2), 12, 48);
          for (int i = 0; i < n; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
            outline.push_back(screen({s.radius * std::cos(a), s.radius * std::sin(a)}));
          }
          if (s.color.a > 0) {
            const Vec2 c = screen({0, 0});
            for (int i = 0; i < n; ++i)
              d.triangle(c, outline[static_cast<std::size_t>(i)], outline[static_cast<std::size_t>((i + 1) % n)],
                         s.color);
          }
          break;
        }
        case Shape::Kind::Polygon: {
          for (Vec2 p : s.points) outline.push_back(screen(p));
          const auto& tri = s.triangles();
          if (s.color.a > 0)
            for (std::size_t i = 0; i + 2 < tri.size(); i += 3)
              d.triangle(outline[static_cast<std::size_t>(tri[i])], outline[static_cast<std::size_t>(tri[i + 1])],
                         outline[static_cast<std::size_t>(tri[i + 2])], s.color);
          break;
        }
        case Shape::Kind::Tiles:
          d.tiles(static_cast<const TileLayer&>(s), vp, screen);
          continue;
        case Shape::Kind::Line: {
          const float w = s.width * grow * ppm;
          for (std::size_t i = 0; i + 1 < s.points.size(); ++i)
            d.segment(screen(s.points[i]), screen(s.points[i + 1]), std::max(1.0f, w), s.color);
          continue;  // a line has no outline
        }
      }
      if (s.outline.a > 0 && s.outline_width > 0 && outline.size() >= 2)
        for (std::size_t i = 0; i < outline.size(); ++i)
          d.segment(outline[i], outline[(i + 1) % outline.size()], s.outline_width, s.outline);
    }
    for (const ParticleEmitter* e : d.drawables.world_particles)
      if (cam->draws_layer(e->layer))
        d.particles(
            *e, [&view](Vec2 p) { return view.to_screen(p); }, ppm);
  }
  d.flush();
  d.clip(nullptr);
}

}  // namespace engine
