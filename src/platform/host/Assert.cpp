/*
 * Sends failed checks to a replaceable process-wide handler, with print and abort as the fallback,
 * and remembers which thread is the main one. The handler and the thread id are atomic, so checks
 * on different threads can read them without a lock.
 */
#include "platform/host/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tumbo {
namespace {
std::atomic<std::thread::id> g_mainThread{};
std::atomic<AssertHandler> g_assertHandler{nullptr};

[[noreturn]] void PrintAndAbort(const AssertFailure& f) {
  // The precision arguments bound the text, since a string_view need not end in a null character.
  std::fprintf(stderr, "%s:%u: assertion failed: %.*s: %.*s\n", f.where.file_name(), f.where.line(),
               static_cast<int>(f.condition.size()), f.condition.data(), static_cast<int>(f.message.size()),
               f.message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) { return g_assertHandler.exchange(handler); }

void AssertFailed(std::string_view condition, std::string_view message, SourceLocation where) {
  const AssertFailure failure{condition, message, where};
  if (AssertHandler handler = g_assertHandler.load()) handler(failure);
  PrintAndAbort(failure);
}

void SetMainThread() {
  std::thread::id none{};
  // Succeeds only while no id is stored, so the first caller stays the main thread.
  g_mainThread.compare_exchange_strong(none, std::this_thread::get_id());
}

void AssertMainThread(SourceLocation where) {
  auto main = g_mainThread.load();
  // Until SetMainThread has run, the stored id is empty and every thread passes.
  if (main != std::thread::id{} && main != std::this_thread::get_id()) {
    AssertFailed("main thread", "scene objects may only be touched on the main thread; queue the work "
                 "with the main-thread hand-off instead", where);
  }
}

}  // namespace tumbo
