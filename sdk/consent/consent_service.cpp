/*
 * Keeps one yes-or-no consent answer, stores it as JSON on disk and draws the form that asks for
 * it. Updates are timed entries that advance() finishes on a later frame, and completions then go
 * through the engine's main-thread queue. The completion held in form_done_ is also the mark that
 * the form is showing, which the picture, the overlay layer and the answer code all test. A press
 * and the auto-answer timer both end in answer_form(). The status stays Unknown until an update
 * succeeds, so an update has to come before the form can open.
 */
#include "sdk/consent/consent_service.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/diagnostics.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/time_tolerance.h"
#include "engine/platform/saved_files.h"
#include "sdk/due_work.h"

namespace sdk::consent {

namespace {

constexpr float kPanelWidth = 640.0f;
constexpr float kPanelHeight = 340.0f;
constexpr float kButtonWidth = 240.0f;
constexpr float kButtonHeight = 56.0f;
constexpr double kAutoAnswerDelay = 1.0;

float panel_x() { return (kScreenWidth - kPanelWidth) / 2; }
float panel_y() { return (kScreenHeight - kPanelHeight) / 2; }

// Drawing, hit tests and reported controls all take their boxes from here. With 40 of margin on
// each side, 640 - 2 * 40 - 2 * 240 leaves a gap of 80 between the two buttons, so one press
// cannot hit both.
OverlayBox button(bool consent) {
  OverlayBox box;
  box.anchor = {0.5f, 0.5f};
  box.w = kButtonWidth;
  box.h = kButtonHeight;
  box.y = panel_y() + kPanelHeight - kButtonHeight - 30;
  box.x = consent ? panel_x() + kPanelWidth - kButtonWidth - 40 : panel_x() + 40;
  box.text = consent ? "Consent" : "Do not consent";
  box.fill = consent ? engine::Color{40, 110, 220, 255} : engine::Color{230, 230, 235, 255};
  box.text_color = consent ? engine::Color{255, 255, 255, 255} : engine::Color{30, 30, 40, 255};
  box.outline = box.fill;
  box.text_size = 20;
  return box;
}

}  // namespace

std::string FormError::to_string() const { return "consent error " + std::to_string(code) + ": " + message; }

ConsentService::ConsentService(engine::Engine& engine, ConsentSettings settings, std::filesystem::path state_dir)
    : engine_(engine), settings_(std::move(settings)), state_dir_(std::move(state_dir)) {
  // The choice has to be known before the first update, which uses it to decide between Obtained
  // and Required.
  load_choice();
}

ConsentService& ConsentService::of(engine::Engine& engine) {
  if (auto* module = engine.module<ConsentModule>()) return *module->service;
  return install(engine, ConsentSettings{});
}

ConsentService& ConsentService::install(engine::Engine& engine, ConsentSettings settings) {
  if (auto* module = engine.module<ConsentModule>()) {
    // Only the settings change: the choice, the status and an open form carry over, and references
    // handed out earlier stay valid. A pending update keeps its due time but reads the new
    // settings when it finishes.
    module->service->settings_ = std::move(settings);
    return *module->service;
  }
  auto service = std::make_shared<ConsentService>(engine, std::move(settings), engine.config().data_dir);
  auto module = std::make_unique<ConsentModule>(service);
  // Taken before the move, which leaves the unique_ptr empty; the module itself keeps its address.
  ConsentModule& added = *module;
  engine.add_module(std::move(module));
  added.attach(engine::Overlay::of(engine));
  return *service;
}

void ConsentService::update(const ConsentRequestParameters& parameters, ConsentCompletion done) {
  (void)parameters;  // no age-restricted treatment in the stand-in
  ++update_calls_;
  // Due times count from the last frame's clock: at now_ 5.0 the default latency of 0.2 gives 5.2.
  // The settings are read when the entry finishes, not here.
  pending_.push_back({now_ + settings_.update_latency, [this, done = std::move(done)] {
                        std::optional<FormError> error;
                        if (settings_.update_fails) {
                          // A failed update leaves status_ as it was, so an earlier answer still
                          // counts.
                          error = FormError{2, "the consent information could not be updated: no network connection"};
                        } else if (!settings_.form_required) {
                          status_ = ConsentStatus::NotRequired;
                        } else {
                          // This tests whether an answer exists, not what it is: a remembered
                          // refusal is Obtained too, and the form does not return.
                          status_ = choice_ ? ConsentStatus::Obtained : ConsentStatus::Required;
                        }
                        post([done, error] {
                          if (done) done(error);
                        });
                      }});
}

void ConsentService::load_and_show_form_if_required(ConsentCompletion done) {
  if (settings_.form_fails) {
    post([done] {
      if (done) done(FormError{7, "the consent form could not be loaded"});
    });
    return;
  }
  // An Unknown status also ends here without a form. A second request while the form is open
  // completes without an error and leaves the first one waiting.
  if (status_ != ConsentStatus::Required || form_done_) {
    post([done] {
      if (done) done(std::nullopt);
    });
    return;
  }
  form_done_ = std::move(done);
  // The auto-answer delay is measured from here.
  form_since_ = now_;
}

bool ConsentService::can_request_ads() const {
  switch (status_) {
    case ConsentStatus::NotRequired:
      return true;
    case ConsentStatus::Required:
      return false;
    case ConsentStatus::Obtained:
    case ConsentStatus::Unknown:
      // Before any update has succeeded, the remembered answer decides, so a returning player who
      // consented can get ads without a network. No answer counts as no.
      return choice_.value_or(false);
  }
  return false;
}

bool ConsentService::answer_form(bool consent) {
  if (!form_done_) return false;
  // The answer is set and saved before the completion is posted, so the game's callback already
  // sees it.
  choice_ = consent;
  status_ = ConsentStatus::Obtained;
  store_choice();
  post([done = std::move(form_done_)] {
    if (done) done(std::nullopt);
  });
  // A moved-from std::function has no specified state; the explicit null is what closes the form
  // and makes a second answer return false.
  form_done_ = nullptr;
  return true;
}

OverlayBox ConsentService::form_button(bool consent) { return button(consent); }

// The boxes are listed from back to front, and the picture is empty while no form shows.
OverlayPicture ConsentService::picture() const {
  OverlayPicture picture;
  if (!form_showing()) return picture;
  OverlayBox dim;
  dim.w = kScreenWidth;
  dim.h = kScreenHeight;
  dim.whole_screen = true;
  dim.fill = {0, 0, 0, 160};
  dim.outline = dim.fill;
  picture.push_back(dim);

  OverlayBox panel;
  panel.x = panel_x(), panel.y = panel_y(), panel.w = kPanelWidth, panel.h = kPanelHeight;
  panel.anchor = {0.5f, 0.5f};
  panel.fill = {250, 250, 252, 255};
  panel.outline = {180, 180, 190, 255};
  picture.push_back(panel);

  OverlayBox title;
  title.x = panel.x, title.y = panel.y + 30, title.w = kPanelWidth, title.h = 40;
  title.anchor = {0.5f, 0.5f};
  title.fill = {0, 0, 0, 0};
  title.outline = title.fill;
  title.text_color = {20, 20, 30, 255};
  title.text = "Your privacy choices";
  title.text_size = 28;
  picture.push_back(title);

  // The copy keeps the title's column, anchor, colours and transparent fill. The text spans 100 to
  // 190 below the panel's top, clear of the buttons, which start at 340 - 56 - 30 = 254.
  OverlayBox body = title;
  body.y = panel.y + 100, body.h = 90;
  body.text = "Ads keep this game free. May ads use data from this device?";
  body.text_size = 18;
  picture.push_back(body);

  picture.push_back(button(false));
  picture.push_back(button(true));
  return picture;
}

void ConsentService::advance(double now) {
  // The clock moves first, so the due entries and the form's age are judged by this frame's time.
  now_ = now;
  std::vector<Pending> due = take_due(pending_, now_);
  for (auto& p : due) p.finish();
  // The tolerance lets a frame that rounding puts just short of the full second count: a form
  // opened at 3.0 is answered at about 4.0.
  if (form_showing() && settings_.auto_answer && now_ - form_since_ + engine::kTimeTolerance >= kAutoAnswerDelay)
    answer_form(*settings_.auto_answer);
}

void ConsentService::post(std::function<void()> work) { engine_.main_thread().post(std::move(work)); }

void ConsentService::load_choice() {
  if (state_dir_.empty()) return;
  const auto file = state_dir_ / kStateFile;
  // Only a small regular file is read: a folder or a device in its place
  // (a pipe would never end) is named and the form asks again.
  constexpr std::uintmax_t kLargest = 64 * 1024;
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  // A missing file is the normal first run and is not reported.
  if (!std::filesystem::exists(status)) return;
  const auto refuse = [&](const std::string& why) {
    engine_.diagnostics().report("consent: " + file.string() + " " + why +
                                 "; move it out of the way (the consent form will ask again)");
  };
  if (!std::filesystem::is_regular_file(status))
    return refuse(std::filesystem::is_directory(status) ? "is a folder" : "is not a regular file");
  // On an error file_size returns the largest uintmax_t, so a file whose size cannot be found is
  // refused here as well.
  if (std::filesystem::file_size(file, ec) > kLargest) return refuse("is larger than a consent record can be");
  std::ifstream in(file, std::ios::binary);
  if (!in) return refuse("cannot be read");
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return refuse("cannot be read");
  }
  // With exceptions off, bad text gives a discarded value, which fails is_object(). The key is
  // checked before it is read, because operator[] on a const object requires it to exist.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_object() && json.contains("consent") && json["consent"].is_boolean()) {
    choice_ = json["consent"].get<bool>();
    return;
  }
  // A damaged file counts as no choice: the form asks again.
  engine_.diagnostics().report("consent: " + file.string() + " is damaged; the consent form will ask again");
}

