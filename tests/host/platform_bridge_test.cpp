// The page bridge's rules: message reading, well-formed strings, the reply
// text, and which host operations a page may call.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app_context.h"
#include "bridge_protocol.h"

namespace tamsel::platform {
namespace {

TEST(BridgeProtocol, LoneSurrogatesBecomeReplacementCharacters) {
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
      {"\"\xE5\xA1\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // cut short
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(well_formed_json_text(in), out) << in;
    EXPECT_FALSE(Json::parse(well_formed_json_text(in), nullptr, false).is_discarded()) << in;
  }
  auto parsed = parse_bridge_message(R"({"op":"x","args":{"text":"a\ud800"}})");
  ASSERT_TRUE(std::holds_alternative<BridgeMessage>(parsed));
  EXPECT_EQ(std::get<BridgeMessage>(parsed).args["text"], "a\xEF\xBF\xBD");
}

TEST(BridgeProtocol, MessagesAreOpAndAnObjectOfArguments) {
  auto ok = parse_bridge_message(R"({"op":"sync_chapter_file","args":{"folderName":"雪"}})");
  ASSERT_TRUE(std::holds_alternative<BridgeMessage>(ok));
  EXPECT_EQ(std::get<BridgeMessage>(ok).op, "sync_chapter_file");
  EXPECT_EQ(std::get<BridgeMessage>(ok).args, Json::parse(R"({"folderName":"雪"})"));

  for (const char* no_args : {R"({"op":"a"})", R"({"op":"a","args":null})"}) {
    auto parsed = parse_bridge_message(no_args);
    ASSERT_TRUE(std::holds_alternative<BridgeMessage>(parsed)) << no_args;
    EXPECT_EQ(std::get<BridgeMessage>(parsed).args, Json::object());
  }
  for (const char* bad : {"", "\"text\"", "[]", "{}", R"({"op":""})", R"({"op":5})", R"({"op":"a","args":[1]})",
                          R"({"op":"a","args":"x"})", "{broken"}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(parse_bridge_message(bad))) << bad;
  }
}

TEST(BridgeProtocol, RepliesAreOneJsonText) {
  EXPECT_EQ(Json::parse(reply_text(Outcome::success(Json{{"rows", 1}}))),
            Json::parse(R"({"ok":true,"value":{"rows":1}})"));
  EXPECT_EQ(Json::parse(reply_text(Outcome::success())), Json::parse(R"({"ok":true,"value":null})"));
  EXPECT_EQ(Json::parse(reply_text(Outcome::failure(Json{{"code", "CLOUD_REQUEST_TIMEOUT"}, {"message", "超时"}}))),
            Json::parse(R"({"ok":false,"error":{"code":"CLOUD_REQUEST_TIMEOUT","message":"超时"}})"));
  // Bytes that are not UTF-8 (say from a database row) do not break the reply.
  std::string reply = reply_text(Outcome::success(std::string("a\xff")));
  EXPECT_FALSE(Json::parse(reply, nullptr, false).is_discarded());
}

TEST(BridgeProtocol, AppOriginIsSchemeAndAuthorityExactly) {
  EXPECT_EQ(app_url("index.html"), "tamsel://app/index.html");
  for (const char* ours : {"tamsel://app/index.html", "tamsel://app/", "tamsel://app", "tamsel://app?x", "tamsel://app#a"})
    EXPECT_TRUE(is_app_url(ours)) << ours;
  for (const char* other : {"tamsel://application/", "tamsel://app.evil/", "tamsel://app:80/", "tamsel://other/",
                            "https://app/", "about:blank", "", "tamsel:app", "TAMSEL://app/x"})
    EXPECT_FALSE(is_app_url(other)) << other;
}

// What the page may call: granted for window main, and provided by this shell.
bool page_may_call(const AppContext& context, const std::string& op, const std::string& window = "main") {
  return operation_granted(context, window, op) && host_operation_provided(op);
}

TEST(OperationAllowList, ThePageCallsExactlyTheOperationsItUses) {
  const AppContext context = build_app_context();
  EXPECT_EQ(context.granted_operations.size(), 103u);
  for (const char* used : {"plugin:dialog|save", "plugin:dialog|open", "plugin:fs|write_file",
                           "plugin:opener|open_url", "plugin:sql|load", "plugin:sql|execute", "plugin:sql|select",
                           "plugin:sql|close", "plugin:window|set_always_on_top", "plugin:app|name",
                           "plugin:app|version"})
    EXPECT_TRUE(page_may_call(context, used)) << used;
  // Not granted at all, granted but not provided here, or a near miss.
  for (const char* refused : {"plugin:dialog|message", "plugin:dialog|ask", "plugin:dialog|confirm",
                              "plugin:fs|read_file", "plugin:fs|remove", "plugin:shell|execute",
                              "plugin:sql|load_extension", "plugin:menu|new", "plugin:fs|write", "plugin:fs|open",
                              "plugin:window|close", "plugin:SQL|load", "plugin:sql|load ", "sql|load",
                              "plugin:sql", "plugin:"})
    EXPECT_FALSE(page_may_call(context, refused)) << refused;
  EXPECT_FALSE(page_may_call(context, "plugin:sql|load", "other"));
}

TEST(OperationAllowList, OwnCommandsAreNotHostOperations) {
  EXPECT_TRUE(is_host_operation_name("plugin:sql|load"));
  EXPECT_FALSE(is_host_operation_name("cloud_api_request"));
  EXPECT_FALSE(is_host_operation_name("plugin"));
}

TEST(LinkRule, TheOpenerTakesWebMailAndPhoneLinksOnly) {
  const AppContext context = build_app_context();
  for (const char* allowed : {"https://example.com/a?b#c", "http://example.com", "mailto:writer@example.com",
                              "tel:+8610123456", "HTTPS://EXAMPLE.COM/", "MailTo:a@b.c"})
    EXPECT_TRUE(opener_allows_url(context, allowed)) << allowed;
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x", "tamsel://app/",
                              "ftp://example.com", "https:/example.com", "example.com", "", "smb://host/share",
                              "https://example.com/ a", "https://exa\nmple.com"})
    EXPECT_FALSE(opener_allows_url(context, refused)) << refused;
}

TEST(AppContext, ConstantsAsTheShellUsesThem) {
  const AppContext context = build_app_context();
  EXPECT_EQ(context.identifier, "com.tamsel.writer.cn");
  EXPECT_EQ(context.version.major, 1);
  EXPECT_EQ(context.version.minor, 0);
  EXPECT_EQ(context.version.patch, 5);
  EXPECT_EQ(context.window.width, 1200);
  EXPECT_EQ(context.window.min_height, 680);
  EXPECT_EQ(context.sql_preload, std::vector<std::string>{"sqlite:tamsel.db"});
  EXPECT_EQ(context.content_security_policy,
            "default-src 'self'; img-src 'self' asset: data:; media-src 'self' blob: data:; "
            "style-src 'self' 'unsafe-inline'; connect-src ipc:");
}

}  // namespace
}  // namespace tamsel::platform
