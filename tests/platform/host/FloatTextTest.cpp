// The browser build's printf/strtof forms of the float text functions must give what the desktop's
// to_chars and from_chars give: stored colours, exported dice sets and log lines read the same.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/FloatText.h"
#include "platform/host/detail/FloatTextPortable.h"

namespace tumbo {
namespace {

// Without a precision, to_chars writes the shortest text that reads back as the same float, in
// fixed or scientific form. It adds no terminator, so the string is built up to end.
std::string ToChars(float v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  EXPECT_EQ(ec, std::errc{});
  return std::string(buf, end);
}

TEST(FloatText, PrintfFormMatchesToCharsOnEdgeCases) {
  // Several values sit where the notation changes: 100000 becomes 1e+05 because that is shorter,
  // while 0.001 and 1e-03 are equally long and fixed form wins. 16777217 has no float of its own
  // and rounds to 16777216.
  const float cases[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.2f, 0.3f, 1.5f, 2.0f / 3.0f, 100000.0f, 1000000.0f,
                         123456.0f, 1234567.0f, 1e7f, 1e10f, 1.5e-5f, 0.0001f, 0.001f, 3.4028235e38f,
                         std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                         16777216.0f, 16777217.0f, 540.0f, 0.5f, 1e-45f, 9.999999e-5f, 255.0f / 256.0f};
  for (float v : cases) EXPECT_EQ(detail::ShortestFloatByPrintf(v), ToChars(v)) << "value bits of " << ToChars(v);
}

TEST(FloatText, PrintfFormMatchesToCharsOverTheFloatRange) {
  // Every 4093rd bit pattern: all exponents, many mantissas, both signs.
  int checked = 0;
  // The step is 1047825, which visits 4099 patterns, about eight per exponent. The counter has 64
  // bits because a 32-bit one would wrap and never pass the end.
  for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 4093u * 256u + 17u) {
    std::uint32_t b = static_cast<std::uint32_t>(bits);
    float v = 0.0f;
    std::memcpy(&v, &b, sizeof v);
    // Infinities and NaNs are skipped, a small share that leaves the count well above the 3000
    // required below.
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(detail::ShortestFloatByPrintf(v), ToChars(v)) << "bits " << std::hex << b;
    ++checked;
  }
  EXPECT_GT(checked, 3000);
}

TEST(FloatText, StrtofFormAcceptsWhatFromCharsAccepts) {
  // Many entries are texts that strtof alone would treat differently: it skips leading blanks,
  // takes a plus sign and reads 0x10 as hexadecimal.
  const char* cases[] = {"0",    "1.5",   "-2",   "1e3",  "1E-3", ".5",  "5.",   "inf",  "-inf", "nan",
                         " 1",   "1 ",    "+1",   "0x10", "",     "1e",  "e5",   "--1",  "- 1",  "1,5",
                         "1e40", "-1e40", "1e-50", "0.000001", "3.4028235e38", "abc", "1.5f", "-"};
  for (const char* text : cases) {
    float want = 0.0f, got = 0.0f;
    std::string_view t(text);
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), want);
    // Success needs the whole text consumed, so "1e" and "1.5f" fail although a number was read
    // from their start; 1e40 fails as out of range.
    const bool wantOk = ec == std::errc{} && ptr == t.data() + t.size();
    const bool gotOk = detail::ParseFloatByStrtof(t, got);
    EXPECT_EQ(gotOk, wantOk) << "'" << text << "'";
    // NaN never equals itself, so for it just the acceptance is compared.
    if (wantOk && gotOk && !std::isnan(want)) {
      EXPECT_EQ(got, want) << "'" << text << "'";
    }
  }
}

}  // namespace
}  // namespace tumbo
