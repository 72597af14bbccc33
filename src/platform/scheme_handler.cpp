/*
 * Answers WebKit's requests for the app's scheme from the embedded files. register_app_scheme
 * installs serve as the callback and hands it the context's address; serve turns the request path
 * into a key, reads the file and passes it to respond, which also sends the 404 answers. So every
 * answer, found or not, carries the same set of headers.
 */
#include "scheme_handler.h"

#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "bridge_protocol.h"
#include "embedded_files.h"

namespace tamsel::platform {

namespace {

void respond(WebKitURISchemeRequest* request, const AppContext& context, int status, const char* reason,
             std::string body, const std::string& content_type) {
  // Read before the move below, after which the size of body can no longer be relied on.
  const gsize length = body.size();
  auto* owned = new std::string(std::move(body));
  // The bytes point into the heap string without copying it. WebKit may read the stream after this
  // function returns, so the string is deleted only when the last reference to the bytes goes.
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  // The stream holds its own reference to the bytes, as the response later does to the stream;
  // dropping ours leaves them as the sole owners.
  g_bytes_unref(bytes);

  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  // Once custom headers are set they replace the response's own, so the
  // content type is repeated here or scripts and styles are refused.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", context.content_security_policy.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& context = *static_cast<const AppContext*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // Only the app's own authority is served; tamsel://elsewhere/ is not ours.
  if (uri == nullptr || !is_app_url(uri) || context.files == nullptr) {
    respond(request, context, 404, "Not Found", "Not Found", "text/plain; charset=utf-8");
    return;
  }
  // A request without a path is looked up as the root.
  const std::string key = embedded_key_for_request_path(path ? path : "/");
  std::optional<EmbeddedFile> file = read_embedded_file(*context.files, key);
  if (!file) {
    respond(request, context, 404, "Not Found", "Not Found", "text/plain; charset=utf-8");
    return;
  }
  respond(request, context, 200, "OK", std::move(file->bytes), file->content_type);
}

}  // namespace

void register_app_scheme(WebKitWebContext* web_context, const AppContext& context) {
  // The context is passed unowned, with no destroy function. The const_cast is there only because
  // gpointer is not const; serve casts it back to const.
  webkit_web_context_register_uri_scheme(web_context, std::string(kAppScheme).c_str(), serve,
                                         const_cast<AppContext*>(&context), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  // A secure origin gets storage, module scripts and the page's fetches of its own files.
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kAppScheme).c_str());
  // Puts the scheme among those that CORS requests may address.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, std::string(kAppScheme).c_str());
}

}  // namespace tamsel::platform
