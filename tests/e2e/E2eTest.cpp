// End-to-end: the real `tumbo` binary drives the real scene with the scripts in scripts/, on a
// fresh data directory with rules put in place by `tumbo rules import`. Besides the script's own
// expectations, each case checks the rolls the app reported (analytics "dice_roll": rigged or
// plain) and, where it matters, what the script printed.

#include <gtest/gtest.h>


#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services/AnalyticsClient.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

using Result = testing::ProcessResult;

// Rows are filled by position, so a new field belongs at the end with a default. A row that needs
// a later field spells out the ones before it: first_start_welcome passes nullptr for outputHas to
// reach thenScript and prompts.
struct Case {
  // File name under scripts/ without ".drive". It also becomes the test's name, so it has to be
  // unique in the table and made of letters, digits and underscores, as gtest requires.
  const char* script;
  /// Rules to import first (the export format), or nullptr.
  const char* rules;
  // Exit code expected of the first script; a second one must always exit with 0. The rows below
  // expect 1 when an expectation does not hold and 2 when a line cannot be carried out, such as an
  // unknown name or a malformed number.
  int exitCode;
  /// One entry per roll: "rigged <Trigger>" or "plain".
  std::vector<std::string> rolls;
  /// Text the output must contain.
  const char* outputHas = nullptr;
  /// A script run after the first one, on the same data (the app restarted), or nullptr.
  const char* thenScript = nullptr;
  /// Runs the scripts with the rolling screen's prompts (drive --prompts).
  bool prompts = false;
};

// gtest prints the parameter of a failing test through this operator, which it finds because it
// shares Case's namespace. Without it the message would show the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.script; }

// With two dice, 12 can come only from two sixes. Several rows share this rule and differ in
// whether their script sets it off.
const char* kSum12LeftTop =
    R"({"rules": [{"class": "SumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "LeftTop", "sum": 12}]})";

// A row with empty rolls and exit code 0 still checks something: the script must leave no
// dice_roll event at all. In the rows that expect a failure the empty list is not compared.
const Case kCases[] = {
    {"latched_zone_next_roll_only", kSum12LeftTop, 0, {"rigged LeftTop", "plain"}},
    {"zone_uses_count_at_roll",
     R"({"rules": [
       {"class": "SumRule", "rule": "Sum", "numberOfDice": 3, "trigger": "LeftTop", "sum": 18},
       {"class": "SumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "LeftTop", "sum": 2}]})",
     0, {"rigged LeftTop"}},
    {"last_zone_wins",
     R"({"rules": [
       {"class": "SumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "LeftTop", "sum": 12},
       {"class": "SumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "RightBottom", "sum": 2}]})",
     0, {"rigged RightBottom"}},
    {"short_press_latches_nothing", kSum12LeftTop, 0, {"plain"}},
    {"rule_for_other_count",
     R"({"rules": [{"class": "SumRule", "rule": "Sum", "numberOfDice": 3, "trigger": "LeftBottom", "sum": 18}]})", 0,
     {"plain", "plain"}},
    {"rules_off",
     R"({"rules": [{"class": "SumRule", "rule": "Sum", "numberOfDice": 1, "trigger": "LeftTop", "sum": 6}]})", 0,
     {"plain", "plain"}},
    {"last_die_out_of_play", nullptr, 0, {}},
    {"score_hidden", nullptr, 0, {"plain", "plain", "plain"}},
    {"navigation", nullptr, 0, {}},
    {"keyboard_walk", nullptr, 0, {}},
    {"reduce_motion", nullptr, 0, {}, nullptr, "reduce_motion_kept"},
    {"roll_during_roll", nullptr, 0, {"plain"}},
    {"overlapping_switches", nullptr, 0, {}},
    {"randomize_total", nullptr, 0, {"plain"}},
    {"undo_delete",
     R"({"rules": [
       {"class": "SumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "LeftTop", "sum": 12},
       {"class": "SumRule", "rule": "Sum", "numberOfDice": 1, "trigger": "RightBottom", "sum": 6}]})",
     0, {}, nullptr, "undo_delete_kept"},
    {"zones_over_dice",
     R"({"rules": [{"class": "SumRule", "rule": "Sum", "numberOfDice": 6, "trigger": "RightTop", "sum": 30}]})", 0,
     {"rigged RightTop"}},
    {"total_follows_dice", nullptr, 0, {"plain"}},
    {"popup_blocks_input", nullptr, 0, {"plain"}},
    {"links_are_told", nullptr, 0, {}, "opened https://tumbo.app/privacy"},
    {"rule_create_sum", nullptr, 0, {"rigged RightTop"}},
    {"rule_create_combination", nullptr, 0, {"rigged LeftBottom"}},
    {"rule_replace_delete",
     R"({"rules": [
       {"class": "SumRule", "rule": "Sum", "numberOfDice": 2, "trigger": "LeftTop", "sum": 12},
       {"class": "SumRule", "rule": "Sum", "numberOfDice": 1, "trigger": "RightBottom", "sum": 6}]})",
     0, {"plain"}},
    {"rules_switch", kSum12LeftTop, 0, {"plain", "rigged LeftTop"}},
    {"restart_rules_off", nullptr, 0, {"rigged LeftBottom"}, nullptr, "restart_rules_kept"},
    {"consent_answer", nullptr, 0, {}, nullptr, "consent_answer_kept"},
    {"first_start_welcome", nullptr, 0, {"plain", "plain"}, nullptr, "first_start_welcome_again", true},
    {"tutorial_pass", nullptr, 0, {"rigged LeftTop"}, nullptr, nullptr, true},
    {"tutorial_end_early", nullptr, 0, {}, nullptr, nullptr, true},
    {"tutorial_replay",
     R"({"rules": [
       {"class": "SumRule", "rule": "Sum", "numberOfDice": 1, "trigger": "RightBottom", "sum": 5},
       {"class": "SumRule", "rule": "Sum", "numberOfDice": 3, "trigger": "LeftTop", "sum": 12}]})",
     0, {"rigged RightBottom"}},
    {"failed_expectation", nullptr, 1, {}, "failed_expectation.drive:2: expected the text of Score to be \"99\""},
    {"unknown_name", nullptr, 2, {}, "unknown_name.drive:3: no object named 'NoSuchButton'"},
    {"ambiguous_name", nullptr, 2, {}, "ambiguous_name.drive:1: 'Icon' is ambiguous"},
    {"malformed", nullptr, 2, {}, "malformed.drive:2: hold: 'soon' is not a number of seconds"},
};

