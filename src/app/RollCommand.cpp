// `tumbo roll`: rigged or free rolls on the app's scene, headless, through the same
// DiceController::Roll path as the roll button. Prints each roll's faces, whether the rule held,
// the recording and the pre-simulation time; --json prints one object per roll and a summary.
// The summary names the seed (--seed or one drawn from the system), so any run can be repeated.
//
// --audio renders the sound of the rolls, one after another with a second of silence after each,
// through the app's own mixer (offline, faster than real time) and writes it as a WAV file.
//
// The rolls are a measurement, not use of the app: they are not counted in the usage statistics
// and send no analytics (an in-memory store and a discarding client replace the real ones after
// set-up). The rule book still reads the stored rule file, for --trigger; the data directory is
// opened read-only, so nothing in it is moved or rewritten.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cerrno>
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
#include "engine/RuleFit.h"
#include "platform/host/Scene.h"
#include "platform/host/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsClient.h"
#include "rules/RuleController.h"
#include "records/RuleRecords.h"
#include "platform/audio/OfflineAudioOutput.h"
#include "platform/storage/Files.h"
#include "sound/FloorSounds.h"
#include "sound/SoundController.h"

namespace tumbo {
namespace {

using Json = nlohmann::ordered_json;

// Filled by the command-line parser. An empty string means that the option was not given, and the
// code below tests for exactly that.
struct RollOptions {
  int dice = 1;
  std::string rule;
  std::string trigger;
  int count = 1;
  bool json = false;
  std::string trace;
  std::string audio;
  std::string floor;
};

class DiscardingAnalytics final : public AnalyticsClient {
 public:
  void LogEvent(AnalyticsEvent) override {}
};

// Matches without regard to case, dashes or underscores: "left-bottom", "LEFT_BOTTOM" and
// "LeftBottom" all fold to "leftbottom". Text that matches no zone gives nullopt.
std::optional<Trigger> ParseTrigger(std::string_view text) {
  std::string folded;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold.
  for (char c : text)
    if (c != '-' && c != '_') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (Trigger t : kAllTriggers) {
    std::string name;
    for (char c : TriggerName(t)) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == folded) return t;
  }
  return std::nullopt;
}

// Takes the values by copy because it sorts them; the tallies keep their order. `p` runs from 0 to
// 1, and 1.0 gives the maximum, which is how the summary gets its "max" figures. For 10, 20, 30,
// 40 a `p` of 0.5 gives rank 2 and so 20, the lower of the middle pair, and 0.95 gives ceil(3.8) =
// 4 and so 40. No values give 0.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  // Nearest rank.
  auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
  // Ranks count from 1. The clamp keeps a `p` of 0 from reaching index -1.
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

// Null tells a reader of the JSON that there is no such figure, which a 0 would hide.
Json JsonOrNull(bool valid, double value) { return valid ? Json(value) : Json(nullptr); }

// The naturalness figures of many rolls, for the summary: per die its largest airborne spin
// jump and its largest spin change between untouched steps, its deepest sink and overlap, rigged
// dice and the free dice of the same rolls apart.
struct NaturalnessTally {
  // The lists grow in step, one entry per die and roll, so the length of any of them is the number
  // of dice measured.
  struct Dice {
    std::vector<double> jumps, ratios, changes, changeRatios, sinks, overlaps;
    void Add(const DieNaturalness& die) {
      jumps.push_back(die.maxJump);
      ratios.push_back(die.maxJumpRatio);
      changes.push_back(die.maxStepChange);
      changeRatios.push_back(die.maxStepChangeRatio);
      sinks.push_back(die.MaxSink());
      overlaps.push_back(die.maxOverlap);
    }
  };
  // Kept apart so that the free dice serve as the yardstick for the rigged ones under the same
  // conditions.
  Dice rigged, free;
  /// Per rigged die, the deepest sink and overlap while it turns (the frames of its window).
  std::vector<double> turnSinks, turnOverlaps;
  // Both count rolls, not dice: a roll with two rigged dice that both show a tell adds one to
  // each.
  int riggedRolls = 0;
  int tellRolls = 0;
  // Taken over whole rolls, unlike the turn lists above, which cover the frames of the turning
  // windows.
  double maxOverlap = 0.0;
  double maxSink = 0.0;

