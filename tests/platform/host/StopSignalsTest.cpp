// SIGINT and SIGTERM become a stop request on the watcher thread instead of ending the process.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

#include "platform/host/StopSignals.h"

namespace tumbo {
namespace {

// However long the watcher thread takes on a busy machine; a signal that is never taken ends in
// the test's time-out.
bool WaitFor(const std::atomic<int>& value, int expected) {
  while (value.load() < expected) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return true;
}

TEST(StopSignals, EachSignalIsTakenAsAStopRequest) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    std::atomic<int> calls{0};
    std::thread::id calledOn;
    auto installed = StopSignals::Install([&] {
      calledOn = std::this_thread::get_id();
      ++calls;
    });
    ASSERT_TRUE(installed.Ok()) << installed.Error();
    std::unique_ptr<StopSignals> stop = std::move(*installed);
    EXPECT_FALSE(stop->Requested());
    ASSERT_EQ(kill(getpid(), sig), 0);
    ASSERT_TRUE(WaitFor(calls, 1));
    EXPECT_TRUE(stop->Requested());
    EXPECT_EQ(stop->Signal(), sig);
    EXPECT_NE(calledOn, std::this_thread::get_id());
    // A second signal is another request, not the end of the process.
    ASSERT_EQ(kill(getpid(), sig), 0);
    ASSERT_TRUE(WaitFor(calls, 2));
    stop.reset();
    EXPECT_EQ(calls.load(), 2);  // closing the watcher is no request
  }
}

}  // namespace
}  // namespace tumbo