// gtest builds a new fixture for each row, so every case has its own directory and no rules or
// events pass from one to the next.
class DriveScripts : public ::testing::TestWithParam<Case> {
 protected:
  // Runs one command of the app and waits for its result. The change of directory makes files
  // named by a relative path land in the temporary directory. The arguments go to the shell as
  // they are, so callers put their own quotes around paths.
  Result Tumbo(const std::string& args) {
    return testing::RunShell("cd '" + _dir.Path().string() + "' && " + std::string(TUMBO_BINARY) + " --data-dir '" +
                          Data().string() + "' " + args);
  }
  // Shared by every run of a case, which is how imported rules reach the script and how a second
  // script finds what the first one left. It lies beside rules.json, not around it.
  std::filesystem::path Data() const { return _dir.Path() / "data"; }

  // "rigged <Trigger>" or "plain" for each dice_roll event, in order.
  std::vector<std::string> Rolls() {
    // Reads the analytics file afresh on each call, so the result covers whatever has been written
    // up to then. Call it after the last run.
    std::vector<std::string> out;
    for (const AnalyticsEvent& e : ReadAnalyticsFile(Data() / "analytics.jsonl")) {
      if (e.name != "dice_roll") continue;
      std::string kind = "plain", trigger;
      // The parameters may come in either order, so the kind and the trigger are gathered
      // separately and joined after the loop: cheat_roll "true" with rule_trigger "LeftTop" gives
      // "rigged LeftTop".
      for (const auto& p : e.params) {
        // The value is a variant, and std::get throws when it holds another type, so get_if has to
        // come first. The flag is matched as the text "true"; a value of any other type leaves the
        // roll plain.
        if (p.name == "cheat_roll" && std::get_if<std::string>(&p.value) && std::get<std::string>(p.value) == "true")
          kind = "rigged";
        if (p.name == "rule_trigger" && std::get_if<std::string>(&p.value)) trigger = std::get<std::string>(p.value);
      }
      // A trigger found on a roll that was not rigged is dropped, so such a roll still compares
      // equal to "plain".
      out.push_back(kind == "rigged" ? kind + " " + trigger : kind);
    }
    return out;
  }

  testing::TempDir _dir;
};