  /// `n` measured over the whole roll, `turning` over the frames in which the rigged dice turn.
  Json Add(const RollNaturalness& n, const RollNaturalness& turning, const std::vector<bool>& riggedMask) {
    // Rounding is for the returned JSON alone; the lists and maxima receive the unrounded values.
    auto milli = [](float v) { return std::round(v * 1000.0) / 1000.0; };
    auto centi = [](float v) { return std::round(v * 100.0) / 100.0; };
    bool tell = false;
    Json dice = Json::array();
    // Position `d` has to mean the same die in `n`, `turning` and `riggedMask`. The caller ensures
    // this by building all three from one list of dice in play.
    for (std::size_t d = 0; d < n.dice.size(); ++d) {
      const DieNaturalness& die = n.dice[d];
      const bool isRigged = riggedMask[d];
      (isRigged ? rigged : free).Add(die);
      // A free die that would count as a tell is ignored, since a tell is meant to give away
      // rigging.
      tell |= isRigged && IsTell(die);
      // Stays null for a free die, which has no turning window; `turning` is read for rigged dice
      // alone.
      Json turn = nullptr;
      if (isRigged) {
        const DieNaturalness& t = turning.dice[d];
        turnSinks.push_back(t.MaxSink());
        turnOverlaps.push_back(t.maxOverlap);
        turn = {{"sink", milli(t.MaxSink())}, {"overlap", milli(t.maxOverlap)}};
      }
      dice.push_back({{"rigged", isRigged},
                      {"turn", turn},
                      {"jump", std::round(die.maxJump)},
                      {"ratio", centi(die.maxJumpRatio)},
                      {"step_change", std::round(die.maxStepChange * 10.0f) / 10.0f},
                      {"step_ratio", centi(die.maxStepChangeRatio)},
                      {"sink", milli(die.MaxSink())},
                      {"overlap", milli(die.maxOverlap)},
                      {"tell", isRigged && IsTell(die)}});
    }
    // A roll under a rule may need no rigging at all, and such a roll must not dilute the share of
    // rolls with a tell.
    if (std::find(riggedMask.begin(), riggedMask.end(), true) != riggedMask.end()) {
      ++riggedRolls;
      tellRolls += tell ? 1 : 0;
    }
    maxOverlap = std::max(maxOverlap, static_cast<double>(n.maxOverlap));
    maxSink = std::max(maxSink, static_cast<double>(n.MaxSink()));
    return {{"overlap", milli(n.maxOverlap)}, {"sink", milli(n.MaxSink())}, {"tell", tell}, {"dice", dice}};
  }
};

// Condenses the tally into one flat JSON object. A group without dice yields zeros, so
// "rigged_dice" and "free_dice" have to be read along with the figures.
Json NaturalnessSummary(const NaturalnessTally& t) {
  // The fraction of values strictly above the limit: for ratios 0.5, 1.0, 1.2 and 2.0 and a limit
  // of 1.0 it is 2 of 4, shown as 50 percent. The early return avoids dividing by zero.
  auto share = [](const std::vector<double>& v, double above) {
    if (v.empty()) return 0.0;
    return static_cast<double>(std::count_if(v.begin(), v.end(), [above](double x) { return x > above; })) / v.size();
  };
  auto rounded = [](double v) { return std::round(v * 100.0) / 100.0; };
  auto milli = [](double v) { return std::round(v * 1000.0) / 1000.0; };
  const NaturalnessTally::Dice& r = t.rigged;
  const NaturalnessTally::Dice& f = t.free;
  // PrintSummary reads several of these keys back by name for its text output, so a renamed key
  // has to change there as well.
  return {{"rigged_dice", r.jumps.size()},
          {"jump_p50", std::round(Percentile(r.jumps, 0.5))},
          {"jump_p95", std::round(Percentile(r.jumps, 0.95))},
          {"jump_p99", std::round(Percentile(r.jumps, 0.99))},
          {"jump_max", std::round(Percentile(r.jumps, 1.0))},
          {"ratio_p50", rounded(Percentile(r.ratios, 0.5))},
          {"ratio_p95", rounded(Percentile(r.ratios, 0.95))},
          {"ratio_max", rounded(Percentile(r.ratios, 1.0))},
          {"share_above_own_spin", rounded(share(r.ratios, 1.0) * 100.0)},
          {"step_change_p50", rounded(Percentile(r.changes, 0.5))},
          {"step_change_p99", rounded(Percentile(r.changes, 0.99))},
          {"step_change_max", rounded(Percentile(r.changes, 1.0))},
          {"step_ratio_max", rounded(Percentile(r.changeRatios, 1.0))},
          {"sink_rigged_max", milli(Percentile(r.sinks, 1.0))},
          {"overlap_rigged_max", milli(Percentile(r.overlaps, 1.0))},
          {"sink_turning_max", milli(Percentile(t.turnSinks, 1.0))},
          {"overlap_turning_max", milli(Percentile(t.turnOverlaps, 1.0))},
          {"tell_rolls", t.tellRolls},
          {"rigged_rolls", t.riggedRolls},
          {"free_dice", f.jumps.size()},
          {"free_jump_max", std::round(Percentile(f.jumps, 1.0))},
          {"free_jump_p99", std::round(Percentile(f.jumps, 0.99))},
          {"free_step_change_p99", rounded(Percentile(f.changes, 0.99))},
          {"free_step_change_max", rounded(Percentile(f.changes, 1.0))},
          {"free_sink_max", milli(Percentile(f.sinks, 1.0))},
          {"free_overlap_max", milli(Percentile(f.overlaps, 1.0))},
          {"overlap_max", milli(t.maxOverlap)},
          {"sink_max", milli(t.maxSink)}};
}

// printf into `out`.
template <class... Args>
void Append(std::string& out, const char* format, Args... args) {
  // One call can add at most 255 characters and the rest is cut off, so longer lines are put
  // together from several calls.
  char buf[256];
  int n = std::snprintf(buf, sizeof buf, format, args...);
  // snprintf returns the length it wanted, not what it stored. For a wanted length of 300 the
  // minimum is 255, which keeps the append inside the buffer; a negative result, an error, adds
  // nothing.
  if (n > 0) out.append(buf, std::min(static_cast<std::size_t>(n), sizeof buf - 1));
}

// Writes the first line of the trace: the step time and the geometry needed to interpret the poses
// that follow. Nine significant digits are enough to restore a float exactly.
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

// Writes one roll as one JSON line. `dice` and `rigged` hold positions in the table's full list of
// dice, and the poses within a frame follow the order of `dice`.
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
    // A frame is one flat list with seven numbers per die, position x, y, z and then rotation x,
    // y, z, w. With two dice it has 14 numbers, and the second die starts at index 7.
    line += k ? ",[" : "[";
    for (std::size_t d = 0; d < frames[k].size(); ++d) {
      const ShownPose& p = frames[k][d];
      // A call per die keeps the text well within the limit of Append, however many dice there
      // are.
      Append(line, "%s%.7g,%.7g,%.7g,%.7g,%.7g,%.7g,%.7g", d ? "," : "", static_cast<double>(p.position.x),
             static_cast<double>(p.position.y), static_cast<double>(p.position.z), static_cast<double>(p.rotation.x),
             static_cast<double>(p.rotation.y), static_cast<double>(p.rotation.z), static_cast<double>(p.rotation.w));
    }
    line += "]";
  }
  line += "]}\n";
  f.Write(line);
}

