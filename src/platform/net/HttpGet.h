#pragma once
// One blocking HTTP GET of a text document, bounded in time and size. It blocks the calling
// thread for up to `totalTimeout`, so callers on the main thread hand it to a thread of their own.
// Safe to call from several threads at once.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/host/Result.h"

namespace tumbo {

struct HttpGetLimits {
  /// Time to reach the server (name lookup and connect).
  std::chrono::milliseconds connectTimeout{3000};
  /// Time for the whole exchange, connect included.
  std::chrono::milliseconds totalTimeout{5000};
  /// A longer body ends the transfer as a failure; nothing beyond this is kept in memory.
  std::size_t maxBodyBytes = 1u << 20;
};

/// The body of `url` (http or https only; no redirects are followed). Fails, with a message that
/// names the address, for another scheme, a failed connection, a time limit passed (saying which
/// one), a body larger than the limit and any HTTP status but 2xx (a redirect is a failure, not a
/// document). When `cancel` is given and becomes true, the transfer ends within about 50 ms as a
/// failure, so a thread making the request can be joined at once.
Result<std::string> HttpGet(std::string_view url, const HttpGetLimits& limits = {},
                            const std::atomic<bool>* cancel = nullptr);

}  // namespace tumbo
