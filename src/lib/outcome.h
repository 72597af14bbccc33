#pragma once
// The answer of one host operation: a JSON value on success, or a JSON value
// (usually a message string) on failure. Exactly one Outcome answers each call.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace tamsel {

// Ordered, so answers keep the key order the page relies on (e.g. {path, defaultPath, isCustom}).
using Json = nlohmann::ordered_json;

struct Outcome {
  bool ok = true;
  Json value;  // success answer, or the failure answer
  // A success answer already written as JSON text (a large set of rows),
  // which then is the answer instead of `value`.
  std::string value_json;
  // Long texts of those rows, carried apart so that the page takes them as
  // they are instead of parsing them out of JSON: kApartCountDigits decimal
  // digits giving their length in UTF-16 code units, then the texts one after
  // another, each cell holding {"apart":[start, length]} in `value_json`
  // instead (in UTF-16 code units from the first text). Empty when no text
  // went apart.
  std::string texts_apart;

  static constexpr std::size_t kApartCountDigits = 12;

  static Outcome success(Json v = nullptr) { return {true, std::move(v), {}, {}}; }
  static Outcome success_json_text(std::string text) {
    Outcome outcome;
    outcome.value_json = std::move(text);
    return outcome;
  }
  static Outcome failure(Json v) { return {false, std::move(v), {}, {}}; }
  static Outcome failure_message(const std::string& message) { return {false, Json(message), {}, {}}; }

  // The answer as a value, whichever form it came in (texts apart stay markers).
  Json answer() const { return ok && !value_json.empty() ? Json::parse(value_json) : value; }
};

}  // namespace tamsel