// The options checked, and the rule they name parsed (the stored rule of --trigger is looked up
// once the scene stands). False after reporting what was wrong.
bool CheckOptions(CommandContext& ctx, const RollOptions& opt, RulePtr& rule, std::optional<Trigger>& trigger) {
  // This range check comes first because the rule is parsed further down against the number of
  // dice. The first problem found ends the checks, so one message is printed.
  if (opt.dice < 1 || opt.dice > 6) {
    ctx.Fail("--dice must be 1 to 6, not " + std::to_string(opt.dice), kExitUsage);
    return false;
  }
  if (opt.count < 1) {
    ctx.Fail("--count must be at least 1, not " + std::to_string(opt.count), kExitUsage);
    return false;
  }
  // After this check at most one source of a rule remains, so a stored rule cannot overwrite one
  // given with --rule.
  if (!opt.rule.empty() && !opt.trigger.empty()) {
    ctx.Fail("give either --rule or --trigger, not both", kExitUsage);
    return false;
  }
  if (!opt.rule.empty()) {
    Result<RulePtr> parsed = ParseRuleArgument(opt.rule, opt.dice);
    if (!parsed) {
      ctx.Fail(parsed.Error(), kExitUsage);
      return false;
    }
    rule = *parsed;
  }
  if (!opt.trigger.empty()) {
    trigger = ParseTrigger(opt.trigger);
    if (!trigger) {
      ctx.Fail("unknown trigger " + Quoted(opt.trigger) + " (LeftBottom, RightBottom, LeftTop, RightTop)", kExitUsage);
      return false;
    }
  }
  return true;
}

