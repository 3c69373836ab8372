// `tumbo rules` and `tumbo sets`: list, export and import the stored rule and dice-set lists as
// JSON (backup and restore). The JSON forms and their checks live beside the records
// (rules/RulesJson.h, look/DiceSetJson.h); this file wires them to the command line. Listing and
// exporting open the data directory read-only. Import checks every record first and writes
// nothing when any is bad; it replaces the stored list through the same save path as the app.

#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Cli.h"
#include "look/DiceSetJson.h"
#include "platform/log/Wording.h"
#include "platform/storage/Files.h"
#include "records/Repository.h"
#include "rules/RuleHelper.h"
#include "records/RuleRecords.h"
#include "rules/RulesJson.h"
#include "rules/TriggerHelper.h"

namespace tumbo {
namespace {

using Json = nlohmann::ordered_json;

// An import file is a few kilobytes; anything this large is refused before it is parsed.
constexpr std::uint64_t kMaxImportBytes = 16u << 20;

std::string Hex(const ColorPtr& c) {
  if (!c) return "------";
  auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", channel(c->r), channel(c->g), channel(c->b));
  return buf;
}

// Prints every line of a multi-line message with the "tumbo: " prefix.
void FailLines(CommandContext& ctx, const std::string& message, const std::string& last, int code = kExitFailed) {
  std::istringstream lines(message);
  std::string line, previous;
  bool first = true;
  while (std::getline(lines, line)) {
    if (!first) std::fprintf(stderr, "tumbo: %s\n", previous.c_str());
    previous = line;
    first = false;
  }
  ctx.Fail(previous + last, code);
}

struct ListOptions {
  bool json = false;
  std::string file;
};

// The import file's text, or nothing (after saying why).
std::optional<std::string> ReadImportText(const std::string& file, CommandContext& ctx) {
  auto bytes = ReadInputFile(file == "-" ? "/dev/stdin" : file, kMaxImportBytes);
  if (!bytes) {
    ctx.Fail(bytes.Error(), kExitUsage);
    return std::nullopt;
  }
  return std::string(bytes->begin(), bytes->end());
}

// Writes the export; says what was written (on stderr when the data itself went to a stream).
void WriteExport(const std::string& file, const Json& json, const std::string& what, CommandContext& ctx) {
  std::string text = json.dump(2) + "\n";
  if (file == "-") {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
      ctx.Fail(std::string("cannot write to standard output: ") + std::strerror(errno));
    return;
  }
  const FileKind kind = KindOf(file);
  const bool stream = kind != FileKind::Regular && kind != FileKind::Missing;
  if (Status written = WriteOutputFile(file, text); !written) {
    ctx.Fail(written.Error());
    return;
  }
  std::fprintf(stream ? stderr : stdout, "Wrote %s to %s\n", what.c_str(), file.c_str());
}

// The stored list, or nothing (after saying why) when the file cannot be read. Records that fail
// the checks were skipped and logged by the load (the log's warnings reach stderr).
template <class Item>
std::optional<std::vector<Item>> LoadOrFail(const Repository<Item>& repo, LoadMode mode, CommandContext& ctx) {
  auto loaded = repo.LoadAll(mode);
  if (!loaded) {
    ctx.Fail(loaded.Error());
    return std::nullopt;
  }
  return std::move(loaded->items);
}

std::string Dice(int n) { return Count(n, "die", "dice"); }

void PrintRules(const std::vector<RulePtr>& rules) {
  if (rules.empty()) std::puts("No rules are stored.");
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const BaseRule& r = *rules[i];
    std::string line = std::to_string(i + 1) + ". " + Dice(r.numberOfDice) + " - " +
                       std::string(TriggerHelper::GetDescription(r.trigger)) + ": ";
    if (const auto* c = AsCombinationRule(r)) {
      line += r.Class() == RuleClass::CombinationAvoidRule ? "not all of " : "faces ";
      for (std::size_t f = 0; f < c->combination.size(); ++f) line += (f ? " " : "") + std::to_string(c->combination[f]);
    } else {
      line += RuleHelper::TargetLine(r).value_or("");
    }
    std::puts(line.c_str());
  }
}

void PrintSets(const std::vector<DiceSetPtr>& sets) {
  if (sets.empty()) std::puts("No dice sets are stored.");
  for (std::size_t i = 0; i < sets.size(); ++i) {
    std::string line = std::to_string(i + 1) + "." + (sets[i]->immutable ? " (built-in)" : "");
    for (const DiceMaterialPtr& m : sets[i]->diceMaterials)
      line += " " + std::string(DiceEffectName(m->effect)) + " " + Hex(m->primaryColor) + "/" + Hex(m->secondaryColor);
    std::puts(line.c_str());
  }
}

Json RulesJson(const std::vector<RulePtr>& rules) { return RulesToJson(rules); }
Json SetsJson(const std::vector<DiceSetPtr>& sets) { return DiceSetsToJson(sets); }
std::string RuleCount(std::size_t n) { return Count(static_cast<long long>(n), "rule", "rules"); }
std::string SetCount(std::size_t n) { return Count(static_cast<long long>(n), "dice set", "dice sets"); }

Result<std::vector<RulePtr>> DecodeRules(std::string_view text, std::string_view name) {
  return ParseRulesJson(text, name);
}
Result<std::vector<DiceSetPtr>> DecodeSets(std::string_view text, std::string_view name) {
  return ParseDiceSetsJson(text, name);
}

// The file is read and checked before the data directory is taken, so a bad file is told at
// once and never waits for another Tumbo to let go of the directory.
template <class Repo, class Item>
void Import(const std::string& file, CommandContext& ctx,
            Result<std::vector<Item>> (*decode)(std::string_view, std::string_view), std::string (*count)(std::size_t)) {
  auto text = ReadImportText(file, ctx);
  if (!text) return;
  auto items = decode(*text, file);
  if (!items) return FailLines(ctx, items.Error(), "; nothing was written");
  if (!ctx.Setup()) return;
  Repo repo;
  // An unreadable stored file is moved aside by this load rather than overwritten.
  auto loaded = repo.LoadAll(LoadMode::KeepAsideUnreadable);
  if (!loaded) std::fprintf(stderr, "tumbo: %s\n", loaded.Error().c_str());
  if (Status saved = repo.SaveAll(*items); !saved) return ctx.Fail(saved.Error());
  std::printf("Imported %s into %s\n", count(items->size()).c_str(), repo.FullPath().c_str());
}

template <class Repo, class Item>
void AddListCommands(CLI::App& parent, CommandContext& ctx, const char* noun,
                     void (*print)(const std::vector<Item>&), Json (*toJson)(const std::vector<Item>&),
                     Result<std::vector<Item>> (*decode)(std::string_view, std::string_view),
                     std::string (*count)(std::size_t)) {
  auto options = std::make_shared<ListOptions>();

  CLI::App* list = parent.add_subcommand("list", std::string("Show the stored ") + noun);
  list->add_flag("--json", options->json, "Print the list as JSON (the export format)");
  list->callback([options, &ctx, print, toJson] {
    if (!ctx.Setup(DataAccess::ReadOnly)) return;
    auto items = LoadOrFail(Repo(), LoadMode::ReadOnly, ctx);
    if (!items) return;
    if (options->json)
      WriteExport("-", toJson(*items), "", ctx);
    else
      print(*items);
  });

  CLI::App* exp = parent.add_subcommand("export", std::string("Write the stored ") + noun + " to a JSON file");
  exp->add_option("FILE", options->file, "Where to write (- for standard output)")->required();
  exp->callback([options, &ctx, toJson, count] {
    if (!ctx.Setup(DataAccess::ReadOnly)) return;
    auto items = LoadOrFail(Repo(), LoadMode::ReadOnly, ctx);
    if (!items) return;
    WriteExport(options->file, toJson(*items), count(items->size()), ctx);
  });

  CLI::App* imp = parent.add_subcommand("import", std::string("Replace the stored ") + noun + " with a JSON file's");
  imp->add_option("FILE", options->file, "The file to read (- for standard input)")->required();
  imp->callback([options, &ctx, decode, count] { Import<Repo, Item>(options->file, ctx, decode, count); });

  // The global options (--data-dir, ...) live on the parent; let these pass them up.
  for (CLI::App* sub : {list, exp, imp}) sub->fallthrough();
}

}  // namespace

void RegisterRulesCommands(CLI::App& app, CommandContext& ctx) {
  CLI::App* rules = app.add_subcommand("rules", "List, export or import the stored rules (JSON backup)");
  rules->require_subcommand(1);
  AddListCommands<RuleRepository, RulePtr>(*rules, ctx, "rules", PrintRules, RulesJson, DecodeRules, RuleCount);

  CLI::App* sets = app.add_subcommand("sets", "List, export or import the stored dice sets (JSON backup)");
  sets->require_subcommand(1);
  AddListCommands<DiceSetRepository, DiceSetPtr>(*sets, ctx, "dice sets", PrintSets, SetsJson, DecodeSets, SetCount);
}

}  // namespace tumbo
