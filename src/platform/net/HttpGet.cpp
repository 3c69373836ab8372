/*
 * Runs one GET on the calling thread through libcurl. The address is checked before libcurl is
 * touched; then an easy handle carries the limits and is driven by a multi handle in a loop that
 * also watches for cancellation. Received bytes pass through a callback into a local buffer, so
 * concurrent calls share only the one-time library setup. After the loop the causes are told apart
 * in a fixed order: cancellation, size, time, other transfer errors, HTTP status.
 */
#include "platform/net/HttpGet.h"
#include "platform/net/detail/HttpAddress.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>

#include "platform/log/Wording.h"

namespace tumbo {
namespace {

// Callers that arrive together wait here until the first has finished the setup, so none creates a
// handle before it.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
  std::string text;
  std::size_t limit = 0;
  bool tooLarge = false;
};

// Tests before copying, so the text never grows past the limit. With a limit of 10 and 8 bytes
// held, a chunk of 2 still fits, while one of 3 is refused whole and sets the flag.
std::size_t Append(char* data, std::size_t size, std::size_t count, void* user) {
  auto& body = *static_cast<Body*>(user);
  const std::size_t n = size * count;
  if (body.text.size() + n > body.limit) {
    body.tooLarge = true;
    return 0;  // anything but n ends the transfer with CURLE_WRITE_ERROR
  }
  body.text.append(data, n);
  return n;
}

}  // namespace

Result<std::string> HttpGet(std::string_view url, const HttpGetLimits& limits, const std::atomic<bool>* cancel) {
  // libcurl needs a null-terminated string, which a string_view does not promise.
  const std::string address(url);
  const std::string where = "GET " + Quoted(address);
  if (!detail::IsHttpAddress(url))
    return Failure{where + ": only http:// and https:// addresses are fetched"};
  GlobalInit();
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(), curl_multi_cleanup);
  if (!curl || !multi) return Failure{where + ": the HTTP client could not be set up"};

  Body body;
  body.limit = limits.maxBodyBytes;
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, address.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM for name lookups off the main thread
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
  // Ends the transfer early when the server announces too long a body; Append covers lengths not
  // known beforehand.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);

  // The multi interface only to look at `cancel` between short waits; one transfer as the easy
  // interface would make it.
  curl_multi_add_handle(multi.get(), c);
  CURLcode code = CURLE_OK;
  bool cancelled = false;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      break;
    }
    // Tested before the cancel flag, so a transfer that has just finished keeps its result, which
    // arrives only through the message queue.
    if (running == 0) {
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left))
        if (msg->msg == CURLMSG_DONE) code = msg->data.result;
      break;
    }
    if (cancel && cancel->load()) {
      cancelled = true;
      break;
    }
    curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
  }
  curl_multi_remove_handle(multi.get(), c);
  if (cancelled) return Failure{where + ": stopped before an answer came (the app is closing)"};

  // Must precede the general error test: a refusal by Append surfaces as a mere write error, and
  // the flag tells why.
  if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    return Failure{where + ": the body is larger than " + std::to_string(limits.maxBodyBytes) + " bytes"};
  if (code == CURLE_OPERATION_TIMEDOUT) {
    // Which limit ended it: without a connection made it was the connect limit (unless the total
    // one is the shorter).
    curl_off_t connected = 0;
    curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connected);
    const std::string detail = std::string(" (") + (error[0] ? error : curl_easy_strerror(code)) + ")";
    // With limits of 3000 and 5000 ms, a timeout without a connection is put down to the connect
    // limit; with equal limits, to the total one.
    if (connected == 0 && limits.connectTimeout < limits.totalTimeout)
      return Failure{where + ": no connection within the connect limit of " +
                     std::to_string(limits.connectTimeout.count()) + " ms" + detail};
    return Failure{where + ": no complete answer within the total limit of " +
                   std::to_string(limits.totalTimeout.count()) + " ms" + detail};
  }
  if (code != CURLE_OK) return Failure{where + ": " + (error[0] ? error : curl_easy_strerror(code))};
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 300 && status < 400)
    return Failure{where + ": the server answered with HTTP status " + std::to_string(status) +
                   " (a redirect; redirects are not followed)"};
  if (status < 200 || status >= 300)
    return Failure{where + ": the server answered with HTTP status " + std::to_string(status)};
  return std::move(body.text);
}

}  // namespace tumbo
