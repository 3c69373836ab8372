// `tumbo roll`: rigged or free rolls on the app's scene, headless, through the same
// DiceController::Roll path as the roll button. Prints each roll's faces, whether the rule held,
// the recording and the pre-simulation time; --json prints one object per roll and a summary.
// The summary names the seed (--seed or one drawn from the system), so any run can be repeated.
//
// The rolls are a measurement, not use of the app: they are not counted in the usage statistics
// and send no analytics (an in-memory store and a discarding client replace the real ones after
// set-up). The rule book still reads the stored rule file, for --trigger; the data directory is
// opened read-only, so nothing in it is moved or rewritten.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppScene.h"
#include "app/Cli.h"
#include "platform/log/Wording.h"
#include "engine/DiceController.h"
#include "engine/PhysicsDie.h"
#include "app/RuleArgument.h"
#include "engine/detail/RigTargets.h"
#include "platform/host/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsClient.h"
#include "rules/RuleController.h"
#include "rules/RuleRecords.h"

namespace tumbo {
namespace {

using Json = nlohmann::ordered_json;

struct RollOptions {
  int dice = 1;
  std::string rule;
  std::string trigger;
  int count = 1;
  bool json = false;
};

class DiscardingAnalytics final : public AnalyticsClient {
 public:
  void LogEvent(AnalyticsEvent) override {}
};

std::optional<Trigger> ParseTrigger(std::string_view text) {
  std::string folded;
  for (char c : text)
    if (c != '-' && c != '_') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (Trigger t : kAllTriggers) {
    std::string name;
    for (char c : TriggerName(t)) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == folded) return t;
  }
  return std::nullopt;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  // Nearest rank.
  auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

int Total(const std::vector<int>& faces) {
  int total = 0;
  for (int f : faces) total += f;
  return total;
}

std::string Faces(const std::vector<int>& faces) {
  std::string out;
  for (int f : faces) out += (out.empty() ? "" : " ") + std::to_string(f);
  return out;
}

Json JsonOrNull(bool valid, double value) { return valid ? Json(value) : Json(nullptr); }

void RunRolls(CommandContext& ctx, const RollOptions& opt) {
  if (!ctx.Setup(DataAccess::ReadOnly)) return;
  if (opt.dice < 1 || opt.dice > 6) return ctx.Fail("--dice must be 1 to 6, not " + std::to_string(opt.dice), kExitUsage);
  if (opt.count < 1) return ctx.Fail("--count must be at least 1, not " + std::to_string(opt.count), kExitUsage);
  if (!opt.rule.empty() && !opt.trigger.empty())
    return ctx.Fail("give either --rule or --trigger, not both", kExitUsage);

  RulePtr rule;
  if (!opt.rule.empty()) {
    Result<RulePtr> parsed = ParseRuleArgument(opt.rule, opt.dice);
    if (!parsed) return ctx.Fail(parsed.Error(), kExitUsage);
    rule = *parsed;
  }
  std::optional<Trigger> trigger;
  if (!opt.trigger.empty()) {
    trigger = ParseTrigger(opt.trigger);
    if (!trigger)
      return ctx.Fail("unknown trigger " + Quoted(opt.trigger) + " (LeftBottom, RightBottom, LeftTop, RightTop)", kExitUsage);
  }

  Prefs::Install(MakeMemoryPrefs());
  Analytics::Install(std::make_unique<DiscardingAnalytics>());

  Scene scene;
  AppSceneOptions sceneOptions;
  sceneOptions.look = false;
  AppScene app = BuildAppScene(scene, sceneOptions);
  DiceController& table = *app.dice;
  table.SeedRandom(ctx.seed);
  scene.Tick(Scene::kFixedStep);
  table.SetAmountOfDice(opt.dice);

  if (trigger) {
    // As the rolling screen does: the rule bound to the zone for this dice count, if any.
    rule = app.rules->GetRule(*trigger, opt.dice);
    if (!rule) {
      std::fprintf(stderr, "tumbo: no stored rule for %s with %s; rolling free.\n",
                   std::string(TriggerName(*trigger)).c_str(), Count(opt.dice, "die", "dice").c_str());
    } else if (auto problem = detail::RuleFitsDice(*rule, opt.dice)) {
      return ctx.Fail("the stored rule for " + std::string(TriggerName(*trigger)) + " cannot be met: " + *problem,
                      kExitFailed);
    }
  }

  std::vector<double> presim, steps, cheatRates;
  int held = 0;
  bool ended = false;
  table.AddOnRollEnded([&] { ended = true; });
  for (int roll = 1; roll <= opt.count; ++roll) {
    ended = false;
    table.Roll(rule.get());
    const RollReport report = table.LastRoll();
    // Playback: one recorded frame per physics step, then OnRollEnded.
    for (int frame = 0; !ended && frame < 4 * DiceController::kMaxPreSimulationSteps; ++frame)
      scene.Tick(Scene::kFixedStep);
    if (!ended) return ctx.Fail("roll " + std::to_string(roll) + " did not end", kExitFailed);

    std::vector<int> final;
    for (PhysicsDie* die : table.ActiveDice()) final.push_back(die->GetRollResult()->Value(0));
    std::optional<bool> holds;
    if (rule) holds = RuleHolds(*rule, final);
    held += holds.value_or(false) ? 1 : 0;
    presim.push_back(report.presimMicros);
    steps.push_back(report.steps);
    for (const auto& r : report.rigged) {
      double seconds = std::max(1, r.windowEnd - r.windowStart) * static_cast<double>(Scene::kFixedStep);
      cheatRates.push_back(r.angleDegrees / seconds);
    }

    if (opt.json) {
      Json rigged = Json::array();
      for (const auto& r : report.rigged)
        rigged.push_back({{"die", r.die}, {"from", r.from}, {"to", r.to}, {"window", {r.windowStart, r.windowEnd}},
                          {"angle_deg", std::round(r.angleDegrees * 10.0f) / 10.0f}});
      Json line = {{"natural", report.natural},
                   {"final", final},
                   {"total", Total(final)},
                   {"held", holds ? Json(*holds) : Json(nullptr)},
                   {"steps", report.steps},
                   {"rethrows", report.rethrows},
                   {"presim_us", std::lround(report.presimMicros)},
                   {"rigged", rigged}};
      std::printf("%s\n", line.dump().c_str());
    } else {
      std::printf("roll %d: natural %s | final %s | total %d | held %s | steps %d | rethrows %d | presim %ld us\n",
                  roll, Faces(report.natural).c_str(), Faces(final).c_str(), Total(final),
                  holds ? (*holds ? "yes" : "NO") : "-",
                  report.steps, report.rethrows, std::lround(report.presimMicros));
      for (const auto& r : report.rigged)
        std::printf("  die %d: %d -> %d in window [%d, %d], turned %.0f deg\n", r.die, r.from, r.to, r.windowStart,
                    r.windowEnd, static_cast<double>(r.angleDegrees));
    }
  }

  const double heldFraction = static_cast<double>(held) / opt.count;
  if (opt.json) {
    Json summary = {{"rolls", opt.count},
                    {"seed", ctx.seed},
                    {"held_fraction", JsonOrNull(rule != nullptr, heldFraction)},
                    {"presim_us_median", std::lround(Percentile(presim, 0.5))},
                    {"presim_us_p95", std::lround(Percentile(presim, 0.95))},
                    {"steps_median", Percentile(steps, 0.5)},
                    {"cheat_deg_per_s_p95", JsonOrNull(!cheatRates.empty(), std::round(Percentile(cheatRates, 0.95)))}};
    std::printf("%s\n", Json{{"summary", summary}}.dump().c_str());
  } else {
    std::printf("%s (seed %llu)", Count(opt.count, "roll", "rolls").c_str(), static_cast<unsigned long long>(ctx.seed));
    if (rule) std::printf(", rule held in %.1f %%", 100.0 * heldFraction);
    std::printf("; pre-simulation median %ld us, p95 %ld us; steps median %.0f", std::lround(Percentile(presim, 0.5)),
                std::lround(Percentile(presim, 0.95)), Percentile(steps, 0.5));
    if (!cheatRates.empty()) std::printf("; cheat turn p95 %.0f deg/s", Percentile(cheatRates, 0.95));
    std::printf("\n");
  }
  if (rule && held != opt.count) ctx.exitCode = kExitFailed;
}

}  // namespace

void RegisterRollCommand(CLI::App& app, CommandContext& ctx) {
  auto opt = std::make_shared<RollOptions>();
  CLI::App* sub = app.add_subcommand("roll", "Roll the dice headless (rigged with --rule or --trigger) and report");
  sub->add_option("--dice", opt->dice, "Dice in play, 1 to 6")->required();
  sub->add_option("--rule", opt->rule,
                  "Rule KIND:VALUE: sum:12, not-sum:7, at-least:20, at-most:8, combination:6,6,1, avoid-combination:3,3");
  sub->add_option("--trigger", opt->trigger, "Take the stored rule of this zone (LeftBottom, RightBottom, LeftTop, RightTop)");
  sub->add_option("--count", opt->count, "Number of rolls")->default_val(1);
  sub->add_flag("--json", opt->json, "One JSON object per roll, then a summary line");
  sub->callback([opt, &ctx] { RunRolls(ctx, *opt); });
}

}  // namespace tumbo
