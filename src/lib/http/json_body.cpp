#include "json_body.h"

namespace tamsel::http {

namespace {
struct StoppedByObserver {
  std::string reason;
};
}  // namespace

JsonBody parse_json_body(std::string_view bytes, const JsonEventObserver& observer) {
  // The reader would skip a byte-order mark; an answer that starts with one is not JSON.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return {std::nullopt, "unexpected byte-order mark"};
  try {
    Json value = Json::parse(
        bytes,
        [&observer](int depth, Json::parse_event_t event, Json& parsed) {
          if (depth > kMaxJsonDepth) throw StoppedByObserver{"JSON nested too deeply"};
          if (observer && !observer(depth, event, parsed)) throw StoppedByObserver{"unexpected JSON content"};
          return true;
        },
        /*allow_exceptions=*/true, /*ignore_comments=*/false);
    return {std::move(value), {}};
  } catch (const StoppedByObserver& stop) {
    return {std::nullopt, stop.reason};
  } catch (const Json::exception& e) {
    return {std::nullopt, e.what()};
  }
}

}  // namespace tamsel::http