// The order matters: rules are imported before the app plays the script, the second script follows
// on the same data, and the output and rolls are judged last, when every run is over.
TEST_P(DriveScripts, Run) {
  const Case& c = GetParam();
  if (c.rules) {
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the import below opens it.
    std::ofstream(_dir.Path() / "rules.json") << c.rules;
    Result imported = Tumbo("rules import '" + (_dir.Path() / "rules.json").string() + "'");
    // Stops the case here, since a script run without its rules would fail later with misleading
    // messages about its rolls.
    ASSERT_EQ(imported.code, 0) << imported.output;
  }
  // The path has to be absolute, because the command changes to the temporary directory before the
  // app opens the script.
  std::string script = std::string(TUMBO_SOURCE_DIR) + "/tests/e2e/scripts/" + c.script + ".drive";
  // The fixed seed makes the app's random choices repeatable. Both forms end in an open quote,
  // which is closed after the script's path is appended.
  const std::string drive = c.prompts ? "--seed 7 drive --prompts '" : "--seed 7 drive '";
  Result run = Tumbo(drive + script + "'");
  EXPECT_EQ(run.code, c.exitCode) << run.output;
  // After a failed first run the second script would only add noise, so it is skipped; the exit
  // code check above has already judged that run.
  if (c.thenScript && run.code == 0) {
    // The result replaces the first one, so from here on the output searched and printed is that
    // of the second script.
    run = Tumbo(drive + std::string(TUMBO_SOURCE_DIR) + "/tests/e2e/scripts/" + c.thenScript + ".drive'");
    EXPECT_EQ(run.code, 0) << run.output;
  }
  if (c.outputHas) {
    EXPECT_NE(run.output.find(c.outputHas), std::string::npos) << run.output;
  }
  // A script that stops on an error may have rolled or not before it, so rolls are compared just
  // for rows that expect success.
  if (c.exitCode == 0) {
    EXPECT_EQ(Rolls(), c.rolls) << run.output;
  }
}

// Names each instance after its script, as in E2e/DriveScripts.Run/last_zone_wins, so that one
// case can be picked with a gtest filter.
INSTANTIATE_TEST_SUITE_P(E2e, DriveScripts, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.script); });

