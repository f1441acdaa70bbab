/*
 * Turns a JSON settings file into an SdkSettings and hands the result to the SDK modules.
 * read_sdk_settings_file loads the text, reports syntax errors by line and column and passes the
 * root object to parse_sdk_settings, which starts from default settings and overwrites what the
 * file names. Reader does the type, range and key checks and throws SdkSettingsError with the
 * source and the key in its message. install_sdks is a separate, later step, so a rejected file
 * leaves the engine untouched.
 */
#include "sdk/sdk_settings.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "sdk/ads/ad_network.h"
#include "sdk/consent/consent_service.h"

namespace sdk {

namespace {

using nlohmann::json;

class Reader {
 public:
  explicit Reader(std::string where) : where_(std::move(where)) {}

  // Callers count on this not returning: the code after a failed check reads the value as if it
  // had the right type.
  [[noreturn]] void fail(const std::string& key, const std::string& message) const {
    throw SdkSettingsError(where_ + ": \"" + key + "\" " + message);
  }

  // Rejects unknown names, so a misspelt key is an error rather than a setting silently ignored.
  // An empty key stands for the root: "sed" there is reported as "sed", while "frm" inside
  // "consent" is reported as "consent.frm". The set is sorted, so the names are listed
  // alphabetically.
  void only_keys(const json& object, const std::string& key, std::set<std::string> allowed) const {
    if (!object.is_object()) fail(key, "must be an object");
    for (const auto& [name, value] : object.items()) {
      (void)value;
      if (!allowed.contains(name)) {
        std::string list;
        for (const auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
        fail(key.empty() ? name : key + "." + name, "is not a setting; use one of: " + list);
      }
    }
  }

  // Both limits are allowed values: with 0 and 1, a rate of exactly 0 or 1 passes.
  double number(const json& value, const std::string& key, double low, double high) const {
    if (!value.is_number()) fail(key, "must be a number");
    const double v = value.get<double>();
    if (v < low || v > high) fail(key, "must be between " + trim(low) + " and " + trim(high));
    return v;
  }

  // A number for every format, or an object by format name.
  void per_format(const json& value, const std::string& key, double low, double high, ads::AdNetworkSettings& settings,
                  double ads::FormatBehaviour::*member) const {
    if (value.is_number()) {
      const double v = number(value, key, low, high);
      for (const auto& f : ads::kAdFormats) settings.of(f.format).*member = v;
      return;
    }
    if (!value.is_object()) fail(key, "must be a number or an object by format");
    std::set<std::string> names;
    for (const auto& f : ads::kAdFormats) names.insert(std::string(f.key));
    only_keys(value, key, names);
    for (const auto& f : ads::kAdFormats) {
      const std::string name(f.key);
      // A format the object leaves out keeps the value it had, so {} is accepted and changes
      // nothing.
      if (value.contains(name)) settings.of(f.format).*member = number(value[name], key + "." + name, low, high);
    }
  }

  bool boolean(const json& value, const std::string& key) const {
    if (!value.is_boolean()) fail(key, "must be true or false");
    return value.get<bool>();
  }

 private:
  // Shortens a limit for a message. std::to_string writes six decimals, so 3600 arrives as
  // "3600.000000"; dropping the end zeros gives "3600." and then "3600". The point stops the first
  // step from eating the zeros of the whole number, so it must go last.
  static std::string trim(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  std::string where_;
};

void read_consent(const Reader& r, const json& value, consent::ConsentSettings& out) {
  r.only_keys(value, "consent", {"form", "update_fails", "form_fails", "update_latency", "auto_answer"});
  if (value.contains("form")) {
    const auto& form = value["form"];
    // A value that is not a string equals neither name and so ends in fail() too, with no type
    // check of its own.
    if (form == "required")
      out.form_required = true;
    else if (form == "not_required")
      out.form_required = false;
    else
      r.fail("consent.form", "must be \"required\" or \"not_required\"");
  }
  if (value.contains("update_fails")) out.update_fails = r.boolean(value["update_fails"], "consent.update_fails");
  if (value.contains("form_fails")) out.form_fails = r.boolean(value["form_fails"], "consent.form_fails");
  if (value.contains("update_latency"))
    out.update_latency = r.number(value["update_latency"], "consent.update_latency", 0, 3600);
  if (value.contains("auto_answer")) {
    const auto& answer = value["auto_answer"];
    // Null clears the answer, which is not the same as leaving the key out: that keeps the
    // default.
    if (answer.is_null())
      out.auto_answer.reset();
    else if (answer == "consent")
      out.auto_answer = true;
    else if (answer == "decline")
      out.auto_answer = false;
    else
      r.fail("consent.auto_answer", "must be \"consent\", \"decline\" or null");
  }
}

}  // namespace

SdkSettings parse_sdk_settings(const json& root, const std::string& where) {
  const Reader r(where);
  SdkSettings settings;
  // Checking the names first also proves that root is an object, which the lookups below depend
  // on.
  r.only_keys(root, "",
              {"seed", "fill_rate", "load_latency", "show_failure_rate", "failure_codes", "can_show_expiry",
               "initialize_latency", "countdown", "auto_close", "consent", "crash_dependencies"});
  ads::AdNetworkSettings& a = settings.ads;
  // The JSON is const here, and operator[] on a const object must not be given a missing key. Each
  // lookup of an optional key therefore comes after contains().
  if (root.contains("seed")) {
    if (!root["seed"].is_number_unsigned()) r.fail("seed", "must be a whole number of 0 or more");
    a.seed = root["seed"].get<std::uint32_t>();
  }
  if (root.contains("fill_rate"))
    r.per_format(root["fill_rate"], "fill_rate", 0, 1, a, &ads::FormatBehaviour::fill_rate);
  if (root.contains("load_latency"))
    r.per_format(root["load_latency"], "load_latency", 0, 3600, a, &ads::FormatBehaviour::load_latency);
  if (root.contains("show_failure_rate"))
    r.per_format(root["show_failure_rate"], "show_failure_rate", 0, 1, a, &ads::FormatBehaviour::show_failure_rate);
  if (root.contains("failure_codes")) {
    const auto& codes = root["failure_codes"];
    if (!codes.is_array() || codes.empty())
      r.fail("failure_codes", "must be a non-empty array of {\"code\", \"message\"}");
    // The file's list replaces the default codes instead of adding to them. As an empty array was
    // refused above, at least one code remains after parsing.
    a.failure_codes.clear();
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const std::string key = "failure_codes[" + std::to_string(i) + "]";
      // Fails unless the entry is an object, so this must run before the lookups in codes[i]. The
      // index goes into the key: the second entry is reported as "failure_codes[1]".
      r.only_keys(codes[i], key, {"code", "message"});
      ads::FailureCode code;
      if (!codes[i].contains("code") || !codes[i]["code"].is_number_integer())
        r.fail(key + ".code", "must be a whole number");
      code.code = codes[i]["code"].get<int>();
      if (codes[i].contains("message")) {
        if (!codes[i]["message"].is_string()) r.fail(key + ".message", "must be a string");
        code.message = codes[i]["message"].get<std::string>();
      }
      a.failure_codes.push_back(code);
    }
  }
  if (root.contains("can_show_expiry")) {
    // Null means no expiry value at all; 0 is an ordinary number and is stored as one.
    if (root["can_show_expiry"].is_null())
      a.can_show_expiry.reset();
    else
      a.can_show_expiry = r.number(root["can_show_expiry"], "can_show_expiry", 0, 1e9);
  }
  if (root.contains("initialize_latency"))
    a.initialize_latency = r.number(root["initialize_latency"], "initialize_latency", 0, 3600);
  if (root.contains("countdown")) a.countdown = r.number(root["countdown"], "countdown", 0, 3600);
  if (root.contains("auto_close")) {
    if (root["auto_close"].is_null())
      a.auto_close.reset();
    else
      a.auto_close = r.number(root["auto_close"], "auto_close", 0, 3600);
  }
  if (root.contains("consent")) read_consent(r, root["consent"], settings.consent);
  if (root.contains("crash_dependencies")) {
    const auto& value = root["crash_dependencies"];
    // A value that is not a string becomes an empty status, so it gets the same message as a name
    // that is not known.
    const auto status = value.is_string() ? crash::status_from_name(value.get<std::string>()) : std::nullopt;
    if (!status)
      r.fail("crash_dependencies",
             "must be \"Available\", \"UnavailableDisabled\", \"UnavailableInvalid\", \"UnavailableMissing\", "
             "\"UnavailablePermission\", \"UnavailableUpdateRequired\", \"UnavailableUpdating\" or "
             "\"UnavailableOther\"");
    settings.crash_dependencies = status;
  }
  return settings;
}

SdkSettings read_sdk_settings_file(const std::filesystem::path& file) {
  const std::string where = "ads config " + file.string();
  // Binary mode keeps line ends as they are in the file, so the offsets used for error places
  // count its real bytes.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SdkSettingsError(where + ": cannot be read; give an existing JSON file");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Where a byte is, as an editor shows it.
  const auto place = [&text](std::size_t at) {
    // An error at the end of the input may point past the last byte.
    at = std::min(at, text.size());
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    const auto line_start = text.rfind('\n', at == 0 ? 0 : at - 1);
    const auto column = line_start == std::string::npos || at == 0 ? at + 1 : at - line_start;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
  };
  const std::string see = "; see \"Ad network settings file\" in the README";
  // The parser takes a NUL byte for the end of the input, so without this check anything after one
  // could be dropped without a word.
  if (const auto nul = text.find('\0'); nul != std::string::npos)
    throw SdkSettingsError(where + ": is not valid JSON: a NUL byte at " + place(nul) + see);
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& error) {
    // The parser counts bytes from 1 and place() from 0. The test for 0 keeps the unsigned
    // subtraction from wrapping round.
    throw SdkSettingsError(where + ": is not valid JSON at " + place(error.byte > 0 ? error.byte - 1 : 0) + see);
  }
  // Valid JSON can still be an array or a bare value. Caught here, the message can speak of the
  // whole file; only_keys would name an empty key.
  if (!root.is_object()) throw SdkSettingsError(where + ": must hold one JSON object, {\"key\": value, ...}" + see);
  return parse_sdk_settings(root, where);
}

void install_sdks(engine::Engine& engine, const SdkSettings& settings) {
  ads::AdNetwork::install(engine, settings.ads);
  consent::ConsentService::install(engine, settings.consent);
  auto& crash = crash::CrashReporting::of(engine);
  // Without the setting, crash reporting keeps the status it already has.
  if (settings.crash_dependencies) crash.set_dependency_status(*settings.crash_dependencies);
}

}  // namespace sdk
