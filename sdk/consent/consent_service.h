#pragma once
// The stand-in consent service: keeps the player's consent choice in its own
// file in the data folder (consent.json; not the game's settings), updates
// the consent information asynchronously, shows the consent form as an
// overlay when one is required, and says whether ads may be requested.
//
// By default a form is required on the first run; the choice (consent or
// not) is remembered. The settings file can make a form not required, the
// update fail (as without a network) or the form fail. Completions reach the
// game through the engine's main-thread queue.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/engine_api.h"
#include "engine/core/math.h"
#include "engine/render/overlay.h"
#include "sdk/consent/consent_settings.h"
#include "sdk/overlay_picture.h"

namespace sdk::consent {

struct ConsentRequestParameters {
  bool tag_for_under_age_of_consent = false;
};

struct FormError {
  int code = 0;
  std::string message;
  // "consent error 2: ..."
  std::string to_string() const;
};

// A loaded consent form. The service shows its own form; the game may keep
// a reference to one.
class ConsentForm {};

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

using ConsentCompletion = std::function<void(std::optional<FormError> error)>;

class ConsentService : public std::enable_shared_from_this<ConsentService> {
 public:
  static constexpr const char* kStateFile = "consent.json";

  // state_dir empty: the choice is kept in memory only.
  ConsentService(engine::Engine& engine, ConsentSettings settings, std::filesystem::path state_dir);

  // The engine's consent service; one with the default settings is added
  // when the app has not installed one.
  static ConsentService& of(engine::Engine& engine);
  static ConsentService& install(engine::Engine& engine, ConsentSettings settings);

  // --- What the game calls ---------------------------------------------------
  void update(const ConsentRequestParameters& parameters, ConsentCompletion done);
  // Shows the form when the last update found one required; the completion
  // runs once afterwards (at once when none is required).
  void load_and_show_form_if_required(ConsentCompletion done);
  bool can_request_ads() const;

  // --- The stand-in's own side ---------------------------------------------
  ConsentSettings& settings() { return settings_; }
  ConsentStatus status() const { return status_; }
  // The remembered choice: true consented, false declined, none not asked.
  std::optional<bool> stored_choice() const { return choice_; }
  int update_calls() const { return update_calls_; }
  bool form_showing() const { return static_cast<bool>(form_done_); }
  // The player answers the form; false when no form is shown.
  bool answer_form(bool consent);
  // Where the form's two answers are drawn.
  static OverlayBox form_button(bool consent);
  OverlayPicture picture() const;
  // The frame module calls it with the engine's unscaled time.
  void advance(double now);

 private:
  struct Pending {
    double due;
    std::function<void()> finish;
  };
  void post(std::function<void()> work);
  void load_choice();
  void store_choice();

  engine::Engine& engine_;
  ConsentSettings settings_;
  std::filesystem::path state_dir_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  std::optional<bool> choice_;
  int update_calls_ = 0;
  double now_ = 0.0;
  double form_since_ = 0.0;
  std::vector<Pending> pending_;
  ConsentCompletion form_done_;
};

// Runs the service's clock and puts the form on the overlay, above the ads.
class ConsentModule : public engine::EngineModule {
 public:
  static constexpr int kOverlayOrder = 20;

  explicit ConsentModule(std::shared_ptr<ConsentService> service_) : service(std::move(service_)), layer_(*this) {}
  void begin_frame(engine::Engine& engine) override { service->advance(engine.time().unscaled_time); }
  void attach(engine::Overlay& overlay) {
    layer_.screen_ = &overlay;
    overlay.add_layer(layer_, kOverlayOrder);
  }

  std::shared_ptr<ConsentService> service;

 private:
  class Layer : public engine::OverlayLayer {
   public:
    explicit Layer(ConsentModule& module) : module_(module) {}
    void draw(engine::Overlay& o) override { draw_picture(o, module_.service->picture()); }
    bool on_press(engine::Vec2 p) override;
    // "Consent" and "DoNotConsent" while the form shows.
    std::vector<Control> controls() const override;

   private:
    friend class ConsentModule;
    ConsentModule& module_;
    const engine::Overlay* screen_ = nullptr;
  };
  Layer layer_;
};

}  // namespace sdk::consent