// Nothing on screen betrays a zone press: the interface tree and the picture are unchanged.
TEST(DriveZonePress, ChangesNothingOnScreen) {
  testing::TempDir dir;
  std::string script = std::string(TUMBO_SOURCE_DIR) + "/tests/e2e/scripts/zone_press_invisible.drive";
  std::string command = "cd '" + dir.Path().string() + "' && " + std::string(TUMBO_BINARY) + " --data-dir '" +
                        (dir.Path() / "data").string() + "' drive '" + script + "'";
  // Unpacks the result by position: the exit code first, then the output.
  auto [code, output] = testing::RunShell(command);
  ASSERT_EQ(code, 0) << output;
  // Two dumps of the rolling screen, each followed by its shot line.
  std::size_t first = output.find("{"), firstEnd = output.find("wrote ", first);
  // Starts where the first dump ended, so the same dump cannot be found twice.
  std::size_t second = output.find("{", firstEnd), secondEnd = output.find("wrote ", second);
  // One check covers all four searches: a failed find gives npos, and a search starting from npos
  // fails as well, so any miss carries through to secondEnd.
  ASSERT_NE(secondEnd, std::string::npos) << output;
  EXPECT_EQ(output.substr(first, firstEnd - first), output.substr(second, secondEnd - second));
  // Reads a whole file as bytes. A file that cannot be opened gives an empty string instead of an
  // error.
  auto read = [&](const char* name) {
    std::ifstream in(dir.Path() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string before = read("BEFORE.png"), after = read("AFTER.png");
  // Two missing pictures would both read as empty and compare equal, so the first must have
  // content.
  ASSERT_FALSE(before.empty());
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print the bytes of both pictures on a
  // failure.
  EXPECT_TRUE(before == after) << "the picture changed after a zone press";
}

// The look a new user makes (a dice set, a floor and its tint, an interface colour) survives a
// restart: the second script runs on the data the first one left.
TEST(DriveCustomization, SurvivesARestart) {
  testing::TempDir dir;
  auto tumbo = [&](const std::string& args) {
    return testing::RunShell("cd '" + dir.Path().string() + "' && " + std::string(TUMBO_BINARY) + " --data-dir '" +
                             (dir.Path() / "data").string() + "' " + args);
  };
  auto script = [](const char* name) { return std::string(TUMBO_SOURCE_DIR) + "/tests/e2e/scripts/" + name + ".drive"; };
  auto first = tumbo("drive '" + script("customize_look") + "'");
  ASSERT_EQ(first.code, 0) << first.output;
  auto listed = tumbo("sets list");
  ASSERT_EQ(listed.code, 0) << listed.output;
  // The new set is the third in the list. Its six dice follow in order, each as a look and two
  // colours, so a single edit that was lost or a cancelled one that was kept breaks the match.
  EXPECT_NE(listed.output.find("3. Shiny FFFFFF/000000 Glass FFFFFF/000000 Glow 80FF00/000000 Plain FFFFFF/F90606 "
                               "Plain FFFFFF/000000 Shiny FFFFFF/000000"),
            std::string::npos)
      << "edited, cancelled, edited and saved:\n" << listed.output;
  auto second = tumbo("drive '" + script("customize_look_kept") + "'");
  ASSERT_EQ(second.code, 0) << second.output;
  listed = tumbo("sets list");
  // The second script also deletes the set, so entry 3 must be gone from the list, which is read
  // again after that run.
  EXPECT_EQ(listed.output.find("3."), std::string::npos) << listed.output;
  std::vector<std::string> names;
  // Read after both scripts, because the deletion happens in the second. The loop below asks just
  // whether each name occurs, not in what order or how often.
  for (const AnalyticsEvent& e : ReadAnalyticsFile(dir.Path() / "data" / "analytics.jsonl")) names.push_back(e.name);
  for (const char* expected : {"dice_set_create_started", "dice_set_create_finished", "dice_set_update_cancelled",
                               "dice_set_update_finished", "floor_updated", "button_colors_updated", "dice_set_deleted"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
}


// Randomizing with credits and the rewarded ad, as a new user does it; then the same with an ads
// service that cannot load (ads.fail_loading), where the indicator and the no-connection popup
// with retry take over.
class DriveRandomize : public ::testing::Test {
 protected:
  testing::ProcessResult Tumbo(const std::string& args) {
    return testing::RunShell("cd '" + _dir.Path().string() + "' && " + std::string(TUMBO_BINARY) + " --data-dir '" +
                             (_dir.Path() / "data").string() + "' " + args);
  }
  static std::string Script(const char* name) {
    return std::string(TUMBO_SOURCE_DIR) + "/tests/e2e/scripts/" + name + ".drive";
  }
  // The stem "randomiz" matches both "randomized_" and "randomize_" names, so the list keeps the
  // order of randomizations, ads and resets while other events drop out.
  std::vector<std::string> Events() {
    std::vector<std::string> names;
    for (const AnalyticsEvent& e : ReadAnalyticsFile(_dir.Path() / "data" / "analytics.jsonl"))
      if (e.name.find("randomiz") != std::string::npos) names.push_back(e.name);
    return names;
  }
  testing::TempDir _dir;
};

TEST_F(DriveRandomize, ThreeCreditsThenTheAdThenReset) {
  auto run = Tumbo("--seed 7 drive '" + Script("randomize_credits_ad") + "'");
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(Events(), (std::vector<std::string>{"randomized_customization_panel", "randomized_side_view",
                                                "randomized_side_view", "randomize_ad_opened_side_view",
                                                "randomize_reset_customization_panel"}));
  auto listed = Tumbo("sets list");
  ASSERT_EQ(listed.code, 0) << listed.output;
  // The new set in the customization test is number 3, so a fresh app lists two; three randomized
  // ones make 5, and there must be no sixth. The leading newline ties the number to the start of a
  // line, so "15. " would not match.
  EXPECT_NE(listed.output.find("\n5. "), std::string::npos) << "three randomized sets:\n" << listed.output;
  EXPECT_EQ(listed.output.find("\n6. "), std::string::npos) << listed.output;
}

TEST_F(DriveRandomize, WithoutAConnectionTheIndicatorAndRetryShow) {
  // The file is closed at the end of this statement, before the app reads it. Loading takes half a
  // second before it fails, which gives the indicator time to show.
  std::ofstream(_dir.Path() / "offline.toml") << "[ads]\nfail_loading = true\nload_seconds = 0.5\n";
  auto run = Tumbo("--config '" + (_dir.Path() / "offline.toml").string() + "' --seed 7 drive '" +
                   Script("randomize_ad_no_connection") + "'");
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("Ad loading failed with True: "), std::string::npos) << run.output;
}

}  // namespace
}  // namespace tumbo
