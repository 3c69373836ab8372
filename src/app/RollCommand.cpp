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
#include <cstring>
#include <memory>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppScene.h"
#include "app/Cli.h"
#include "app/RuleArgument.h"
#include "platform/log/Wording.h"
#include "engine/DiceController.h"
#include "engine/DieSimulation.h"
#include "engine/Naturalness.h"
#include "engine/PhysicsDie.h"
#include "engine/PhysicsDieVisual.h"
#include "engine/RollingArea.h"
#include "engine/detail/RigTargets.h"
#include "platform/host/Scene.h"
#include "platform/host/SceneObject.h"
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
  std::string trace;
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

// The naturalness figures of many rolls, for the summary: per die its largest airborne spin
// jump, rigged and free dice apart.
struct NaturalnessTally {
  std::vector<double> riggedJumps, riggedRatios, freeJumps;
  int riggedRolls = 0;
  int tellRolls = 0;
  double maxOverlap = 0.0;
  double maxSink = 0.0;

  Json Add(const RollNaturalness& n, const std::vector<bool>& rigged) {
    bool tell = false;
    Json dice = Json::array();
    for (std::size_t d = 0; d < n.dice.size(); ++d) {
      const DieNaturalness& die = n.dice[d];
      if (rigged[d]) {
        riggedJumps.push_back(die.maxJump);
        riggedRatios.push_back(die.maxJumpRatio);
        tell |= IsTell(die);
      } else {
        freeJumps.push_back(die.maxJump);
      }
      dice.push_back({{"rigged", static_cast<bool>(rigged[d])}, {"jump", std::round(die.maxJump)},
                      {"ratio", std::round(die.maxJumpRatio * 100.0) / 100.0}, {"tell", rigged[d] && IsTell(die)}});
    }
    if (std::find(rigged.begin(), rigged.end(), true) != rigged.end()) {
      ++riggedRolls;
      tellRolls += tell ? 1 : 0;
    }
    maxOverlap = std::max(maxOverlap, static_cast<double>(n.maxOverlap));
    maxSink = std::max(maxSink, static_cast<double>(n.MaxSink()));
    return {{"overlap", std::round(n.maxOverlap * 1000.0) / 1000.0},
            {"sink", std::round(n.MaxSink() * 1000.0) / 1000.0},
            {"tell", tell},
            {"dice", dice}};
  }
};

Json NaturalnessSummary(const NaturalnessTally& t) {
  auto share = [](const std::vector<double>& v, double above) {
    if (v.empty()) return 0.0;
    return static_cast<double>(std::count_if(v.begin(), v.end(), [above](double x) { return x > above; })) / v.size();
  };
  auto rounded = [](double v) { return std::round(v * 100.0) / 100.0; };
  return {{"rigged_dice", t.riggedJumps.size()},
          {"jump_p50", std::round(Percentile(t.riggedJumps, 0.5))},
          {"jump_p95", std::round(Percentile(t.riggedJumps, 0.95))},
          {"jump_p99", std::round(Percentile(t.riggedJumps, 0.99))},
          {"jump_max", std::round(Percentile(t.riggedJumps, 1.0))},
          {"ratio_p50", rounded(Percentile(t.riggedRatios, 0.5))},
          {"ratio_p95", rounded(Percentile(t.riggedRatios, 0.95))},
          {"ratio_max", rounded(Percentile(t.riggedRatios, 1.0))},
          {"share_above_own_spin", rounded(share(t.riggedRatios, 1.0) * 100.0)},
          {"tell_rolls", t.tellRolls},
          {"rigged_rolls", t.riggedRolls},
          {"free_jump_max", std::round(Percentile(t.freeJumps, 1.0))},
          {"free_dice", t.freeJumps.size()},
          {"free_jump_p99", std::round(Percentile(t.freeJumps, 0.99))},
          {"overlap_max", std::round(t.maxOverlap * 1000.0) / 1000.0},
          {"sink_max", std::round(t.maxSink * 1000.0) / 1000.0}};
}