void ConsentService::store_choice() {
  if (state_dir_.empty() || !choice_) return;
  std::error_code ec;
  // An error here is not looked at: without the folder the temporary file fails to open, and the
  // check after close() reports that.
  std::filesystem::create_directories(state_dir_, ec);
  const auto file = state_dir_ / kStateFile;
  const auto temp = state_dir_ / (std::string(kStateFile) + ".tmp");
  {
    std::ofstream out(temp, std::ios::trunc);
    // The file holds one line, such as {"consent":true}.
    out << nlohmann::json{{"consent", *choice_}}.dump() << '\n';
    // A full disk shows only when the bytes leave the buffer: an empty file
    // must never replace the one that holds the answer.
    out.close();
    if (!out) {
      std::filesystem::remove(temp, ec);
      engine_.diagnostics().report("consent: cannot write " + temp.string() + "; the choice is kept for this run only");
      return;
    }
  }
  // The finished file takes the old one's place by name, so the old answer stays until the new one
  // is complete.
  std::filesystem::rename(temp, file, ec);
  if (ec) engine_.diagnostics().report("consent: cannot replace " + file.string() + ": " + ec.message());
  engine::saved_files_changed();
}

std::vector<engine::OverlayLayer::Control> ConsentModule::Layer::controls() const {
  if (!module_.service->form_showing() || screen_ == nullptr) return {};
  return {{"Consent", place_box(*screen_, ConsentService::form_button(true))},
          {"DoNotConsent", place_box(*screen_, ConsentService::form_button(false))}};
}

// Before attach() there is no screen to place the buttons on, and the press is passed on.
bool ConsentModule::Layer::on_press(engine::Vec2 p) {
  ConsentService& service = *module_.service;
  if (!service.form_showing() || screen_ == nullptr) return false;
  if (place_box(*screen_, ConsentService::form_button(true)).contains(p))
    service.answer_form(true);
  else if (place_box(*screen_, ConsentService::form_button(false)).contains(p))
    service.answer_form(false);
  return true;  // the form takes every press while it is shown
}

}  // namespace sdk::consent