// As the rolling screen does: the rule bound to the zone for this dice count, if any. False
// after reporting a stored rule that cannot be met.
bool TakeStoredRule(CommandContext& ctx, const AppScene& app, Trigger trigger, int dice, RulePtr& rule) {
  // No stored rule is not an error: `rule` stays null, the function returns true and the dice roll
  // free. The notice goes to stderr, so the JSON lines on stdout are not disturbed.
  rule = app.rules->GetRule(trigger, dice);
  if (!rule) {
    std::fprintf(stderr, "tumbo: no stored rule for %s with %s; rolling free.\n", std::string(TriggerName(trigger)).c_str(),
                 Count(dice, "die", "dice").c_str());
  } else if (Status fits = RuleFitsDice(*rule, dice); !fits) {
    // The stored rule is checked here because it did not pass through the parsing of --rule. It
    // ends with kExitFailed, as the command line itself was well formed.
    ctx.Fail("the stored rule for " + std::string(TriggerName(trigger)) + " cannot be met: " + fits.Error(), kExitFailed);
    return false;
  }
  return true;
}

// One roll as the screen shows it: one recorded frame per physics step, then OnRollEnded. The
// shown poses are the twins' after each step that played a frame. False when the roll never ended.
// With `audio`, each step's sound is rendered after it (what a step queued sounds from the start of
// its block, as a device plays it at its next buffer), then a second for the last sounds to die
// away; `audioStart` is where the roll's first shown frame begins in the sound, in seconds.
bool PlayBack(Scene& scene, const std::vector<PhysicsDie*>& inPlay, const bool& ended,
              std::vector<std::vector<ShownPose>>& shown, OfflineAudioOutput* audio, double& audioStart) {
  // Adding a half before the cut rounds to the nearest whole number of audio frames, so sound and
  // physics advance together step by step.
  constexpr int kFramesPerStep = static_cast<int>(Mixer::kSampleRate * Scene::kFixedStep + 0.5f);
  // Holding shared pointers keeps the recordings alive through the ticks and makes sure that the
  // same objects are asked before and after each one.
  std::vector<std::shared_ptr<DieSimulation>> playing;
  for (PhysicsDie* die : inPlay) playing.push_back(die->GetSimulation());
  audioStart = -1.0;
  // `ended` refers to the caller's flag, which the roll-ended callback sets during a tick. The
  // upper bound on ticks turns a roll that never finishes into a false result instead of an
  // endless loop.
  for (int frame = 0; !ended && frame < 4 * DiceController::kMaxPreSimulationSteps; ++frame) {
    // The first die's frame counter stands for all dice. Comparing it before and after the tick
    // shows whether this step played a recorded frame.
    const int played = playing.empty() || !playing[0] ? 0 : playing[0]->SimulatedFramesCount();
    // Read before the tick's block is rendered, so that `audioStart` can point to the beginning of
    // that block and not to its end.
    const std::int64_t before = audio ? audio->FramesRendered() : 0;
    scene.Tick(Scene::kFixedStep);
    if (audio) audio->Render(kFramesPerStep);
    // A tick that played nothing adds no poses, though its sound has been rendered. If the counter
    // goes 0, 0, 1, 2 over three ticks, `shown` gets two frames and `audioStart` is the position
    // after the first block.
    if (playing.empty() || !playing[0] || playing[0]->SimulatedFramesCount() == played) continue;
    if (audioStart < 0.0) audioStart = static_cast<double>(before) / Mixer::kSampleRate;
    std::vector<ShownPose>& poses = shown.emplace_back();
    // The poses come from the visual twin, not from the physics body, because the measures and the
    // trace judge what a viewer would see.
    for (PhysicsDie* die : inPlay) poses.push_back({die->visual->transform().Position(), die->visual->transform().Rotation()});
  }
  // A roll that did not end gets no closing second, as the caller gives up on it.
  if (ended && audio) audio->Render(Mixer::kSampleRate);
  return ended;
}

