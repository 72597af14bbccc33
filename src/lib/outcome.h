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

  static Outcome success(Json v = nullptr) { return {true, std::move(v)}; }
  static Outcome failure(Json v) { return {false, std::move(v)}; }
  static Outcome failure_message(const std::string& message) { return {false, Json(message)}; }
};

}  // namespace tamsel
