// The assert handler: replaceable for tests, restored in order, and never a way to carry on
// after a failed check.

#include <gtest/gtest.h>

#include <string>

#include "platform/host/Assert.h"
#include "support/CatchAsserts.h"

namespace tumbo {
namespace {

AssertFailure g_seen{};
// An own copy of the text, because the message is built from a temporary that is gone by the time
// the test reads it.
std::string g_seenMessage;
// Leaves by throwing, which takes control out of the failed check without ending the process.
void Record(const AssertFailure& f) {
  g_seen = f;
  g_seenMessage = std::string(f.message);
  throw testing::AssertionFailed("recorded");
}
void Return(const AssertFailure&) {}

TEST(Assert, AReplacedHandlerTakesTheConditionTheMessageAndThePlace) {
  AssertHandler previous = SetAssertHandler(&Record);
  // Must stay directly above the asserting line, since the expected line number is counted from
  // here.
  const unsigned line = __LINE__ + 1;
  EXPECT_THROW(TUMBO_ASSERT(1 + 1 == 3, "sums are " + std::to_string(2)), testing::AssertionFailed);
  SetAssertHandler(previous);
  EXPECT_EQ(g_seen.condition, "1 + 1 == 3");
  EXPECT_EQ(g_seenMessage, "sums are 2");
#if defined(__cpp_lib_source_location)
  EXPECT_EQ(g_seen.where.line(), line);
  EXPECT_NE(std::string(g_seen.where.file_name()).find("AssertTest.cpp"), std::string::npos);
#else
  (void)line;
#endif
}

TEST(Assert, CatchersNestAndGiveBackTheHandlerBeforeThem) {
  // Starts from the default handler, so that the nullptr expected at the end shows that both
  // catchers restored what they found.
  AssertHandler before = SetAssertHandler(nullptr);
  {
    testing::CatchAsserts outer;
    {
      testing::CatchAsserts inner;
      EXPECT_THROW(TUMBO_ASSERT(false, "inner"), testing::AssertionFailed);
    }
    // The inner catcher is gone here, so the outer one must be active again; the text is the
    // condition, a colon and the message.
    EXPECT_EQ(testing::AssertMessageOf([] { TUMBO_ASSERT(false, "outer"); }), "false: outer");
  }
  EXPECT_EQ(SetAssertHandler(before), nullptr) << "the default is back after the catchers";
  EXPECT_EQ(testing::AssertMessageOf([] { TUMBO_ASSERT(true, "never"); }), "");
}

TEST(AssertDeathTest, AHandlerThatReturnsStillStopsTheProcess) {
  // The statement runs in a child process, so the handler installed in it does not leak into other
  // tests.
  EXPECT_DEATH(
      {
        SetAssertHandler(&Return);
        TUMBO_ASSERT(false, "went on");
      },
      "assertion failed: false: went on");
}

TEST(AssertDeathTest, WithoutAHandlerAFailedCheckPrintsItsPlaceAndAborts) {
  // Needs the default handler to be in place, which is why the tests above put back what they
  // replaced.
  EXPECT_DEATH(TUMBO_ASSERT(2 < 1, "order"), "AssertTest.cpp:[0-9]+: assertion failed: 2 < 1: order");
}

}  // namespace
}  // namespace tumbo
