#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/core/diagnostics.h"
#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/platform/assets.h"
#include "engine/render/camera.h"
#include "engine/render/canvas_frame.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_blends.h"
#include "engine/render/frame_key.h"
#include "engine/render/kept_copies.h"
#include "engine/render/native_window.h"
#include "engine/render/overlay.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/picture_copies.h"
#include "engine/render/picture_levels.h"
#include "engine/render/picture_quad.h"
#include "engine/render/picture_slices.h"
#include "engine/render/png_file.h"
#include "engine/render/shape.h"
#include "engine/render/shape_placement.h"
#include "engine/render/tile_layer.h"
#include "engine/render/window.h"
#include "engine/render/world_tiles.h"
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

// The still world's squares kept for all cameras together, at most.
constexpr std::size_t kWorldTilesCap = 48u << 20;
constexpr float kTurnStepDegrees = KeptCopies::kTurnStepDegrees;
// Areas of moving shapes over the still world drawn one by one, at most; past
// it they are drawn over the whole view.
constexpr std::size_t kMostMovingAreas = 16;

// Where world points land on the target's pixels. An unturned view lays
// the world on one grid of world pixels (metres times pixels a metre, y
// down) with the camera's origin on a whole one of them, so a point lands
// on the same pixel of the world wherever the camera is: a square of the
// world drawn once shows exactly what drawing it on the screen shows.
// Points are worked out in the grid (to_pixels) and snapped to whole pixels
// last (snap); SDL's software renderer would cut them toward zero itself.
struct PixelGrid {
  CameraView view;
  bool world_aligned = false;
  Vec2 origin;  // whole pixels of the grid at the target's top left

  static PixelGrid of(const CameraView& view) {
    PixelGrid g;
    g.view = view;
    g.world_aligned = view.turn.cos == 1.0f && view.turn.sin == 0.0f;
    if (g.world_aligned) {
      const Vec2 eye = g.to_pixels(view.eye);
      g.origin = {std::round(eye.x - view.centre.x), std::round(eye.y - view.centre.y)};
    }
    return g;
  }
  Vec2 to_pixels(Vec2 world) const {
    if (!world_aligned) return view.to_screen(world);
    const float x = world.x * view.pixels_per_metre;
    return {view.mirrored ? -x : x, -world.y * view.pixels_per_metre};
  }
  Vec2 snap(Vec2 p) const { return {std::floor(p.x) - origin.x, std::floor(p.y) - origin.y}; }
  Vec2 to_screen(Vec2 world) const { return snap(to_pixels(world)); }
};

