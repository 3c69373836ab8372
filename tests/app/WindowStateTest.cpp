// The window's placement across runs: the stored form and what a damaged one does.

#include "app/desktop/WindowState.h"

#include <gtest/gtest.h>

#include "platform/prefs/Prefs.h"

namespace tumbo {
namespace {

// Format and Parse must be inverses. The fields are comma separated: x, y, width, height and two
// flags, fullscreen last.
TEST(WindowState, StoredFormRoundTripsAndRefusesWhatIsNotAPlacement) {
  WindowPlacement p{-40, 1200, 600, 1000, true, false};
  auto back = ParseWindowPlacement(FormatWindowPlacement(p));
  ASSERT_TRUE(back);
  EXPECT_EQ(FormatWindowPlacement(*back), "-40,1200,600,1000,1,0");

  // Each entry breaks one thing, so a failure names the rule: field count, a flag of 2, a width of
  // 100, a height of 9000, stray characters, or a number too big for 32 bits.
  for (const char* bad : {"", "1,2,3", "0,0,540,960,0,0,0", "0,0,540,960,0,2", "0,0,100,960,0,0", "0,0,540,9000,0,0",
                          "0,0,540,960,0,", "0,0, 540,960,0,0", "0,0,0x20,960,0,0", "200000,0,540,960,0,0",
                          "0,0,540,960,1,1junk", "99999999999,0,540,960,0,0"}) {
    EXPECT_FALSE(ParseWindowPlacement(bad)) << "'" << bad << "'";
  }
}

TEST(WindowState, ADamagedStoredValueOpensAtTheDefaultAndAValidOneIsKept) {
  // A fresh in-memory store, so the first load finds no value at all and the second a damaged one.
  Prefs::Install(MakeMemoryPrefs());
  EXPECT_FALSE(LoadWindowPlacement());
  Prefs::SetString(WindowPlacementKey, "not,a,placement");
  EXPECT_FALSE(LoadWindowPlacement());
  SaveWindowPlacement({10, 20, 480, 800, false, true});
  auto loaded = LoadWindowPlacement();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->width, 480);
  EXPECT_TRUE(loaded->fullscreen);
  // A window never shown has no size worth keeping.
  SaveWindowPlacement({});
  EXPECT_EQ(Prefs::GetString(WindowPlacementKey), "10,20,480,800,0,1");
}

}  // namespace
}  // namespace tumbo