// The impacts heard in the last roll, by the frame of the trace they were found in, and where the
// roll starts in the sound.
Json HeardImpacts(const SoundController& sound, double audioStart) {
  Json impacts = Json::array();
  // RollImpacts and RollImpactFrames run in parallel, entry `i` of both describing the same
  // impact. Each becomes a triple of frame, surface number and speed, the speed to three decimals.
  const auto& found = sound.RollImpacts();
  for (std::size_t i = 0; i < found.size(); ++i)
    impacts.push_back({sound.RollImpactFrames()[i], static_cast<int>(found[i].surface),
                       std::round(found[i].speed * 1000.0f) / 1000.0f});
  return {{"start_s", audioStart}, {"impacts", impacts}};
}

// The figures of every roll, for the summary.
struct RollTally {
  // These lists get one entry per roll, except `cheatRates`, which gets one per rigged die and
  // therefore stays empty when no die was rigged.
  std::vector<double> presim, rest, playback, outside, steps, cheatRates;
  int held = 0;
  long rethrows = 0;
  NaturalnessTally naturalness;

  void Add(const RollReport& report, double playbackMicros, double outsideMicros, std::optional<bool> holds) {
    // A roll without a rule adds nothing here. `held` would then read as zero successes, so
    // PrintSummary is told separately whether there was a rule.
    held += holds.value_or(false) ? 1 : 0;
    presim.push_back(report.presimMicros);
    // What the roll call itself took beyond its pre-simulation; the playback is not part of it.
    rest.push_back(report.rollMicros - report.presimMicros);
    playback.push_back(playbackMicros);
    outside.push_back(outsideMicros);
    rethrows += report.rethrows;
    steps.push_back(report.steps);
    for (const auto& r : report.rigged) {
      // The maximum avoids a division by zero for a window whose start and end coincide. A die
      // turned 90 degrees in the window [10, 40] has 30 steps, so its rate is 3 degrees divided by
      // the step time.
      double seconds = std::max(1, r.windowEnd - r.windowStart) * static_cast<double>(Scene::kFixedStep);
      cheatRates.push_back(r.angleDegrees / seconds);
    }
  }
};

// Wall times of one roll in the command beside its pre-simulation, microseconds.
struct CommandTimes {
  // Spans the PlayBack call, including the sound rendered in it when there is audio.
  double playback = 0.0;
  /// Everything of the roll but the pre-simulation: the rest of Roll, the playback, the measures.
  double outsidePresim = 0.0;
};

// `final` holds the faces after rigging, `report.natural` those the throw would have shown by
// itself. An empty `holds` means there was no rule, printed as null in JSON and as a dash in text.
void PrintRoll(bool json, int roll, const RollReport& report, const std::vector<int>& final, std::optional<bool> holds,
               CommandTimes times, const Json& naturalness, const Json& heard) {
  if (json) {
    Json rigged = Json::array();
    for (const auto& r : report.rigged)
      rigged.push_back({{"die", r.die}, {"from", r.from}, {"to", r.to}, {"window", {r.windowStart, r.windowEnd}},
                        {"angle_deg", std::round(r.angleDegrees * 10.0f) / 10.0f}});
    // The object carries no roll number: the roll is known by the place of its line in the output.
    Json line = {{"natural", report.natural},
                 {"final", final},
                 {"total", Total(final)},
                 {"held", holds ? Json(*holds) : Json(nullptr)},
                 {"steps", report.steps},
                 {"rethrows", report.rethrows},
                 {"rethrows_for_the_eye", report.rethrowsForTheEye},
                 {"presim_us", std::lround(report.presimMicros)},
                 {"rest_us", std::lround(report.rollMicros - report.presimMicros)},
                 {"playback_us", std::lround(times.playback)},
                 {"outside_presim_us", std::lround(times.outsidePresim)},
                 {"rigged", rigged},
                 {"naturalness", naturalness}};
    // The key is left out entirely when no sound was rendered, for which the caller passes a null
    // value.
    if (!heard.is_null()) line["audio"] = heard;
    std::printf("%s\n", line.dump().c_str());
    return;
  }
  std::printf("roll %d: natural %s | final %s | total %d | held %s | steps %d | rethrows %d | presim %ld us\n", roll,
              Faces(report.natural).c_str(), Faces(final).c_str(), Total(final), holds ? (*holds ? "yes" : "NO") : "-",
              report.steps, report.rethrows, std::lround(report.presimMicros));
  for (const auto& r : report.rigged)
    std::printf("  die %d: %d -> %d in window [%d, %d], turned %.0f deg\n", r.die, r.from, r.to, r.windowStart,
                r.windowEnd, static_cast<double>(r.angleDegrees));
}

