// The browser's HTTP GET: emscripten's fetch, synchronous on the calling worker thread (the
// callers already keep it off the main thread, as they do for libcurl on the desktop). The
// browser itself refuses redirects to other origins without CORS and other schemes.

#include "platform/net/HttpGet.h"
#include "platform/net/detail/HttpAddress.h"

#include <atomic>

#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>
#include <memory>

#include "platform/log/Wording.h"

namespace tumbo {

// The browser's fetch runs synchronously on the calling (service) thread: a cancel stops a request
// that has not started; one under way ends within the total time limit and keeps its answer.
Result<std::string> HttpGet(std::string_view url, const HttpGetLimits& limits, const std::atomic<bool>* cancel) {
  const std::string address(url);
  const std::string where = "GET " + Quoted(address);
  if (!detail::IsHttpAddress(url))
    return Failure{where + ": only http:// and https:// addresses are fetched"};
  if (cancel && cancel->load()) return Failure{where + ": cancelled"};

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS;
  attr.timeoutMSecs = static_cast<unsigned long>(limits.totalTimeout.count());
  std::unique_ptr<emscripten_fetch_t, int (*)(emscripten_fetch_t*)> fetch(emscripten_fetch(&attr, address.c_str()),
                                                                         emscripten_fetch_close);
  if (!fetch) return Failure{where + ": the HTTP client could not be set up"};
  const unsigned short status = fetch->status;
  if (status == 0)
    return Failure{where + ": no answer (" + (fetch->statusText[0] ? fetch->statusText : "network error or time limit of " +
                                                std::to_string(limits.totalTimeout.count()) + " ms") + ")"};
  // The browser follows redirects itself; any status the page sees but 2xx is a failure.
  if (status < 200 || status >= 300)
    return Failure{where + ": the server answered with HTTP status " + std::to_string(status)};
  if (fetch->numBytes > limits.maxBodyBytes)
    return Failure{where + ": the body is larger than " + std::to_string(limits.maxBodyBytes) + " bytes"};
  return std::string(fetch->data, static_cast<std::size_t>(fetch->numBytes));
}

}  // namespace tumbo
