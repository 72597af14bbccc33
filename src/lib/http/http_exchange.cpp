/*
 * Runs one blocking request on a curl handle and returns either a response or a classified
 * failure. Client::create sets the options that last for the handle's life, and send adds those of
 * the single request. During the transfer two callbacks fill a Reception on send's stack, which
 * classify reads if curl reports an error. HTTP statuses are not judged here: a 404 or a redirect
 * is a Response. A client has one handle, so calls to send on it must not overlap.
 */
#include "http_exchange.h"

#include <curl/curl.h>

#include <mutex>

namespace tamsel::http {

namespace {

void ensure_library_initialised() {
  // The library must be initialised before handles are made, and threads may create their first
  // clients together; call_once makes the others wait until it is done.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What arrives while one request runs.
struct Reception {
  std::string body;
  // Copied from the settings by send; left at zero, it would refuse any non-empty body.
  std::size_t max_body_bytes = 0;
  // Lets classify replace curl's write error text with the real reason.
  bool body_too_large = false;
  bool head_complete = false;  // the final (non-1xx) head has ended
  // Set by a 1xx status line and cleared by the next other one, so that the blank line ending a
  // 1xx head is not taken for the end of the final head.
  bool in_informational_head = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* reception = static_cast<Reception*>(user);
  const std::size_t bytes = size * count;
  // Checked before appending, so the body never passes the limit: with a limit of 10 and 8 bytes
  // held, a block of 2 is kept and a block of 3 stops the transfer.
  if (reception->body.size() + bytes > reception->max_body_bytes) {
    reception->body_too_large = true;
    return 0;  // makes the library stop with a write error
  }
  reception->body.append(data, bytes);
  return bytes;
}

// Curl calls this for one complete header line at a time, the status line and the closing blank
// line included.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* reception = static_cast<Reception*>(user);
  const std::string_view line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0)
    reception->in_informational_head = line.size() > 9 && line[9] == '1';
  else if ((line == "\r\n" || line == "\n") && !reception->in_informational_head)
    reception->head_complete = true;
  // Any other count would make curl abort the transfer.
  return size * count;
}

bool is_connect_failure(CURLcode code) {
  // Handshake and certificate errors belong with refused connections, since they stop the attempt
  // before the request is sent.
  switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_PROXY:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return true;
    default: return false;
  }
}

Failure classify(CURLcode code, const Reception& reception, const char* detail) {
  // Curl does not fill the detail buffer for every error; its general text for the code stands in
  // then.
  std::string description = detail[0] != '\0' ? detail : curl_easy_strerror(code);
  if (reception.body_too_large) description = "answer body too large";
  // The order decides: a timeout stays a timeout even after the head arrived. A body stopped by
  // the size limit is a write error in curl, so it falls through to kReadingBody once the head is
  // complete.
  FailureKind kind = code == CURLE_OPERATION_TIMEDOUT ? FailureKind::kTimeout
                     : is_connect_failure(code)       ? FailureKind::kConnect
                     : reception.head_complete        ? FailureKind::kReadingBody
                                                      : FailureKind::kExchange;
  return {kind, std::move(description)};
}

}  // namespace

// Tab and bytes from 0x80 up pass, so UTF-8 text fits. Reading the bytes as signed would make
// those negative and refuse them.
bool fits_in_header(const std::string& value) {
  for (unsigned char c : value)
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  return true;
}

std::unique_ptr<Client> Client::create(const ClientSettings& settings) {
  ensure_library_initialised();
  CURL* curl = curl_easy_init();
  if (!curl) return nullptr;
  // The chain stops at the first option curl refuses, and then no client is made. NOSIGNAL keeps
  // curl from using signals for timeouts, which matters in a process with several threads.
  bool ok = curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK &&
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, settings.https_only ? "https" : "http,https") == CURLE_OK &&
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connect_timeout.count())) ==
                CURLE_OK &&
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.total_timeout.count())) == CURLE_OK &&
            // One request, one connection: nothing is kept for later requests.
            curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK;
  if (ok && !settings.extra_ca_file.empty()) {
    // The system store stays trusted through its folder; the extra file adds to it.
    ok = curl_easy_setopt(curl, CURLOPT_CAINFO, settings.extra_ca_file.c_str()) == CURLE_OK &&
         curl_easy_setopt(curl, CURLOPT_CAPATH, "/etc/ssl/certs") == CURLE_OK;
  }
  // No Client owns the handle yet, so it is freed here; after construction the destructor does it.
  if (!ok) {
    curl_easy_cleanup(curl);
    return nullptr;
  }
  return std::unique_ptr<Client>(new Client(curl, settings));
}

Client::~Client() { curl_easy_cleanup(static_cast<CURL*>(handle_)); }

Exchange Client::send(const Request& request, const ProxySettings& proxy) {
  CURL* curl = static_cast<CURL*>(handle_);
  // Curl keeps plain pointers to this and to the detail buffer, so both must live until the
  // transfer ends; each send sets its own.
  Reception reception;
  reception.max_body_bytes = settings_.max_body_bytes;
  char detail[CURL_ERROR_SIZE] = {0};

  curl_slist* headers = nullptr;
  // The list copies each string, so the temporary may go at once.
  for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  // No "Expect: 100-continue" pause before a body, and no form content type
  // on a request without one.
  headers = curl_slist_append(headers, "Expect:");
  bool has_content_type = false;
  for (const auto& header : request.headers) has_content_type = has_content_type || header.first == "Content-Type";
  // A name with a colon and no value tells curl to leave out the header it would add itself.
  if (!has_content_type) headers = curl_slist_append(headers, "Content-Type:");

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // An empty string turns proxies off and also stops curl from reading the proxy variables itself.
  curl_easy_setopt(curl, CURLOPT_PROXY, proxy.proxy.c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROXY, proxy.no_proxy.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reception);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reception);
  const bool sends_body =
      request.body || request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
  if (sends_body) {
    // POST and PUT without a body still say "Content-Length: 0".
    const std::string& body = request.body ? *request.body : std::string();
    // The size must be set before the copy: curl then copies that many bytes, where it would
    // otherwise stop at the first zero byte.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  // HTTPGET resets the method; the custom method is set again after it.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());

  const CURLcode code = curl_easy_perform(curl);
  // The list is detached before it is freed, so the handle keeps no pointer to it, and this
  // happens before the error return so that both outcomes release it.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);

  if (code != CURLE_OK) return tamsel::Unexpected<Failure>{classify(code, reception, detail)};
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return Response{static_cast<int>(status), std::move(reception.body)};
}

}  // namespace tamsel::http