void PrintSummary(bool json, int count, std::uint64_t seed, bool ruled, const RollTally& t) {
  // CheckOptions has refused counts below 1, so the division is sound. Without a rule the fraction
  // means nothing, and both outputs leave it out or set it to null.
  const double heldFraction = static_cast<double>(t.held) / count;
  if (json) {
    // For "rethrows_per_roll" the factor 1000 gives three decimals: 2 rethrows in 3 rolls become
    // 666.67, then 667, then 0.667.
    Json summary = {{"rolls", count},
                    {"seed", seed},
                    {"held_fraction", JsonOrNull(ruled, heldFraction)},
                    {"presim_us_median", std::lround(Percentile(t.presim, 0.5))},
                    {"presim_us_p95", std::lround(Percentile(t.presim, 0.95))},
                    {"rest_us_median", std::lround(Percentile(t.rest, 0.5))},
                    {"rest_us_p95", std::lround(Percentile(t.rest, 0.95))},
                    {"playback_us_median", std::lround(Percentile(t.playback, 0.5))},
                    {"outside_presim_us_median", std::lround(Percentile(t.outside, 0.5))},
                    {"outside_presim_us_p95", std::lround(Percentile(t.outside, 0.95))},
                    {"steps_median", Percentile(t.steps, 0.5)},
                    {"cheat_deg_per_s_p95", JsonOrNull(!t.cheatRates.empty(), std::round(Percentile(t.cheatRates, 0.95)))},
                    {"rethrows_per_roll", std::round(1000.0 * t.rethrows / count) / 1000.0},
                    {"naturalness", NaturalnessSummary(t.naturalness)}};
    // The outer "summary" key lets a reader tell this last line from the lines of the rolls.
    std::printf("%s\n", Json{{"summary", summary}}.dump().c_str());
    return;
  }
  std::printf("%s (seed %llu)", Count(count, "roll", "rolls").c_str(), static_cast<unsigned long long>(seed));
  if (ruled) std::printf(", rule held in %.1f %%", 100.0 * heldFraction);
  // The "rest of a roll" in this text is the wider `outside` figure with playback and measuring,
  // not the "rest_us" figures of the JSON.
  std::printf("; pre-simulation median %ld us, p95 %ld us, the rest of a roll median %ld us; steps median %.0f",
              std::lround(Percentile(t.presim, 0.5)), std::lround(Percentile(t.presim, 0.95)),
              std::lround(Percentile(t.outside, 0.5)), Percentile(t.steps, 0.5));
  if (!t.cheatRates.empty()) std::printf("; cheat turn p95 %.0f deg/s", Percentile(t.cheatRates, 0.95));
  std::printf("\n");
  // Taken from the JSON summary so that the text shows the same rounded figures.
  const Json n = NaturalnessSummary(t.naturalness);
  if (t.naturalness.riggedRolls > 0)
    std::printf("rigged dice: untouched-step spin change p50 %.1f, p99 %.1f, max %.1f deg/s (free dice of the same "
                "rolls: max %.1f); %d of %d rigged rolls show a tell\n",
                n["step_change_p50"].get<double>(), n["step_change_p99"].get<double>(), n["step_change_max"].get<double>(),
                n["free_step_change_max"].get<double>(), t.naturalness.tellRolls, t.naturalness.riggedRolls);
  std::printf("shown dice: deepest overlap %.3f, deepest sink %.3f units\n", t.naturalness.maxOverlap,
              t.naturalness.maxSink);
}