// A shape's picture at the level nearest at or above the scale it is drawn at:
// twice as large when it covers that many pixels across, half the size (a
// box-filtered copy) far out, where the picture itself would alias.
const std::string& picture_for(const Shape& s, float pixels_across) {
  if (!s.picture_2x.empty() && wants_double_size(pixels_across, s.picture_px)) return s.picture_2x;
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
  // The browser's frame in two sets of pixels: the page copies one out while
  // the next frame is drawn into the other.
  std::array<std::vector<Uint32>, 2> canvas_pixels;
  int canvas_drawn = 0;         // which of them the surface draws into
  bool canvas_waiting = false;  // the surface's frame is not on the canvas yet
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
    // Its glyphs' pixels (ARGB8888), as the texture holds them, for our own
    // blend into the frame; nullptr when not kept.
    SDL_Surface* pixels = nullptr;
    void let_go() const {
      SDL_DestroyTexture(texture);
      if (pixels != nullptr) SDL_FreeSurface(pixels);
    }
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
    int w = 0, h = 0;
  };
  // Pictures in the pixel format of the frame they are drawn into, converted
  // once when read: a copy in another byte order costs several times a plain
  // one. The reference drawing keeps them as read.
  std::map<std::string, PictureTexture> pictures, pictures_as_read;
  // A screen picture's file at twice the size by its 1x file ("" for none).
  std::map<std::string, std::string> double_size_files;
  // Copies of pictures kept scaled, tinted or turned, the world's and the
  // screen's, under one cap.
  KeptCopies kept_copies;
  // Screen pictures drawn tinted, turned or scaled, kept as drawn, and the
  // pixels of those their copies are made from, as their textures hold them.
  PictureCopies picture_copies{kept_copies};
  std::map<std::string, SDL_Surface*> picture_pixels;
  PictureCopies::Source pixels_of = [this](const std::string& file) { return picture_surface(file); };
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
  std::vector<PictureQuad> slice_quads;    // one slice's
  std::vector<PictureSlice> slices;        // a sliced picture's rectangles
  std::vector<PictureQuad> tile_scratch;   // one tile's quads, kept for their storage
  std::vector<Vec2> tile_corners;          // a tile layer's grid on the screen, kept for its storage
  bool batch_blends = false;               // some triangle of the batch is translucent
  // SDL's draw blend mode as last set. Fully opaque fills and triangles go
  // without blending: the same pixels, without the per-pixel blend.
  SDL_BlendMode draw_blend = SDL_BLENDMODE_INVALID;
  bool reference_drawing = false;                  // see set_reference_drawing
  bool blends_by_sdl = false;                      // see set_blends_by_sdl
  std::vector<RecordedCall>* recording = nullptr;  // set while a frame is recorded
  long long frame = 0;
  // Each camera's squares of the still world (see WorldTiles), with the key
  // of what they were drawn from: the camera's zoom, background and layers,
  // and where each still shape stands and how it looks.
  //
  // The still shapes under all the others (the prefix) and those drawn after
  // a moving one (roofs and trees over the buses) are drawn into `tiles`
  // together; where a moving shape may show, `under` (the prefix alone) is
  // shown instead and everything after the prefix is drawn over it there.
  // Without still shapes after the prefix, `tiles` holds the prefix.
  struct StillCache {
    WorldTiles tiles{kWorldTilesCap};
    WorldTiles under{kWorldTilesCap};
    FrameKey key;
    std::uint64_t seen = 0;              // the shapes' placement stamp when the key was last written
    std::vector<std::size_t> drawn;      // the still shapes, as indices of the placed shapes
    std::size_t prefix = 0;              // how many of drawn come before the first moving shape
    std::size_t first = 0;               // the placed shape after the prefix
    std::vector<SDL_Rect> moving;        // where the moving shapes may show this frame
    int x = 0, y = 0;                    // the viewport's top left on the target
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the world pixels it shows
    // Milliseconds a frame the camera's shapes take drawn directly and shown
    // from the squares, painting excluded (below 0: not measured yet).
    double direct_ms = -1, squares_ms = -1;
    long long frames = 0;
  };
  std::map<const Camera*, StillCache> still_worlds;
  Renderer::StillWorld still_world_way = Renderer::StillWorld::Measured;
  // A camera's opaque upright fills and the UI's, on whole pixels, each with
  // its place in the drawing order (0: the camera's background, then the
  // placed shapes from 1, the UI after them all): a fill leaves out what a
  // later one covers, which would never show.
  struct Cover {
    std::size_t order;
    SDL_Rect at;
  };
  std::vector<Cover> covers;
  bool cutting = false;
  std::size_t drawing = 0;  // the drawing order of the shape being drawn
  std::vector<SDL_Rect> pieces, cut_pieces;
  bool software = false;  // SDL's software renderer draws: squares are pixel for pixel
  // Opaque kept pixels copied into the software frame by the engine (see
  // FramePixels) rather than by SDL's blit; off for tests comparing the two.
  bool own_square_copies = true;
  bool said_tile_cap = false;
  const Scene* scene = nullptr;  // the active scene the still shapes were seen in

  void forget_textures() {
    still_worlds.clear();
    picture_copies.forget();
    for (auto& [file, pixels] : picture_pixels)
      if (pixels != nullptr) SDL_FreeSurface(pixels);
    picture_pixels.clear();
    kept_copies.forget();
    for (auto& [key, t] : texts) t.let_go();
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
    software = true;
    target_format = target->format->format;
    draw_blend = SDL_BLENDMODE_INVALID;
    key.forget();
  }

  // The browser's frame has the canvas's pixel size, made again when it changes.
  void fit_canvas_frame() {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    w = std::max(1, w);
    h = std::max(1, h);
    if (surface != nullptr && surface->w == w && surface->h == h) return;
    std::array<std::vector<Uint32>, 2> fresh;
    for (auto& pixels : fresh) pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    // The window's own byte order, which SDL's blending has its fast paths for
    // (the page turns it into the canvas's). Should this throw, the old frame
    // stays as it was.
    draw_into(SDL_CreateRGBSurfaceWithFormatFrom(fresh[0].data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888));
    canvas_pixels = std::move(fresh);  // the vectors' storage moves with them
    canvas_drawn = 0;
    canvas_waiting = false;
  }

  // The frame drawn goes to the page; once taken, the next one is drawn into
  // the other pixels (SDL's software renderer reads the surface's pixels at
  // each draw). A frame the page had no room for is offered again next time.
  void hand_to_canvas() {
    canvas_waiting = !put_frame_on_canvas(*surface);
    if (canvas_waiting) return;
    canvas_drawn = 1 - canvas_drawn;
    surface->pixels = canvas_pixels[canvas_drawn].data();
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

  // A window shown again, exposed, resized or moved to another screen, or a
  // graphics card's renderer that lost its pictures, shows nothing kept: the
  // next frame is drawn whatever it shows.
  static int on_window_event(void* self, SDL_Event* e) {
    if (e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET) {
      static_cast<Impl*>(self)->key.forget();
      return 0;
    }
    if (e->type != SDL_WINDOWEVENT) return 0;
    switch (e->window.event) {
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESIZED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        static_cast<Impl*>(self)->key.forget();
        break;
      default:
        break;
    }
    return 0;
  }

  // The surface SDL's software renderer was made for: the headless or
  // browser's frame, or the window's framebuffer (null with the graphics card).
  SDL_Surface* frame_surface() const {
    if (!software) return nullptr;
    return surface != nullptr ? surface : SDL_GetWindowSurface(window);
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
    if (t.texture != nullptr && glyphs->format->format == SDL_PIXELFORMAT_ARGB8888)
      t.pixels = glyphs;
    else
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
        it->second.let_go();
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
      p.w = image->w;
      p.h = image->h;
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

  // A picture's pixels as picture() gave them to its texture.
  SDL_Surface* picture_surface(const std::string& file) {
    if (auto it = picture_pixels.find(file); it != picture_pixels.end()) return it->second;
    std::string error;
    SDL_Surface* image = read_picture(file, error);
    if (image != nullptr)
      if (SDL_Surface* converted = in_target_format(image, every_pixel_opaque(image), picture_path(file))) {
        SDL_FreeSurface(image);
        image = converted;
      }
    return picture_pixels[file] = image;
  }

  // The picture in the frame's format (with an alpha channel in the same
  // byte order when it has see-through pixels); nullptr to keep it as read.
  // The frame's pixel format with an alpha channel in the same byte order
  // (unknown when there is none).
  Uint32 target_format_with_alpha() const {
    if (target_format == SDL_PIXELFORMAT_RGB888 || target_format == SDL_PIXELFORMAT_ARGB8888)
      return SDL_PIXELFORMAT_ARGB8888;
    if (target_format == SDL_PIXELFORMAT_BGR888 || target_format == SDL_PIXELFORMAT_ABGR8888)
      return SDL_PIXELFORMAT_ABGR8888;
    return SDL_PIXELFORMAT_UNKNOWN;
  }

  SDL_Surface* in_target_format(SDL_Surface* image, bool opaque, const std::filesystem::path& path) const {
    if (target_format == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
    const Uint32 format = opaque ? target_format : target_format_with_alpha();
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

  // A picture drawn from these vertices, for the replay.
  void record_picture(const SDL_Vertex* v, std::size_t n, Color color, const std::string& file) {
    if (RecordedCall* call = record(RecordedCall::Kind::Picture, {}, color)) {
      record_vertices(call, v, n);
      call->text = file;
    }
  }

  // A quad's corners for SDL, from its top left corner (SDL's fast copy).
  static std::array<SDL_Vertex, 4> sdl_corners(const PictureQuad& q, SDL_Color k) {
    std::array<SDL_Vertex, 4> v;
    const int first = first_corner_for_sdl(q);
    for (int i = 0; i < 4; ++i) {
      const int c = (first + i) % 4;
      v[i] = {{q.at[c].x, q.at[c].y}, k, {q.uv[c].x, q.uv[c].y}};
    }
    return v;
  }

  // Whether corners from the top left make an upright rectangle, as SDL's
  // software renderer takes one for a copy.
  static bool upright_corners(const std::array<SDL_Vertex, 4>& v) {
    const SDL_FPoint &a = v[0].position, &b = v[2].position;
    const bool upright =
        (v[1].position.y == a.y && v[1].position.x == b.x && v[3].position.x == a.x && v[3].position.y == b.y) ||
        (v[1].position.x == a.x && v[1].position.y == b.y && v[3].position.y == a.y && v[3].position.x == b.x);
    return upright && b.x > a.x && b.y > a.y;
  }

  // Whether SDL's software renderer would copy the quad (its corners from
  // the top left) scaled, with the part of the picture it takes and where.
  bool scaled_copy(SDL_Texture* texture, const std::array<SDL_Vertex, 4>& v, SDL_Rect& part, SDL_Rect& to,
                   Uint32& format) const {
    if (!software || !upright_corners(v)) return false;
    const SDL_Vertex &a = v[0], &b = v[2];
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, &format, nullptr, &tw, &th);
    // The part as SDL takes it from the corners' texture coordinates.
    part.x = static_cast<int>(a.tex_coord.x * static_cast<float>(tw));
    part.y = static_cast<int>(a.tex_coord.y * static_cast<float>(th));
    part.w = static_cast<int>(b.tex_coord.x * static_cast<float>(tw) - static_cast<float>(part.x));
    part.h = static_cast<int>(b.tex_coord.y * static_cast<float>(th) - static_cast<float>(part.y));
    to = {static_cast<int>(a.position.x), static_cast<int>(a.position.y), static_cast<int>(b.position.x - a.position.x),
          static_cast<int>(b.position.y - a.position.y)};
    return part.w > 0 && part.h > 0 && (part.w != to.w || part.h != to.h);
  }
  bool is_scaled_copy(SDL_Texture* texture, const std::array<SDL_Vertex, 4>& v) const {
    SDL_Rect part{}, to{};
    Uint32 format = 0;
    return scaled_copy(texture, v, part, to, format);
  }

  // A picture quad (its corners from the top left, one colour) that SDL's
  // software renderer would copy scaled, copied from the picture's part
  // scaled once to its size instead, without blending: what SDL does for a
  // scaled copy that crosses the target's edge, done for every one. Its own
  // scaled copy inside the target samples the picture at other points, and
  // one cut by a clip at others again, so a picture would come out otherwise
  // in a square of the still world than on the screen; and a copy at its own
  // size blends faster than a scaled one. False when SDL copies it at its own
  // size, flipped or as triangles: drawn by SDL then.
  bool copy_scaled(SDL_Texture* texture, const std::array<SDL_Vertex, 4>& v) {
    SDL_Rect part{}, to{};
    Uint32 format = 0;
    if (!scaled_copy(texture, v, part, to, format)) return false;
    const SDL_Vertex& a = v[0];
    // The reference drawing's pictures are as read: scaled into the frame's
    // byte order, they blend onto it as the converted ones do.
    if (reference_drawing && target_format_with_alpha() != SDL_PIXELFORMAT_UNKNOWN) format = target_format_with_alpha();
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &mode);
    const SDL_Rect whole{0, 0, to.w, to.h};
    const KeptCopies::Key key{KeptCopies::Kind::Scaled,
                              texture,
                              {static_cast<float>(part.x), static_cast<float>(part.y), static_cast<float>(part.w),
                               static_cast<float>(part.h), static_cast<float>(to.w), static_cast<float>(to.h)}};
    return copy_kept(key, texture, format, to, mode, a.color,
                     [&] { SDL_RenderCopy(renderer, texture, &part, &whole); });
  }

  // Copies the kept copy under `key` to `to` in its colour and blend mode,
  // first made `format` and to's size by `make` (drawing `picture` without
  // blending onto it) when there is none: kept, or made for this one draw
  // when the copies' cap has no room. False when it cannot be made.
  template <class Make>
  bool copy_kept(const KeptCopies::Key& key, SDL_Texture* picture, Uint32 format, const SDL_Rect& to,
                 SDL_BlendMode mode, SDL_Color colour, const Make& make) {
    SDL_Texture* copy = nullptr;
    bool once = false;
    const KeptCopies::Copy* kept = kept_copies.find(key, frame);
    if (kept != nullptr) {
      copy = kept->texture;
    } else {
      const std::size_t bytes = static_cast<std::size_t>(to.w) * static_cast<std::size_t>(to.h) * 4;
      once = !kept_copies.room_for(bytes, frame, diagnostics);
      copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, to.w, to.h);
      if (copy == nullptr) return false;
      SDL_BlendMode was_mode = SDL_BLENDMODE_NONE;
      Uint8 r = 255, g = 255, b = 255, a = 255;
      SDL_GetTextureBlendMode(picture, &was_mode);
      SDL_GetTextureColorMod(picture, &r, &g, &b);
      SDL_GetTextureAlphaMod(picture, &a);
      SDL_Texture* was = SDL_GetRenderTarget(renderer);
      SDL_SetRenderTarget(renderer, copy);
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
      SDL_RenderClear(renderer);
      SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(picture, 255, 255, 255);
      SDL_SetTextureAlphaMod(picture, 255);
      make();
      // Its pixels kept beside it when blended from them (see frame_blends).
      SDL_Surface* pixels = !once && mode == SDL_BLENDMODE_BLEND && own_blends()
                                ? PictureCopies::read_back(renderer, format, to.w, to.h)
                                : nullptr;
      SDL_SetRenderTarget(renderer, was);
      SDL_SetTextureBlendMode(picture, was_mode);
      SDL_SetTextureColorMod(picture, r, g, b);
      SDL_SetTextureAlphaMod(picture, a);
      if (!once) kept = &kept_copies.keep(key, {copy, {}, bytes, 0, pixels}, frame);
    }
    SDL_SetTextureBlendMode(copy, mode);
    SDL_SetTextureColorMod(copy, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(copy, colour.a);
    const SDL_FRect at{static_cast<float>(to.x), static_cast<float>(to.y), static_cast<float>(to.w),
                       static_cast<float>(to.h)};
    if (kept == nullptr || !own_blends() || !blend_copy_into_frame(renderer, frame_surface(), copy, kept->pixels, at))
      SDL_RenderCopy(renderer, copy, nullptr, &to);
    if (once) SDL_DestroyTexture(copy);
    return true;
  }

  // A picture quad turned in an upright view (`outline`: its corners in the
  // grid, not snapped), drawn from a copy kept turned to the nearest
  // kTurnStepDegrees, its centre on the nearest pixel. False when SDL copies
  // the quad as it is, or the view or the picture is mirrored: drawn then as
  // triangles by the caller.
  bool copy_turned(SDL_Texture* texture, const PictureQuad& q, const std::vector<Vec2>& outline, const PixelGrid& grid,
                   SDL_Color colour) {
    if (!software || recording != nullptr || !grid.world_aligned || grid.view.mirrored) return false;
    const std::array<SDL_Vertex, 4> v = sdl_corners(q, colour);
    if (!sdl_would_copy_wrongly(q) && upright_corners(v)) return false;
    const Vec2 u = outline[1] - outline[0], across = outline[3] - outline[0];
    // Screen y runs down: an unmirrored rectangle's corners turn this way.
    if (u.x * across.y - u.y * across.x >= 0) return false;
    const float w = u.length(), h = across.length();
    if (w < 1 || h < 1) return false;
    const int turn = static_cast<int>(std::lround(std::atan2(u.y, u.x) * 180.0f / kPi / kTurnStepDegrees));
    // Its size in sixteenths of a pixel.
    const KeptCopies::Key key{KeptCopies::Kind::Turned,
                              texture,
                              {q.uv[0].x, q.uv[0].y, q.uv[1].x, q.uv[1].y, q.uv[2].x, q.uv[2].y, q.uv[3].x, q.uv[3].y,
                               static_cast<float>(turn), std::round(w * 16), std::round(h * 16)}};
    const float a = static_cast<float>(turn) * kTurnStepDegrees * kPi / 180.0f;
    const Vec2 along{std::cos(a) * w, std::sin(a) * w}, side{std::sin(a) * h, -std::cos(a) * h};
    const int tw = static_cast<int>(std::ceil(std::abs(along.x) + std::abs(side.x))) + 2;
    const int th = static_cast<int>(std::ceil(std::abs(along.y) + std::abs(side.y))) + 2;
    const Vec2 centre = (outline[0] + outline[2]) * 0.5f;
    const SDL_Rect to{static_cast<int>(std::lround(centre.x - static_cast<float>(tw) / 2) - grid.origin.x),
                      static_cast<int>(std::lround(centre.y - static_cast<float>(th) / 2) - grid.origin.y), tw, th};
    // Kept in the frame's byte order with an alpha channel, whatever the
    // picture's: the reference drawing's pictures blend as the converted ones.
    Uint32 format = target_format_with_alpha();
    if (format == SDL_PIXELFORMAT_UNKNOWN) SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    return copy_kept(key, texture, format, to, SDL_BLENDMODE_BLEND, colour, [&] {
      const Vec2 first = Vec2{static_cast<float>(tw), static_cast<float>(th)} * 0.5f - (along + side) * 0.5f;
      const Vec2 at[4] = {first, first + along, first + along + side, first + side};
      const SDL_Color white{255, 255, 255, 255};
      SDL_Vertex corners[4];
      for (int i = 0; i < 4; ++i) corners[i] = {{at[i].x, at[i].y}, white, {q.uv[i].x, q.uv[i].y}};
      const int indices[6] = {0, 1, 2, 0, 2, 3};
      SDL_RenderGeometry(renderer, texture, corners, 4, indices, 6);
    });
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
    if (c.a == 255 || !blended_into_frame(r, c)) {
      use_blending(c.a < 255);
      set_colour(c);
      const SDL_FRect f = frect(r);
      SDL_RenderFillRectF(renderer, &f);
    }
    record(RecordedCall::Kind::Fill, r, c);
  }

  // A translucent fill blended straight into the frame's pixels, as SDL
  // would blend it there but several times faster. False when SDL is to
  // draw it: into a texture, another pixel format, another renderer.
  bool blended_into_frame(const ScreenRect& r, Color c) {
    return own_blends() && blend_fill_into_frame(renderer, frame_surface(), frect(r), sdl(c));
  }

  // Whether translucent draws into the frame may be blended by our own
  // routines (frame_blends), SDL drawing the rest.
  bool own_blends() const { return software && !reference_drawing && !blends_by_sdl; }

  // A fill of whole pixels, less the parts later opaque fills cover.
  void fill_uncovered(const SDL_Rect& r, Color c) {
    pieces.assign(1, r);
    if (cutting && c.a > 0)
      for (const Cover& cover : covers) {
        if (cover.order <= drawing) continue;
        cut_pieces.clear();
        for (const SDL_Rect& p : pieces) cut(p, cover.at, cut_pieces);
        std::swap(pieces, cut_pieces);
        // Many small pieces cost more than the pixels they save.
        if (pieces.empty() || pieces.size() > 16) break;
      }
    if (pieces.size() > 16) pieces.assign(1, r);
    for (const SDL_Rect& p : pieces)
      fill({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.w), static_cast<float>(p.h)}, c);
  }

  // The parts of r outside hole, as up to four rectangles.
  static void cut(const SDL_Rect& r, const SDL_Rect& hole, std::vector<SDL_Rect>& out) {
    SDL_Rect in;
    if (!SDL_IntersectRect(&r, &hole, &in)) {
      out.push_back(r);
      return;
    }
    if (in.y > r.y) out.push_back({r.x, r.y, r.w, in.y - r.y});
    if (in.y + in.h < r.y + r.h) out.push_back({r.x, in.y + in.h, r.w, r.y + r.h - in.y - in.h});
    if (in.x > r.x) out.push_back({r.x, in.y, in.x - r.x, in.h});
    if (in.x + in.w < r.x + r.w) out.push_back({in.x + in.w, in.y, r.x + r.w - in.x - in.w, in.h});
  }

  // The pixels SDL's software renderer fills for a rectangle of floats.
  static SDL_Rect filled_by_sdl(const ScreenRect& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
            std::max(static_cast<int>(r.h), 1)};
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

  // A segment between two points of the grid, its corners snapped.
  void segment(Vec2 a, Vec2 b, float width, Color colour, const PixelGrid& grid) {
    const Vec2 d = b - a;
    const float len = d.length();
    if (len <= 0 || width <= 0) return;
    const Vec2 n = Vec2{-d.y / len, d.x / len} * (width / 2);
    const Vec2 an = grid.snap(a + n), bn = grid.snap(b + n), am = grid.snap(a - n), bm = grid.snap(b - n);
    triangle(an, bn, bm, colour);
    triangle(an, bm, am, colour);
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
      if (t.transient) t.let_go();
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
    if (reference_drawing || c.a < 255 || !own_blends() ||
        !blend_copy_into_frame(renderer, frame_surface(), t.texture, t.pixels, dst))
      SDL_RenderCopyF(renderer, t.texture, nullptr, &dst);
    if (t.transient) t.let_go();
    if (RecordedCall* call = record(RecordedCall::Kind::Text, {dst.x, dst.y, dst.w, dst.h}, c)) {
      call->text = s;
      call->font = font_file;
      call->text_px = px;
      call->wrap = wrap_width;
    }
  }

  // The file of a screen picture at twice the size, or "" when there is none;
  // looked for once a file.
  const std::string& double_size_file(const std::string& file) {
    auto it = double_size_files.find(file);
    if (it == double_size_files.end()) {
      std::string twice = double_size_picture(file);
      std::error_code error;
      if (!std::filesystem::is_regular_file(picture_path(twice), error)) twice.clear();
      it = double_size_files.emplace(file, std::move(twice)).first;
    }
    return it->second;
  }

  // A screen picture's file for the size it is drawn at: its copy at twice the
  // size when drawn large enough and there is one, else the file named.
  const std::string& screen_picture_file(const DrawCommand& c) {
    if (c.text.empty()) return c.text;
    const PictureTexture& once = picture(c.text);
    if (once.texture == nullptr || !(wants_double_size(c.rect.w, static_cast<float>(once.w)) ||
                                     wants_double_size(c.rect.h, static_cast<float>(once.h))))
      return c.text;
    const std::string& twice = double_size_file(c.text);
    return twice.empty() || picture(twice).texture == nullptr ? c.text : twice;
  }

  void draw_picture(const DrawCommand& c) {
    const ScreenRect& r = c.rect;
    const std::string& file = screen_picture_file(c);
    const PictureTexture* image = file.empty() ? nullptr : &picture(file);
    if (image != nullptr && image->texture != nullptr) {
      flush();
      // SDL turns clockwise on the screen, as the command does.
      const SDL_FPoint pivot{r.w * c.pivot.x, r.h * c.pivot.y};
      const PictureCopies::Draw draw{image->texture,
                                     &file,
                                     frect(r),
                                     sdl(c.color),
                                     c.rotation,
                                     pivot,
                                     reference_drawing || !image->opaque || c.color.a < 255};
      // A plain copy of a picture at its own size gains nothing from a copy.
      const bool plain = c.rotation == 0.0f && c.color == kWhite && static_cast<int>(r.w) == image->w &&
                         static_cast<int>(r.h) == image->h;
      picture_copies.blend_into(own_blends() ? frame_surface() : nullptr);
      if (plain || !software || reference_drawing ||
          !picture_copies.draw(renderer, target_format, draw, pixels_of, frame, diagnostics))
        PictureCopies::draw_directly(renderer, draw);
      if (RecordedCall* call = record(RecordedCall::Kind::Picture, r, c.color)) {
        call->text = file;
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
  // 1x or 2x picture, as its sprites would draw them: `screen` maps the
  // layer's points onto the target, `snapped` onto its whole pixels (the
  // tiles' corners).
  template <class ToScreen, class Snapped>
  void tiles(const TileLayer& t, const ScreenRect& viewport, ToScreen screen, Snapped snapped) {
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
    // On whole pixels: SDL copies an upright tile to a rectangle of whole
    // pixels, rounding its x and width apart, which left one-pixel gaps
    // between neighbours.
    for (int row = range.row0; row <= range.row1; ++row)
      for (int column = range.column0; column <= range.column1; ++column)
        tile_corners.push_back(snapped({static_cast<float>(column) * size, -static_cast<float>(row) * size}));
    auto corner = [&](int column, int row) {
      return tile_corners[static_cast<std::size_t>((row - range.row0) * across + column - range.column0)];
    };
    int tw = 0, th = 0;
    SDL_QueryTexture(image.texture, nullptr, nullptr, &tw, &th);
    t.quads(range, corner, {static_cast<float>(tw), static_cast<float>(th)}, picture_quads, tile_scratch);
    draw_quad_batch(image, t.color, file);
  }

  // The quads of `picture_quads`, in one batch of the picture; recorded one
  // quad a picture, as the sprites' are: the same pixels as the one batch.
  void draw_quad_batch(const PictureTexture& image, Color color, const std::string& file) {
    if (picture_quads.empty()) return;
    flush();
    quads.clear();
    quad_indices.clear();
    const SDL_Color k = sdl(color);
    SDL_Texture* texture = blended_as_needed(image, color);
    auto draw_batch = [&] {
      if (!quad_indices.empty())
        SDL_RenderGeometry(renderer, texture, quads.data(), static_cast<int>(quads.size()), quad_indices.data(),
                           static_cast<int>(quad_indices.size()));
      quads.clear();
      quad_indices.clear();
    };
    for (const PictureQuad& q : picture_quads) {
      const std::array<SDL_Vertex, 4> v = sdl_corners(q, k);
      // Scaled ones from their kept copies, in order with the batch.
      if (!sdl_would_copy_wrongly(q) && is_scaled_copy(texture, v)) {
        draw_batch();
        if (copy_scaled(texture, v)) {
          record_picture(v.data(), 4, color, file);
          continue;
        }
      }
      const int first = static_cast<int>(quads.size());
      quads.insert(quads.end(), v.begin(), v.end());
      if (sdl_would_copy_wrongly(q)) {
        // Four triangles round its centre: no two of them make a rectangle.
        const Vec2 at = (q.at[0] + q.at[2]) * 0.5f, uv = (q.uv[0] + q.uv[2]) * 0.5f;
        quads.push_back({{at.x, at.y}, k, {uv.x, uv.y}});
        for (int i : {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}) quad_indices.push_back(first + i);
        const SDL_Vertex halves[2][3] = {{v[0], v[1], v[2]}, {v[0], v[2], v[3]}};
        for (const auto& half : halves) record_picture(half, 3, color, file);
      } else {
        for (int i : {0, 1, 2, 0, 2, 3}) quad_indices.push_back(first + i);
        record_picture(v.data(), 4, color, file);
      }
    }
    draw_batch();
  }

  // A sliced picture (Shape::slice) in one batch: each cut's corner placed
  // once, so neighbouring slices meet exactly.
  template <class At>
  void sliced(const Shape& s, const PictureTexture& image, const std::string& file, const PixelGrid& grid, At at) {
    slice_picture(s.size, s.picture_area, s.slice, slices);
    int tw = 0, th = 0;
    SDL_QueryTexture(image.texture, nullptr, nullptr, &tw, &th);
    const Vec2 texels{static_cast<float>(tw), static_cast<float>(th)};
    picture_quads.clear();
    // SDL's software renderer copies an upright quad from the whole texels its
    // picture coordinates times the picture's size truncate to: a cut at
    // 792 / 2028 came out 791.9999 and drew one texel over. A 64th of a texel
    // in keeps each slice on its own texels.
    const float dx = 1.0f / 64 / texels.x, dy = 1.0f / 64 / texels.y;
    for (const PictureSlice& c : slices) {
      const Shape::Area uv{c.uv.x0 + dx, c.uv.y0 + dy, c.uv.x1 + dx, c.uv.y1 + dy};
      const Vec2 corners[4] = {grid.snap(at(c.low)), grid.snap(at({c.high.x, c.low.y})), grid.snap(at(c.high)),
                               grid.snap(at({c.low.x, c.high.y}))};
      split_picture_quad(corners, uv, texels, slice_quads);
      picture_quads.insert(picture_quads.end(), slice_quads.begin(), slice_quads.end());
    }
    draw_quad_batch(image, s.color, file);
  }

  // --- The world -------------------------------------------------------------

  // Whether a shape placed this frame can show in `area` of the target.
  bool may_show(const ShapePlacement::Placed& placed, const PixelGrid& grid, const ScreenRect& area) const {
    const Vec2 c = grid.to_pixels(placed.centre) - grid.origin;
    const float r = placed.reach * grid.view.pixels_per_metre + placed.outline_width + 2.0f;
    return c.x + r >= area.x && c.x - r <= area.x + area.w && c.y + r >= area.y && c.y - r <= area.y + area.h;
  }

  // Whether a rectangle's corners (in the grid) stand upright.
  static bool upright(const std::vector<Vec2>& c) {
    return std::abs(c[0].y - c[1].y) < 0.01f && std::abs(c[1].x - c[2].x) < 0.01f;
  }
  // The whole pixels an upright rectangle fills, as SDL fills them.
  static SDL_Rect upright_fill(const std::vector<Vec2>& c, const PixelGrid& grid) {
    const Vec2 a = grid.snap({std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y)});
    const Vec2 b = grid.snap({std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)});
    return filled_by_sdl({a.x, a.y, b.x - a.x, b.y - a.y});
  }

  // The opaque upright fills the camera draws from placed shape `first` on
  // (in area), and the UI's, as covers for the fills before them.
  void find_covers(const Camera& cam, const PixelGrid& grid, const ScreenRect& area, std::size_t first) {
    covers.clear();
    cutting = !reference_drawing;
    if (!cutting) return;
    const ShapePlacement& placement = drawables.shapes;
    const auto& shapes = placement.placed();
    for (std::size_t i = first; i < shapes.size(); ++i) {
      const ShapePlacement::Placed& placed = shapes[i];
      if (!placed.opaque_fill || !cam.draws_layer(placed.layer) || !may_show(placed, grid, area)) continue;
      const Shape& s = *placed.shape;
      const float hw = s.size.x / 2, hh = s.size.y / 2;
      auto at = [&](Vec2 local) { return grid.to_pixels(placement.to_world(placed, local)); };
      corners = {at({-hw, -hh}), at({hw, -hh}), at({hw, hh}), at({-hw, hh})};
      if (upright(corners)) covers.push_back({i + 1, upright_fill(corners, grid)});
    }
    for (const DrawCommand& c : ui_commands.commands())
      if (c.kind == DrawCommand::Kind::FillRect && c.color.a == 255)
        covers.push_back({std::numeric_limits<std::size_t>::max(), filled_by_sdl(c.rect)});
  }

  // One placed shape through the grid; `area` is the part of the target drawn.
  void draw_shape(const ShapePlacement::Placed& placed, const PixelGrid& grid, const ScreenRect& area) {
    if (!may_show(placed, grid, area)) return;
    const ShapePlacement& placement = drawables.shapes;
    const Shape& s = *placed.shape;
    const float grow = placed.grow;
    const float ppm = grid.view.pixels_per_metre;
    auto at = [&](Vec2 local) { return grid.to_pixels(placement.to_world(placed, local)); };
    std::vector<Vec2>& outline = corners;
    outline.clear();
    switch (s.kind) {
      case Shape::Kind::Rectangle: {
        const float hw = s.size.x / 2, hh = s.size.y / 2;
        outline = {at({-hw, -hh}), at({hw, -hh}), at({hw, hh}), at({-hw, hh})};
        // A sliced picture is drawn at its own size: the level is the one for its frame's width there.
        float across = (outline[1] - outline[0]).length();
        if (s.slice.on() && s.size.x > 0)
          across *= (s.slice.metres.left + s.slice.metres.right + s.slice.middle_metres.x) / s.size.x;
        const std::string& file = picture_for(s, across);
        const PictureTexture* image = file.empty() ? nullptr : &picture(file);
        if (image != nullptr && image->texture != nullptr && s.slice.on()) {
          sliced(s, *image, file, grid, at);
        } else if (image != nullptr && image->texture != nullptr) {
          flush();
          const SDL_Color k = sdl(s.color);
          int tw = 0, th = 0;
          SDL_QueryTexture(image->texture, nullptr, nullptr, &tw, &th);
          split_picture_quad(
              {grid.snap(outline[0]), grid.snap(outline[1]), grid.snap(outline[2]), grid.snap(outline[3])},
              s.picture_area, {static_cast<float>(tw), static_cast<float>(th)}, picture_quads);
          SDL_Texture* texture = blended_as_needed(*image, s.color);
          if (picture_quads.size() == 1 && copy_turned(texture, picture_quads[0], outline, grid, k)) {
            const std::array<SDL_Vertex, 4> v = sdl_corners(picture_quads[0], k);
            record_picture(v.data(), 4, s.color, file);
            break;
          }
          for (const PictureQuad& q : picture_quads) {
            const std::array<SDL_Vertex, 4> v = sdl_corners(q, k);
            if (sdl_would_copy_wrongly(q)) {
              const SDL_Vertex halves[2][3] = {{v[0], v[1], v[2]}, {v[0], v[2], v[3]}};
              for (const auto& half : halves) {
                SDL_RenderGeometry(renderer, texture, half, 3, nullptr, 0);
                record_picture(half, 3, s.color, file);
              }
              continue;
            }
            const int indices[6] = {0, 1, 2, 0, 2, 3};
            if (!copy_scaled(texture, v)) SDL_RenderGeometry(renderer, texture, v.data(), 4, indices, 6);
            record_picture(v.data(), 4, s.color, file);
          }
        } else if (s.color.a > 0) {
          // Unturned rectangles are plain fills, far cheaper than triangles in software.
          if (upright(outline)) {
            fill_uncovered(upright_fill(outline, grid), s.color);
          } else {
            const Vec2 p0 = grid.snap(outline[0]), p1 = grid.snap(outline[1]), p2 = grid.snap(outline[2]),
                       p3 = grid.snap(outline[3]);
            triangle(p0, p1, p2, s.color);
            triangle(p0, p2, p3, s.color);
          }
        }
        break;
      }
      case Shape::Kind::Circle: {
        const int n = std::clamp(static_cast<int>(s.radius * grow * ppm / 2), 12, 48);
        for (int i = 0; i < n; ++i) {
          const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
          outline.push_back(at({s.radius * std::cos(a), s.radius * std::sin(a)}));
        }
        if (s.color.a > 0) {
          const Vec2 c = grid.snap(at({0, 0}));
          for (int i = 0; i < n; ++i)
            triangle(c, grid.snap(outline[static_cast<std::size_t>(i)]),
                     grid.snap(outline[static_cast<std::size_t>((i + 1) % n)]), s.color);
        }
        break;
      }
      case Shape::Kind::Polygon: {
        for (Vec2 p : s.points) outline.push_back(at(p));
        const auto& tri = s.triangles();
        if (s.color.a > 0)
          for (std::size_t i = 0; i + 2 < tri.size(); i += 3)
            triangle(grid.snap(outline[static_cast<std::size_t>(tri[i])]),
                     grid.snap(outline[static_cast<std::size_t>(tri[i + 1])]),
                     grid.snap(outline[static_cast<std::size_t>(tri[i + 2])]), s.color);
        break;
      }
      case Shape::Kind::Tiles:
        tiles(
            static_cast<const TileLayer&>(s), area, [&](Vec2 local) { return at(local) - grid.origin; },
            [&](Vec2 local) { return grid.snap(at(local)); });
        return;
      case Shape::Kind::Line: {
        const float w = s.width * grow * ppm;
        for (std::size_t i = 0; i + 1 < s.points.size(); ++i)
          segment(at(s.points[i]), at(s.points[i + 1]), std::max(1.0f, w), s.color, grid);
        return;  // a line has no outline
      }
    }
    if (s.outline.a > 0 && s.outline_width > 0 && outline.size() >= 2)
      for (std::size_t i = 0; i < outline.size(); ++i)
        segment(outline[i], outline[(i + 1) % outline.size()], s.outline_width, s.outline, grid);
  }

  // The camera's still shapes this frame: those it draws before the first
  // that is not still, then the still ones after it, written into its key.
  // A shape seen changing since the camera last looked (its placement's
  // stamp) is drawn afresh from then on, and the squares go. True when the
  // key is the last frame's and none of them changed: squares are worth
  // drawing only for what stays (a zoom that moves every frame would have
  // them drawn every frame).
  bool find_still_shapes(const Camera& cam, StillCache& still) {
    ShapePlacement& placement = drawables.shapes;
    const auto& shapes = placement.placed();
    for (int pass = 0; pass < 2; ++pass) {
      FrameKey& key = still.key;
      key.begin();
      const CameraView view = cam.view();
      key.add(view.pixels_per_metre);
      key.add(view.mirrored);
      key.add(cam.background);
      key.add(static_cast<std::uint32_t>(cam.layers.size()));
      for (int layer : cam.layers) key.add(layer);
      key.add(static_cast<std::uint32_t>(target_format));
      still.drawn.clear();
      bool changed = false;
      auto add = [&](std::size_t i) {
        still.drawn.push_back(i);
        key.add(shapes[i].shape);
        changed = changed || shapes[i].changed > still.seen;
      };
      std::size_t i = 0;
      for (; i < shapes.size(); ++i) {
        if (!cam.draws_layer(shapes[i].layer)) continue;
        if (!shapes[i].still) break;
        add(i);
      }
      still.prefix = still.drawn.size();
      still.first = i;
      for (; i < shapes.size(); ++i)
        if (cam.draws_layer(shapes[i].layer) && shapes[i].still) add(i);
      key.add(static_cast<std::uint32_t>(still.prefix));
      key.add(static_cast<std::uint32_t>(still.drawn.size()));
      const bool same_shapes = key.same_as_last();
      const std::uint64_t last_seen = still.seen;
      still.seen = placement.stamp();
      if (same_shapes && !changed) return true;
      still.tiles.forget();
      still.under.forget();
      // The same shapes as the last frame's: those that changed move from now on.
      if (pass > 0 || !same_shapes) return false;
      for (std::size_t k : still.drawn)
        if (shapes[k].changed > last_seen) placement.set_moving(shapes[k].shape);
    }
    return false;
  }

  // The camera's still world this frame, or null when its shapes are all
  // drawn directly: no squares for a turned view, a translucent background,
  // a viewport off whole pixels (its fill would not cover what whole squares
  // cover), a key that changed since the last frame, or a view needing more
  // squares than the cap.
  StillCache* still_world(const Camera& cam, const PixelGrid& grid, const ScreenRect& vp) {
    if (still_world_way == Renderer::StillWorld::Off || !software || reference_drawing || recording != nullptr ||
        !grid.world_aligned || cam.background.a < 255)
      return nullptr;
    if (vp.x != std::floor(vp.x) || vp.y != std::floor(vp.y) || vp.w != std::floor(vp.w) || vp.h != std::floor(vp.h) ||
        vp.w <= 0 || vp.h <= 0)
      return nullptr;
    StillCache& still = still_worlds[&cam];
    if (!find_still_shapes(cam, still) || still.drawn.empty()) return nullptr;
    still.x = static_cast<int>(vp.x);
    still.y = static_cast<int>(vp.y);
    still.x0 = still.x + static_cast<int>(grid.origin.x);
    still.y0 = still.y + static_cast<int>(grid.origin.y);
    still.x1 = still.x0 + static_cast<int>(vp.w);
    still.y1 = still.y0 + static_cast<int>(vp.h);
    if (!still.tiles.fits(WorldTiles::needed(still.x0, still.y0, still.x1, still.y1))) {
      if (!said_tile_cap) {
        said_tile_cap = true;
        diagnostics->report("the view needs more squares of the still world than the " +
                            std::to_string(kWorldTilesCap >> 20) +
                            " MB kept for them: it is drawn without them, more slowly; use a smaller window");
      }
      return nullptr;
    }
    return &still;
  }

  // Whether this frame shows the still world from its squares: the way
  // measured cheaper, the other one now and then to keep both measures
  // fresh. Copying squares reads as many pixels as it writes, so flat fills
  // drawn directly can cost less than their copy; pictures cost more.
  bool use_squares(StillCache& still) const {
    ++still.frames;
    if (still_world_way == Renderer::StillWorld::Always) return true;
    if (still.direct_ms < 0) return false;
    if (still.squares_ms < 0) return true;
    const bool cheaper = still.squares_ms < still.direct_ms;
    return still.frames % 64 == 0 ? !cheaper : cheaper;
  }

  // Milliseconds of SDL's drawing from `start`, the drawing queued so far done.
  double ms_since(Uint64 start) {
    flush();
    SDL_RenderFlush(renderer);
    return 1e3 * static_cast<double>(SDL_GetPerformanceCounter() - start) /
           static_cast<double>(SDL_GetPerformanceFrequency());
  }
  Uint64 timing_start() {
    flush();
    SDL_RenderFlush(renderer);
    return SDL_GetPerformanceCounter();
  }
  // Quick to fall, slow to rise: a frame the system held up says little
  // about what the drawing costs.
  static void measured(double& average, double ms) {
    average = average < 0 ? ms : std::min(ms, 0.9 * average + 0.1 * ms);
  }

  // The camera's shapes from the placed shape `first` on, in `area` of the target.
  void draw_shapes_after(const Camera& cam, const PixelGrid& grid, const ScreenRect& area, std::size_t first) {
    const auto& shapes = drawables.shapes.placed();
    for (std::size_t i = first; i < shapes.size(); ++i)
      if (cam.draws_layer(shapes[i].layer)) {
        drawing = i + 1;
        draw_shape(shapes[i], grid, area);
      }
  }

  // Where the camera's moving shapes after the prefix may show this frame:
  // rectangles of the viewport that do not overlap (a pixel drawn twice
  // would be blended twice), or the whole viewport when they cover much of it.
  void find_moving_areas(StillCache& still, const Camera& cam, const PixelGrid& grid, const ScreenRect& vp) {
    std::vector<SDL_Rect>& areas = still.moving;
    areas.clear();
    const SDL_Rect whole{still.x, still.y, still.x1 - still.x0, still.y1 - still.y0};
    const auto& shapes = drawables.shapes.placed();
    for (std::size_t i = still.first; i < shapes.size(); ++i) {
      const ShapePlacement::Placed& placed = shapes[i];
      if (placed.still || !cam.draws_layer(placed.layer) || !may_show(placed, grid, vp)) continue;
      // As may_show reaches, on whole pixels.
      const Vec2 c = grid.to_pixels(placed.centre) - grid.origin;
      const float r = placed.reach * grid.view.pixels_per_metre + placed.outline_width + 2.0f;
      const int x0 = static_cast<int>(std::floor(c.x - r)), y0 = static_cast<int>(std::floor(c.y - r));
      SDL_Rect at{x0, y0, static_cast<int>(std::ceil(c.x + r)) - x0 + 1, static_cast<int>(std::ceil(c.y + r)) - y0 + 1};
      if (!SDL_IntersectRect(&at, &whole, &at)) continue;
      // Merged with every area it overlaps, until it overlaps none.
      for (bool merged = true; merged;) {
        merged = false;
        for (auto it = areas.begin(); it != areas.end(); ++it)
          if (SDL_HasIntersection(&at, &*it)) {
            SDL_UnionRect(&at, &*it, &at);
            areas.erase(it);
            merged = true;
            break;
          }
      }
      areas.push_back(at);
    }
    long long pixels = 0;
    for (const SDL_Rect& a : areas) pixels += static_cast<long long>(a.w) * a.h;
    // Past half the view, or in many pieces, showing the prefix and drawing
    // everything over it costs less than the two copies.
    if (2 * pixels > static_cast<long long>(whole.w) * whole.h || areas.size() > kMostMovingAreas)
      areas.assign(1, whole);
  }

  // Shows the camera's squares of the still world, still shapes drawn into
  // missing ones first, and draws the shapes after the prefix over them
  // where they may show. False, drawing nothing, when a square cannot be
  // made. The time spent painting squares is added to `painting_ms`.
  bool show_squares(StillCache& still, const Camera& cam, const PixelGrid& grid, const ScreenRect& vp,
                    double& painting_ms) {
    flush();
    const auto& shapes = drawables.shapes.placed();
    auto painter = [&](std::size_t count) {
      return [&, count](int left, int top) {
        const Uint64 painting = timing_start();
        // The camera's background, then the still shapes over it, as on the screen.
        set_colour(cam.background);
        SDL_RenderClear(renderer);
        PixelGrid square = grid;
        square.origin = {static_cast<float>(left), static_cast<float>(top)};
        const ScreenRect area{0, 0, static_cast<float>(WorldTiles::kPixels), static_cast<float>(WorldTiles::kPixels)};
        for (std::size_t k = 0; k < count; ++k) draw_shape(shapes[still.drawn[k]], square, area);
        painting_ms += ms_since(painting);
      };
    };
    const std::size_t keep = 2 * WorldTiles::needed(still.x0, still.y0, still.x1, still.y1);
    const bool two_tiers = still.prefix < still.drawn.size();
    if (two_tiers) find_moving_areas(still, cam, grid, vp);
    const bool everywhere = !two_tiers || (still.moving.size() == 1 && still.moving[0].w == still.x1 - still.x0 &&
                                           still.moving[0].h == still.y1 - still.y0);
    WorldTiles& shown = two_tiers && everywhere ? still.under : still.tiles;
    SDL_Surface* frame = own_square_copies ? frame_surface() : nullptr;
    if (!shown.show(renderer, target_format, still.x0, still.y0, still.x1, still.y1, still.x, still.y,
                    painter(two_tiers && everywhere ? still.prefix : still.drawn.size()), keep, frame))
      return false;
    if (everywhere) {
      draw_shapes_after(cam, grid, vp, still.first);
      return true;
    }
    const SDL_Rect view{still.x, still.y, still.x1 - still.x0, still.y1 - still.y0};
    for (const SDL_Rect& a : still.moving) {
      flush();
      clip(&a);
      const int x0 = still.x0 + a.x - still.x, y0 = still.y0 + a.y - still.y;
      if (!still.under.show(renderer, target_format, x0, y0, x0 + a.w, y0 + a.h, a.x, a.y, painter(still.prefix), keep,
                            frame)) {
        clip(&view);
        return false;
      }
      draw_shapes_after(
          cam, grid,
          {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.w), static_cast<float>(a.h)},
          still.first);
    }
    flush();
    clip(&view);
    return true;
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
  impl->software = true;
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
    impl->software = impl->renderer != nullptr;
  }
  if (impl->renderer == nullptr) throw RenderError(std::string("cannot draw into the window: ") + SDL_GetError());
  SDL_AddEventWatch(Impl::on_window_event, impl.get());
  impl->watching_window = true;
  return std::unique_ptr<Renderer>(new Renderer(engine, std::move(impl)));
}

