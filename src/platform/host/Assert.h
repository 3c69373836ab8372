#pragma once
// Programming-error checks. Faults of data or environment are results, never asserts.

#include <source_location>
#include <string_view>

namespace tumbo {

/// Prints "file:line: message" to stderr and aborts. Used for API misuse only.
[[noreturn]] void AssertFailed(std::string_view condition, std::string_view message,
                               std::source_location where = std::source_location::current());

/// Aborts unless called on the thread that created the first Scene (debug builds only).
void AssertMainThread(std::source_location where = std::source_location::current());

/// Marks the calling thread as the main thread (the Scene does this when constructed).
void SetMainThread();

}  // namespace tumbo

#define TUMBO_ASSERT(cond, msg)                                 \
  do {                                                          \
    if (!(cond)) ::tumbo::AssertFailed(#cond, (msg));           \
  } while (false)

#ifdef TUMBO_DEBUG
#define TUMBO_ASSERT_MAIN_THREAD() ::tumbo::AssertMainThread()
#else
#define TUMBO_ASSERT_MAIN_THREAD() ((void)0)
#endif