// Runs the command from set-up to exit code: check the options, build the scene, open the outputs,
// then roll, play back, measure and print `count` times. Problems leave through Fail and an early
// return.
void RunRolls(CommandContext& ctx, const RollOptions& opt) {
  if (!ctx.Setup(DataAccess::ReadOnly)) return;
  RulePtr rule;
  std::optional<Trigger> trigger;
  if (!CheckOptions(ctx, opt, rule, trigger)) return;
  // Checked even without --audio, so a misspelt floor name is reported although it would have had
  // no effect.
  if (!opt.floor.empty() && !FloorClassOf(opt.floor))
    return ctx.Fail("unknown floor " + Quoted(opt.floor) + " (the floor list's names, e.g. WoodHard, Felt, Marble, BrushedMetal)",
                    kExitUsage);
  // Refused before any dice are thrown, since the sound is written after the last roll and a long
  // run would otherwise be lost.
  if (!opt.audio.empty() && KindOf(opt.audio) == FileKind::Directory)
    return ctx.Fail("cannot write the sound to " + opt.audio + ": it is a directory", kExitUsage);

  Prefs::Install(MakeMemoryPrefs());
  // Has to be in place before the scene is built, so that events from its parts are dropped from
  // the start.
  Analytics::Install(std::make_unique<DiscardingAnalytics>());
  Scene scene;
  AppSceneOptions sceneOptions;
  sceneOptions.look = false;
  AppScene app = BuildAppScene(scene, sceneOptions);
  DiceController& table = *app.dice;
  // Seeding comes before the first roll; the summary prints this same seed, with which the run can
  // be repeated.
  table.SeedRandom(ctx.seed);
  scene.Tick(Scene::kFixedStep);
  table.SetAmountOfDice(opt.dice);
  // The stored rule has to wait until here because the rule book is part of the scene just built.
  if (trigger && !TakeStoredRule(ctx, app, *trigger, opt.dice, rule)) return;

  SceneObject* area = scene.Find(RollingArea::kObjectName);
  if (!area) return ctx.Fail("the scene has no rolling area", kExitFailed);
  const NaturalnessMeter meter(RollingArea::MeasuredScene(*area));
  std::optional<OutputFile> trace;
  if (!opt.trace.empty()) {
    // Opened before the rolls, so a path that cannot be written ends the command early. Lines are
    // added roll by roll and committed at the very end.
    auto opened = OutputFile::Open(opt.trace);
    if (!opened) return ctx.Fail("the trace: " + opened.Error(), kExitFailed);
    trace.emplace(std::move(*opened));
    WriteTraceHeader(*trace, RollingArea::MeasuredScene(*area));
  }

  // The sound: the app's controller and mixer, rendered here one physics step at a time.
  OfflineAudioOutput* audio = nullptr;
  if (!opt.audio.empty()) {
    auto output = std::make_unique<OfflineAudioOutput>();
    // The plain pointer is taken before ownership moves to the sound controller, which keeps the
    // output from then on. It must not be used after another output has been set.
    audio = output.get();
    app.sound->SetOutput(std::move(output));
    app.sound->WaitUntilReady();
    if (!opt.floor.empty()) app.sound->SetFloorName(opt.floor);
  }

  RollTally tally;
  bool ended = false;
  // Registered once for all rolls. It captures the flag by reference, which is how PlayBack sees
  // the end of a roll from inside its loop.
  table.AddOnRollEnded([&] { ended = true; });
  std::vector<std::vector<ShownPose>> shown;
  for (int roll = 1; roll <= opt.count; ++roll) {
    const auto rollStarted = std::chrono::steady_clock::now();
    // Without this reset the flag of the previous roll would stop PlayBack before its first tick.
    ended = false;
    // A null pointer here means a free roll. The outcome is computed in advance during this call
    // and shown by PlayBack afterwards.
    table.Roll(rule.get());
    const RollReport report = table.LastRoll();
    // This list sets the order used in the rest of the loop: the `die` numbers in the report, the
    // mask, the poses and the trace all count along it.
    const std::vector<PhysicsDie*> inPlay = table.ActiveDice();
    shown.clear();
    const auto playbackStarted = std::chrono::steady_clock::now();
    double audioStart = -1.0;
    if (!PlayBack(scene, inPlay, ended, shown, audio, audioStart)) return ctx.Fail("roll " + std::to_string(roll) + " did not end", kExitFailed);
    const double playbackMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - playbackStarted).count();

    std::vector<bool> riggedMask(inPlay.size(), false);
    // Translates from positions in play to positions in the table's list. If dice 0, 2 and 5 were
    // in play and the report named die 1, the mask would be false, true, false and the rigged
    // index 2.
    std::vector<int> diceIndices, riggedIndices;
    for (PhysicsDie* die : inPlay)
      diceIndices.push_back(static_cast<int>(std::find(table.Dice().begin(), table.Dice().end(), die) - table.Dice().begin()));
    for (const auto& r : report.rigged) {
      riggedMask[static_cast<std::size_t>(r.die)] = true;
      riggedIndices.push_back(diceIndices[static_cast<std::size_t>(r.die)]);
    }
    // The smallest range that covers every turning window: [10, 30] and [20, 45] give 10 to 45.
    // With no rigged dice the start stays far beyond the end, which makes the range empty.
    int turnFrom = 1 << 30, turnTo = -1;
    for (const auto& r : report.rigged) {
      turnFrom = std::min(turnFrom, r.windowStart);
      turnTo = std::max(turnTo, r.windowEnd);
    }
    // The same poses are measured twice, over the whole roll and over the turning range, so that a
    // fault during the turn can be told from one elsewhere.
    const Json naturalness =
        tally.naturalness.Add(meter.Measure(shown), meter.Measure(shown, turnFrom, turnTo, riggedMask), riggedMask);
    if (trace) WriteTraceRoll(*trace, roll, diceIndices, riggedIndices, shown);

    std::vector<int> final;
    // Read after the playback has ended, from the dice themselves and not from the report, so the
    // rule is judged on what the table really shows.
    for (PhysicsDie* die : table.ActiveDice()) final.push_back(die->GetRollResult()->Value(0));
    std::optional<bool> holds;
    if (rule) holds = RuleHolds(*rule, final);
    // The clock started before Roll, so this covers the roll, playback, measuring and the trace
    // line. The pre-simulation is subtracted because it has a figure of its own.
    const double outsideMicros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - rollStarted).count() -
        report.presimMicros;
    tally.Add(report, playbackMicros, outsideMicros, holds);
    PrintRoll(opt.json, roll, report, final, holds, {playbackMicros, outsideMicros}, naturalness,
              audio ? HeardImpacts(*app.sound, audioStart) : Json());
  }
  // Comes before the files are finished, so the figures are on stdout even if writing the sound or
  // the trace fails.
  PrintSummary(opt.json, opt.count, ctx.seed, rule != nullptr, tally);
  if (audio) {
    if (Status written = WriteFloatWav(opt.audio, audio->Samples(), Mixer::kChannels, Mixer::kSampleRate); !written)
      return ctx.Fail(written.Error(), kExitFailed);
    // Left out with --json, where stdout carries JSON objects alone.
    if (!opt.json)
      std::printf("sound: %.1f s (%s floor) written to %s\n", static_cast<double>(audio->FramesRendered()) / Mixer::kSampleRate,
                  std::string(SurfaceClassName(app.sound->FloorClass())).c_str(), opt.audio.c_str());
  }
  // Commit reports whether the trace was written in full; a return before this point leaves it
  // uncommitted.
  if (trace)
    if (Status written = trace->Commit(); !written) return ctx.Fail("the trace: " + written.Error(), kExitFailed);
  // One miss is enough to fail: 9 of 10 rolls held still ends with kExitFailed, so scripts can
  // test a rule by the exit code. Free rolls are not judged.
  if (rule && tally.held != opt.count) ctx.exitCode = kExitFailed;
}

}  // namespace

void RegisterRollCommand(CLI::App& app, CommandContext& ctx) {
  // Shared because the options are needed after this function has returned: the parser writes into
  // them through references, and the callback holds a copy of the pointer that keeps them alive.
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
  sub->add_option("--audio", opt->audio,
                  "Write the sound of the rolls to this WAV file (32-bit float, stereo, 48 kHz; each roll followed by "
                  "a second of silence)");
  sub->add_option("--floor", opt->floor, "Floor the dice sound on, by name (default WoodHard; with --audio)");
  // Runs once the subcommand has been parsed. `ctx` is captured by reference and has to outlive
  // the parsing of `app`.
  sub->callback([opt, &ctx] { RunRolls(ctx, *opt); });
}

}  // namespace tumbo
