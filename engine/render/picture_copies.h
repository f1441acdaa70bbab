#pragma once
// Screen pictures kept as they were last drawn: tinted, turned or at another
// size than their file's. SDL's software renderer would scale, turn and tint
// such a picture again at every draw through its slowest per-pixel path (the
// turned steering wheel alone cost 0.7 ms a frame); a kept copy is one plain
// blended copy.
//
// A copy is made by SDL's own drawing, once the same draw (picture, place,
// tint, turn) has been made kHoldFrames frames running. A picture that turns
// from frame to frame (the steering wheel, a needle) is drawn turned to the
// nearest KeptCopies::kTurnStepDegrees, from a copy kept at a turn it comes
// back to within kAgainFrames: made
// by SDL turning a copy of the picture at its drawn size with the tint in its
// pixels (scaled by the same call SDL makes), so the same pixels as SDL's
// direct turn to that step. The copies' pixels are the
// direct draw's but for the blend's rounding (at most two levels a channel
// where the picture is see-through; the same where it is opaque). The copies
// are kept with the world's (KeptCopies, one cap); a copy refused there is
// drawn directly.

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "engine/render/kept_copies.h"

namespace engine {

class Diagnostics;

class PictureCopies {
 public:
  struct Draw {
    SDL_Texture* picture = nullptr;  // the picture's texture
    const std::string* file = nullptr;
    SDL_FRect at{};
    SDL_Color tint{255, 255, 255, 255};
    double angle = 0.0;  // degrees clockwise on the screen
    SDL_FPoint pivot{};  // pixels from at's top left
    bool blend = true;   // drawn with SDL's blend
  };
  // A draw held this many frames running is copied as drawn.
  static constexpr long long kHoldFrames = 8;
  // A turn of a turning picture drawn again within this many frames is kept.
  static constexpr long long kAgainFrames = KeptCopies::kKeepFrames;
  // A picture's pixels as its texture holds them (nullptr: unknown).
  using Source = std::function<SDL_Surface*(const std::string& file)>;

  explicit PictureCopies(KeptCopies& kept) : kept_(kept) {}

  // The pixels of the renderer's target (a copy just made), w x h, kept
  // beside it for our own blend into the frame; nullptr when not in the
  // format that blend takes.
  static SDL_Surface* read_back(SDL_Renderer* renderer, Uint32 format, int w, int h);
  // Draws it as SDL draws a picture tinted and turned about its pivot.
  static void draw_directly(SDL_Renderer* renderer, const Draw& d);
  // Draws it from its copy (made now when due) and returns true; false when
  // it is to be drawn directly. Copies are made only of draws that cover
  // whole pixels of an unclipped target in format `format`.
  bool draw(SDL_Renderer* renderer, Uint32 format, const Draw& d, const Source& source, long long frame,
            Diagnostics* diagnostics);
  // Copies from now on blended into `frame` (the software renderer's, see
  // FramePixels) by our own routine where it can; nullptr: all by SDL.
  void blend_into(SDL_Surface* frame) { frame_ = frame; }
  // After each frame: draws not made this frame can no longer become copies.
  void end_frame(long long frame);
  void forget() {
    held_.clear();
    turns_seen_.clear();
  }
  std::size_t kept() const { return kept_.count(KeptCopies::Kind::Drawn); }
  // Pictures kept at their drawn size with their tint, for turning.
  std::size_t turning() const { return kept_.count(KeptCopies::Kind::Tinted); }

 private:
  // A draw on its way to a copy.
  struct Held {
    long long seen = 0;   // the last frame that drew it
    long long held = 1;   // frames running it was drawn
    bool failed = false;  // drawn directly from now on
  };
  SDL_Surface* frame_ = nullptr;  // see blend_into
  static KeptCopies::Key key_of(const Draw& d);
  // Copies a kept copy to its place, blended by our own routine where it can.
  void show(SDL_Renderer* renderer, const KeptCopies::Copy& copy) const;

  bool draw_turning(SDL_Renderer* renderer, Uint32 format, const Draw& d, const Source& source, long long frame,
                    Diagnostics* diagnostics);
  SDL_Texture* tinted(SDL_Renderer* renderer, Uint32 format, const Draw& d, const Source& source, long long frame,
                      Diagnostics* diagnostics);
  const KeptCopies::Copy* make(SDL_Renderer* renderer, Uint32 format, const Draw& d, const KeptCopies::Key& key,
                               long long frame, Diagnostics* diagnostics);

  KeptCopies& kept_;
  std::map<KeptCopies::Key, Held> held_;
  std::map<KeptCopies::Key, long long> turns_seen_;  // turns of turning pictures, the frame each was last drawn
};

}  // namespace engine