void Renderer::set_reference_drawing(bool on) { impl_->reference_drawing = on; }

void Renderer::set_blends_by_sdl(bool on) { impl_->blends_by_sdl = on; }

void Renderer::draw_in_window_format() {
  Impl& d = *impl_;
  if (d.surface == nullptr || d.surface->format->format == SDL_PIXELFORMAT_RGB888) return;
  d.draw_into(SDL_CreateRGBSurfaceWithFormat(0, d.surface->w, d.surface->h, 32, SDL_PIXELFORMAT_RGB888));
}

std::size_t Renderer::picture_copies_kept() const { return impl_->picture_copies.kept(); }

std::size_t Renderer::pictures_kept_for_turning() const { return impl_->picture_copies.turning(); }

std::size_t Renderer::kept_copy_bytes() const { return impl_->kept_copies.bytes(); }

void Renderer::set_kept_copies_cap(std::size_t bytes) { impl_->kept_copies.set_cap(bytes); }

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
    if (impl_->canvas_waiting) impl_->hand_to_canvas();
    return;
  }
  paint();
  SDL_RenderPresent(impl_->renderer);
  if (impl_->canvas_frame) impl_->hand_to_canvas();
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
  d.picture_copies.end_frame(d.frame);
  d.kept_copies.end_frame(d.frame);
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
  ShapePlacement moving = std::move(found.shapes);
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
  // Shapes seen moving are remembered for as long as their scene is open.
  const Scene* scene = engine_->has_active_scene() ? &engine_->active_scene() : nullptr;
  if (scene != impl_->scene) moving.forget_moving();
  impl_->scene = scene;
  found.shapes = std::move(moving);
  found.shapes.set_shapes(shapes);
  for (auto it = impl_->still_worlds.begin(); it != impl_->still_worlds.end();)
    if (std::find(found.cameras.begin(), found.cameras.end(), it->first) == found.cameras.end())
      it = impl_->still_worlds.erase(it);
    else
      ++it;
}

