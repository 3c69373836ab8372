#include "platform/host/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tumbo {
namespace {
std::atomic<std::thread::id> g_mainThread{};
}

void AssertFailed(std::string_view condition, std::string_view message, SourceLocation where) {
  std::fprintf(stderr, "%s:%u: assertion failed: %.*s: %.*s\n", where.file_name(), where.line(),
               static_cast<int>(condition.size()), condition.data(), static_cast<int>(message.size()),
               message.data());
  std::fflush(stderr);
  std::abort();
}

void SetMainThread() {
  std::thread::id none{};
  g_mainThread.compare_exchange_strong(none, std::this_thread::get_id());
}

void AssertMainThread(SourceLocation where) {
  auto main = g_mainThread.load();
  if (main != std::thread::id{} && main != std::this_thread::get_id()) {
    AssertFailed("main thread", "scene objects may only be touched on the main thread; queue the work "
                 "with the main-thread hand-off instead", where);
  }
}

}  // namespace tumbo