// printf into `out`.
template <class... Args>
void Append(std::string& out, const char* format, Args... args) {
  char buf[256];
  int n = std::snprintf(buf, sizeof buf, format, args...);
  if (n > 0) out.append(buf, std::min(static_cast<std::size_t>(n), sizeof buf - 1));
}

void WriteTraceHeader(OutputFile& f, const NaturalnessScene& s) {
  std::string line;
  Append(line,
         "{\"trace\":1,\"step\":%.9g,\"die_half_extent\":%.9g,\"die_rounding\":%.9g,\"floor_y\":%.9g,",
         static_cast<double>(s.step), static_cast<double>(s.halfExtent), static_cast<double>(s.rounding),
         static_cast<double>(s.bounds.floorY));
  Append(line, "\"area\":{\"x_min\":%.9g,\"x_max\":%.9g,\"z_min\":%.9g,\"z_max\":%.9g,\"lid_y\":%.9g}}\n",
         static_cast<double>(s.bounds.xMin), static_cast<double>(s.bounds.xMax), static_cast<double>(s.bounds.zMin),
         static_cast<double>(s.bounds.zMax), static_cast<double>(s.bounds.lidY));
  f.Write(line);
}

void WriteTraceRoll(OutputFile& f, int roll, const std::vector<int>& dice, const std::vector<int>& rigged,
                    const std::vector<std::vector<ShownPose>>& frames) {
  std::string line;
  auto list = [&line](const std::vector<int>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) Append(line, "%s%d", i ? "," : "", v[i]);
  };
  Append(line, "{\"roll\":%d,\"dice\":[", roll);
  list(dice);
  line += "],\"rigged\":[";
  list(rigged);
  line += "],\"frames\":[";
  for (std::size_t k = 0; k < frames.size(); ++k) {
    line += k ? ",[" : "[";
    for (std::size_t d = 0; d < frames[k].size(); ++d) {
      const ShownPose& p = frames[k][d];
      Append(line, "%s%.7g,%.7g,%.7g,%.7g,%.7g,%.7g,%.7g", d ? "," : "", static_cast<double>(p.position.x),
             static_cast<double>(p.position.y), static_cast<double>(p.position.z), static_cast<double>(p.rotation.x),
             static_cast<double>(p.rotation.y), static_cast<double>(p.rotation.z), static_cast<double>(p.rotation.w));
    }
    line += "]";
  }
  line += "]}\n";
  f.Write(line);
}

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
    } else if (Status fits = detail::RuleFitsDice(*rule, opt.dice); !fits) {
      return ctx.Fail("the stored rule for " + std::string(TriggerName(*trigger)) + " cannot be met: " + fits.Error(),
                      kExitFailed);
    }
  }

  SceneObject* area = scene.Find(RollingArea::kObjectName);
  if (!area) return ctx.Fail("the scene has no rolling area", kExitFailed);
  const NaturalnessMeter meter(RollingArea::MeasuredScene(*area));
  std::optional<OutputFile> trace;
  if (!opt.trace.empty()) {
    auto opened = OutputFile::Open(opt.trace);
    if (!opened) return ctx.Fail("the trace: " + opened.Error(), kExitFailed);
    trace.emplace(std::move(*opened));
    WriteTraceHeader(*trace, RollingArea::MeasuredScene(*area));
  }
  NaturalnessTally tally;

  std::vector<double> presim, steps, cheatRates;
  int held = 0;
  long rethrows = 0;
  bool ended = false;
  table.AddOnRollEnded([&] { ended = true; });
  for (int roll = 1; roll <= opt.count; ++roll) {
    ended = false;
    table.Roll(rule.get());
    const RollReport report = table.LastRoll();
    // Playback: one recorded frame per physics step, then OnRollEnded. The shown poses are the
    // twins' after each step that played a frame.
    const std::vector<PhysicsDie*> inPlay = table.ActiveDice();
    std::vector<std::shared_ptr<DieSimulation>> playing;
    for (PhysicsDie* die : inPlay) playing.push_back(die->GetSimulation());
    std::vector<std::vector<ShownPose>> shown;
    shown.reserve(static_cast<std::size_t>(report.steps));
    for (int frame = 0; !ended && frame < 4 * DiceController::kMaxPreSimulationSteps; ++frame) {
      const int played = playing.empty() || !playing[0] ? 0 : playing[0]->SimulatedFramesCount();
      scene.Tick(Scene::kFixedStep);
      if (playing.empty() || !playing[0] || playing[0]->SimulatedFramesCount() == played) continue;
      std::vector<ShownPose>& poses = shown.emplace_back();
      for (PhysicsDie* die : inPlay) poses.push_back({die->visual->transform().Position(), die->visual->transform().Rotation()});
    }
    if (!ended) return ctx.Fail("roll " + std::to_string(roll) + " did not end", kExitFailed);
    std::vector<bool> riggedMask(inPlay.size(), false);
    std::vector<int> diceIndices, riggedIndices;
    for (PhysicsDie* die : inPlay)
      diceIndices.push_back(static_cast<int>(std::find(table.Dice().begin(), table.Dice().end(), die) - table.Dice().begin()));
    for (const auto& r : report.rigged) {
      riggedMask[static_cast<std::size_t>(r.die)] = true;
      riggedIndices.push_back(diceIndices[static_cast<std::size_t>(r.die)]);
    }
    const Json naturalness = tally.Add(meter.Measure(shown), riggedMask);
    if (trace) WriteTraceRoll(*trace, roll, diceIndices, riggedIndices, shown);

    std::vector<int> final;
    for (PhysicsDie* die : table.ActiveDice()) final.push_back(die->GetRollResult()->Value(0));
    std::optional<bool> holds;
    if (rule) holds = RuleHolds(*rule, final);
    held += holds.value_or(false) ? 1 : 0;
    presim.push_back(report.presimMicros);
    rethrows += report.rethrows;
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
                   {"rigged", rigged},
                   {"naturalness", naturalness}};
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
                    {"cheat_deg_per_s_p95", JsonOrNull(!cheatRates.empty(), std::round(Percentile(cheatRates, 0.95)))},
                    {"rethrows_per_roll", std::round(1000.0 * rethrows / opt.count) / 1000.0},
                    {"naturalness", NaturalnessSummary(tally)}};
    std::printf("%s\n", Json{{"summary", summary}}.dump().c_str());
  } else {
    std::printf("%s (seed %llu)", Count(opt.count, "roll", "rolls").c_str(), static_cast<unsigned long long>(ctx.seed));
    if (rule) std::printf(", rule held in %.1f %%", 100.0 * heldFraction);
    std::printf("; pre-simulation median %ld us, p95 %ld us; steps median %.0f", std::lround(Percentile(presim, 0.5)),
                std::lround(Percentile(presim, 0.95)), Percentile(steps, 0.5));
    if (!cheatRates.empty()) std::printf("; cheat turn p95 %.0f deg/s", Percentile(cheatRates, 0.95));
    std::printf("\n");
    const Json n = NaturalnessSummary(tally);
    if (tally.riggedRolls > 0)
      std::printf("rigged dice: airborne spin jump p50 %.0f, p95 %.0f, max %.0f deg/s; %d of %d rigged rolls show a tell\n",
                  n["jump_p50"].get<double>(), n["jump_p95"].get<double>(), n["jump_max"].get<double>(), tally.tellRolls,
                  tally.riggedRolls);
    std::printf("shown dice: deepest overlap %.3f, deepest sink %.3f units\n", tally.maxOverlap, tally.maxSink);
  }
  if (trace)
    if (Status written = trace->Commit(); !written) return ctx.Fail("the trace: " + written.Error(), kExitFailed);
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
  sub->add_option("--trace", opt->trace,
                  "Write the poses the dice show, frame by frame, as JSON Lines to this file (a header, then one line per roll)");
  sub->callback([opt, &ctx] { RunRolls(ctx, *opt); });
}

}  // namespace tumbo
