// The log keeps its file valid UTF-8: bytes from a network reply or a file name that are not
// UTF-8 are written as \xNN escapes, valid text (any script, emoji) as it is.

#include <gtest/gtest.h>

#include <string>

#include "platform/log/Log.h"

namespace tumbo {
namespace {

TEST(Log, InvalidUtf8IsEscapedAndValidTextKept) {
  using namespace std::string_literals;
  const struct {
    std::string text;
    std::string logged;
  } cases[] = {
      {"plain ascii", "plain ascii"},
      {"caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x8e\xb2", "caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x8e\xb2"},
      {"reply: \xff\xfe", "reply: \\xFF\\xFE"},
      {"cut \xe2\x80", "cut \\xE2\\x80"},                   // a sequence cut short at the end
      {"\xc3(", "\\xC3("},                                  // a lead byte without its continuation
      {"\xc0\xaf", "\\xC0\\xAF"},                          // an overlong '/'
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},                 // a UTF-16 surrogate
      {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},        // past U+10FFFF
      {"\x80 lone continuation", "\\x80 lone continuation"},
      {"nul\0inside"s, "nul\0inside"s},
  };
  LogCapture log;
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeInvalidUtf8(c.text), c.logged) << c.logged;
    log.Clear();
    Log::Warning(c.text);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], c.logged);
  }
}

}  // namespace
}  // namespace tumbo
