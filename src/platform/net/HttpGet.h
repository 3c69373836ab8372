#pragma once
// One blocking HTTP GET of a text document, bounded in time and size. It blocks the calling
// thread for up to `totalTimeout`, so callers on the main thread hand it to a thread of their own.
// Safe to call from several threads at once.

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
/// names the address, for another scheme, a failed connection, a time limit passed, a body larger
/// than the limit and an HTTP status of 400 or more.
Result<std::string> HttpGet(std::string_view url, const HttpGetLimits& limits = {});

}  // namespace tumbo
