// The page bridge's rules: message reading, well-formed strings, the reply
// text, and which host operations a page may call.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app_context.h"
#include "bridge_protocol.h"

namespace tamsel::platform {
namespace {

TEST(BridgeProtocol, LoneSurrogatesBecomeReplacementCharacters) {
  // Each pair is a JSON text and its mended form. In the fourth, the first high surrogate has no
  // low one right after it and is replaced, while the second pairs up and stays. Raw bytes follow
  // the usual UTF-8 rule: ED cannot be followed by A0, so all three bytes are replaced one by one,
  // while E5 A1 is a valid beginning and becomes a single U+FFFD.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"("a\ud800b")", R"("a\ufffdb")"},
      {R"("\udc00")", R"("\ufffd")"},
      {R"("\ud83d\ude00")", R"("\ud83d\ude00")"},  // a pair stays
      {R"("\ud83d\ud83d\ude00")", R"("\ufffd\ud83d\ude00")"},
      {R"("\ude00\ud83d")", R"("\ufffd\ufffd")"},
      {R"("end\ud800")", R"("end\ufffd")"},
      {R"("\\ud800")", R"("\\ud800")"},  // an escaped backslash, not an escape
      {R"("\u0041\n\"")", R"("\u0041\n\"")"},
      {"\"\xff\xfe\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"\"\xED\xA0\x80\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate coded as UTF-8
      {"\"塔姆塞\"", "\"塔姆塞\""},
      {"\"\xE5\xA1\"", "\"\xEF\xBF\xBD\""},  // a character cut short is one U+FFFD
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(well_formed_json_text(in), out) << in;
    // With the last argument false, a parse error gives a discarded value instead of an exception.
    EXPECT_FALSE(Json::parse(well_formed_json_text(in), nullptr, false).is_discarded()) << in;
    // A message carrying the text reads as the well-formed text, whether or not it needed mending.
    auto parsed = parse_bridge_message(R"({"op":"x","args":{"text":)" + in + "}}");
    ASSERT_TRUE(std::holds_alternative<BridgeMessage>(parsed)) << in;
    EXPECT_EQ(std::get<BridgeMessage>(parsed).args["text"], Json::parse(out)) << in;
  }
}

TEST(BridgeProtocol, MessagesAreOpAndAnObjectOfArguments) {
  auto ok = parse_bridge_message(R"({"op":"sync_chapter_file","args":{"folderName":"雪"}})");
  ASSERT_TRUE(std::holds_alternative<BridgeMessage>(ok));
  EXPECT_EQ(std::get<BridgeMessage>(ok).op, "sync_chapter_file");
  EXPECT_EQ(std::get<BridgeMessage>(ok).args, Json::parse(R"({"folderName":"雪"})"));

  // Missing and null arguments both become an empty object, so a handler can look up keys without
  // checking for null first.
  for (const char* no_args : {R"({"op":"a"})", R"({"op":"a","args":null})"}) {
    auto parsed = parse_bridge_message(no_args);
    ASSERT_TRUE(std::holds_alternative<BridgeMessage>(parsed)) << no_args;
    EXPECT_EQ(std::get<BridgeMessage>(parsed).args, Json::object());
  }
  // Covers empty input, valid JSON of the wrong shape, an empty or non-text op, arguments that are
  // not an object, and broken JSON. Each comes back as an error text, not as an exception.
  for (const char* bad : {"", "\"text\"", "[]", "{}", R"({"op":""})", R"({"op":5})", R"({"op":"a","args":[1]})",
                          R"({"op":"a","args":"x"})", "{broken"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(parse_bridge_message(bad))) << bad;
  }
}

TEST(BridgeProtocol, OnlyMessagesWithTheFrameKeyComeFromTheMainFrame) {
  const std::string key = "tamsel-frame-1234:";
  // The key is cut off and the rest is handed on unchanged. The refused texts have no key, a key
  // that differs in one digit, a key without its final colon, or nothing at all.
  EXPECT_EQ(main_frame_message(key + R"({"op":"a"})", key), std::optional<std::string_view>(R"({"op":"a"})"));
  for (const std::string& posted : {std::string(R"({"op":"a"})"), std::string("tamsel-frame-1235:{}"),
                                    std::string("tamsel-frame-1234"), std::string()})
    EXPECT_FALSE(main_frame_message(posted, key)) << posted;
  // Every text starts with an empty key, so a plain prefix test would let this one through.
  EXPECT_FALSE(main_frame_message("{}", ""));  // no key, no caller
}

TEST(BridgeProtocol, DeepNestingIsRefusedBeforeParsing) {
  const auto nested = [](std::size_t depth) {
    return R"({"op":"a","args":{"v":)" + std::string(depth, '[') + std::string(depth, ']') + "}}";
  };
  // The message object and args add two levels around the arrays, so this depth lands exactly on
  // the limit and is still accepted. In the loop below, kMaxMessageNesting arrays make two levels
  // too many.
  EXPECT_TRUE(std::holds_alternative<BridgeMessage>(parse_bridge_message(nested(kMaxMessageNesting - 2))));
  for (std::size_t depth : {kMaxMessageNesting, std::size_t{100000}}) {
    auto refused = parse_bridge_message(nested(depth));
    ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << depth;
    EXPECT_EQ(std::get<std::string>(refused), "宿主收到的消息嵌套过深，无法处理");
  }
  // Brackets inside texts are not nesting.
  const std::string in_text = R"({"op":"a","args":{"v":")" + std::string(100000, '[') + R"("}})";
  EXPECT_TRUE(std::holds_alternative<BridgeMessage>(parse_bridge_message(in_text)));
}

TEST(BridgeProtocol, RefusalsShowOnlyTheBeginningOfWhatTheyName) {
  const std::string huge(10 * 1024 * 1024, 'x');
  // The bound is in bytes and covers the whole message, fixed wording included, so a page cannot
  // blow up a reply or a log line with a 10 MB name.
  EXPECT_LT(operation_not_granted_message("plugin:" + huge).size(), 300u);
  auto refused = parse_bridge_message(R"({"op":")" + huge + R"(","args":1})");
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_LT(std::get<std::string>(refused).size(), 300u);
}

TEST(BridgeProtocol, RepliesAreOneJsonText) {
  // Parsed before comparing, so neither key order nor spacing matters here.
  EXPECT_EQ(Json::parse(reply_text(Outcome::success(Json{{"rows", 1}}))),
            Json::parse(R"({"ok":true,"value":{"rows":1}})"));
  EXPECT_EQ(Json::parse(reply_text(Outcome::success())), Json::parse(R"({"ok":true,"value":null})"));
  EXPECT_EQ(Json::parse(reply_text(Outcome::failure(Json{{"code", "CLOUD_REQUEST_TIMEOUT"}, {"message", "超时"}}))),
            Json::parse(R"({"ok":false,"error":{"code":"CLOUD_REQUEST_TIMEOUT","message":"超时"}})"));
  // Bytes that are not UTF-8 (say from a database row) do not break the reply.
  std::string reply = reply_text(Outcome::success(std::string("a\xff")));
  EXPECT_FALSE(Json::parse(reply, nullptr, false).is_discarded());
}

TEST(BridgeProtocol, AReplyWrittenInItsAnswersBufferIsTheSameText) {
  // The last outcome is a failure that also holds a JSON text. Both ways of writing the reply have
  // to treat that mix alike.
  for (const Outcome& outcome :
       {Outcome::success_json_text(R"([{"id":"a","content":"第一章"},{"id":"b","n":1.5}])"),
        Outcome::success_json_text("[]"), Outcome::success(Json{{"rows", 1}}), Outcome::success(),
        Outcome::failure_message("失败"), Outcome{false, Json("失败"), "[1]"}}) {
    // The copy is given away to the overload that may reuse its buffer, while the original stays
    // intact for the expected text.
    Outcome moved = outcome;
    EXPECT_EQ(reply_text(std::move(moved)), reply_text(outcome));
  }
  // Compared as raw text, which fixes the key order and shows the given JSON placed in the reply
  // without any added spaces.
  EXPECT_EQ(reply_text(Outcome::success_json_text("[1,2]")), R"({"ok":true,"value":[1,2]})");
}

TEST(BridgeProtocol, TextsApartComeBeforeTheReply) {
  Outcome outcome = Outcome::success_json_text(R"([{"content":{"apart":[0,3]}}])");
  outcome.texts_apart = "000000000003第一章";
  // The texts go in front exactly as given, and the JSON starts right after them. The 3 in the
  // prefix agrees with the three characters of 第一章, not with its nine bytes in UTF-8.
  EXPECT_EQ(reply_text(outcome), R"(000000000003第一章{"ok":true,"value":[{"content":{"apart":[0,3]}}]})");
  // A failure never carries them.
  Outcome failed = Outcome::failure_message("失败");
  failed.texts_apart = "000000000001x";
  EXPECT_EQ(reply_text(failed), R"({"ok":false,"error":"失败"})");
}

TEST(BridgeProtocol, AppOriginIsSchemeAndAuthorityExactly) {
  EXPECT_EQ(app_url("index.html"), "tamsel://app/index.html");
  for (const char* ours :
       {"tamsel://app/index.html", "tamsel://app/", "tamsel://app", "tamsel://app?x", "tamsel://app#a"})
    EXPECT_TRUE(is_app_url(ours)) << ours;
  for (const char* other : {"tamsel://application/", "tamsel://app.evil/", "tamsel://app:80/", "tamsel://other/",
                            "https://app/", "about:blank", "", "tamsel:app", "TAMSEL://app/x"})
    EXPECT_FALSE(is_app_url(other)) << other;
}

TEST(OperationAllowList, OwnCommandsAreNotHostOperations) {
  // The name needs the "plugin:" beginning with its colon, so the bare word "plugin" is not
  // enough.
  EXPECT_TRUE(is_host_operation_name("plugin:sql|load"));
  EXPECT_FALSE(is_host_operation_name("cloud_api_request"));
  EXPECT_FALSE(is_host_operation_name("plugin"));
}

TEST(LinkRule, TheOpenerTakesWebMailAndPhoneLinksOnly) {
  const AppContext context = build_app_context();
  // Unlike the app's own origin, the scheme is matched here without regard to case. Web links need
  // both slashes, and a space or line break anywhere refuses the link.
  for (const char* allowed : {"https://example.com/a?b#c", "http://example.com", "mailto:writer@example.com",
                              "tel:+8610123456", "HTTPS://EXAMPLE.COM/", "MailTo:a@b.c"})
    EXPECT_TRUE(opener_allows_url(context, allowed)) << allowed;
  for (const char* refused :
       {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x", "tamsel://app/", "ftp://example.com",
        "https:/example.com", "example.com", "", "smb://host/share", "https://example.com/ a", "https://exa\nmple.com"})
    EXPECT_FALSE(opener_allows_url(context, refused)) << refused;
}

TEST(AppContext, ConstantsAsTheShellUsesThem) {
  const AppContext context = build_app_context();
  // The text and the three numbers are checked separately, so a release has to change both here.
  EXPECT_EQ(context.version_text, "1.0.5");
  EXPECT_EQ(context.version.major, 1);
  EXPECT_EQ(context.version.minor, 0);
  EXPECT_EQ(context.version.patch, 5);
  EXPECT_EQ(context.window.width, 1200);
  EXPECT_EQ(context.window.min_height, 680);
  // The whole policy is one string, so any changed directive, order or space fails and has to be
  // repeated here on purpose.
  EXPECT_EQ(context.content_security_policy,
            "default-src 'self'; img-src 'self' asset: data:; media-src 'self' blob: data:; "
            "style-src 'self' 'unsafe-inline'; connect-src ipc:");
}

// The version has one source, the project's; the front end's package says the same.
TEST(AppContext, TheVersionIsTheFrontEndsToo) {
  std::ifstream package(std::string(TAMSEL_SOURCE_DIR) + "/frontend/package.json");
  ASSERT_TRUE(package) << "frontend/package.json is missing";
  const Json parsed = Json::parse(package, nullptr, false);
  // Must stop the test when the key is absent, because reading a missing key from a const object
  // is undefined in the JSON library.
  ASSERT_TRUE(parsed.is_object() && parsed.contains("version"));
  EXPECT_EQ(parsed["version"], build_app_context().version_text);
}

}  // namespace
}  // namespace tamsel::platform
