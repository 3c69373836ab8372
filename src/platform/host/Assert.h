#pragma once
// Programming-error checks. Faults of data or environment are results, never asserts.

#include <string_view>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace tumbo {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
/// Clang 14 with libstdc++ 12 (the fuzz build) has no std::source_location: where unknown.
struct SourceLocation {
  static constexpr SourceLocation current() { return {}; }
  [[nodiscard]] constexpr const char* file_name() const { return "?"; }
  [[nodiscard]] constexpr unsigned line() const { return 0; }
};
#endif

/// What a failed check hands the assert handler.
struct AssertFailure {
  std::string_view condition;
  std::string_view message;
  SourceLocation where;
};

/// Takes a failed check. It must not return: it throws (a test catching misuse) or ends the
/// process. Called on the thread that failed the check.
using AssertHandler = void (*)(const AssertFailure& failure);

/// Replaces the assert handler for the whole process; nullptr restores the default (print
/// "file:line: assertion failed: condition: message" to stderr, abort). Returns the previous one.
AssertHandler SetAssertHandler(AssertHandler handler);

/// Hands the failure to the assert handler; should the handler return, prints and aborts as the
/// default does. Used for API misuse only.
[[noreturn]] void AssertFailed(std::string_view condition, std::string_view message,
                               SourceLocation where = SourceLocation::current());

/// Aborts unless called on the thread that created the first Scene (debug builds only).
void AssertMainThread(SourceLocation where = SourceLocation::current());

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