void Renderer::draw_world(const std::vector<Camera*>& cameras) {
  if (cameras.empty()) return;
  Impl& d = *impl_;
  // Where each shape stands this frame, worked out once for all cameras, in layer order.
  const auto& shapes = d.drawables.shapes.placed();
  for (const Camera* cam : cameras) {
    d.flush();
    const ScreenRect vp = cam->viewport_rect();
    const SDL_Rect clip{static_cast<int>(vp.x), static_cast<int>(vp.y), static_cast<int>(std::ceil(vp.w)),
                        static_cast<int>(std::ceil(vp.h))};
    d.clip(&clip);
    const PixelGrid grid = PixelGrid::of(cam->view());
    // The still shapes under the others come from the camera's squares of
    // the world when that is cheaper; else everything is drawn here.
    Impl::StillCache* still = d.still_world(*cam, grid, vp);
    const std::size_t first = still != nullptr ? still->first : 0;
    const bool try_squares = still != nullptr && d.use_squares(*still);
    d.find_covers(*cam, grid, vp, try_squares ? first : 0);
    // Both ways timed whole, the shapes after the prefix included: with
    // squares they are drawn only where moving shapes are.
    const Uint64 start = still != nullptr ? d.timing_start() : 0;
    double painting_ms = 0;
    const bool squares = try_squares && d.show_squares(*still, *cam, grid, vp, painting_ms);
    if (!squares) {
      d.drawing = 0;
      d.fill_uncovered(Impl::filled_by_sdl(vp), cam->background);
      if (still != nullptr)
        for (std::size_t k = 0; k < still->prefix; ++k) {
          d.drawing = still->drawn[k] + 1;
          d.draw_shape(shapes[still->drawn[k]], grid, vp);
        }
      d.draw_shapes_after(*cam, grid, vp, first);
    }
    if (still != nullptr)
      Impl::measured(squares ? still->squares_ms : still->direct_ms, d.ms_since(start) - painting_ms);
    d.cutting = false;
    const float ppm = grid.view.pixels_per_metre;
    for (const ParticleEmitter* e : d.drawables.world_particles)
      if (cam->draws_layer(e->layer))
        d.particles(
            *e, [&grid](Vec2 p) { return grid.to_pixels(p) - grid.origin; }, ppm);
  }
  d.flush();
  d.clip(nullptr);
}

void Renderer::set_square_copies(SquareCopies way) { impl_->own_square_copies = way == SquareCopies::Own; }

void Renderer::set_still_world(StillWorld way) {
  impl_->still_world_way = way;
  if (way == StillWorld::Off) impl_->still_worlds.clear();
}

Renderer::StillWorldFigures Renderer::still_world_figures() const {
  StillWorldFigures f;
  for (const auto& [cam, still] : impl_->still_worlds) {
    f.squares += still.tiles.kept();
    f.bytes += still.tiles.bytes();
    f.shapes += still.drawn.size();
    f.over += still.drawn.size() - still.prefix;
    f.areas += still.moving.size();
    f.own_copies += still.tiles.own_copies() + still.under.own_copies();
  }
  return f;
}

}  // namespace engine
