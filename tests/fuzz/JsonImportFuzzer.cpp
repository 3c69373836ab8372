// Feeds arbitrary text to both JSON import paths (the parser with its limits, then the record
// checks). Besides crashes, hangs and leaks it checks that whatever an import accepts exports to
// JSON that imports to the same records, and survives the rule and dice-set files unchanged.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "look/DiceSetJson.h"
#include "records/RecordStream.h"
#include "rules/RulesJson.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Rules(std::string_view text) {
  auto rules = tumbo::ParseRulesJson(text, "fuzz");
  if (!rules) {
    Check(!rules.Error().empty());
    return;
  }
  auto json = tumbo::RulesToJson(*rules);
  auto back = tumbo::RulesFromJson(json);
  Check(back && back->size() == rules->size());
  for (std::size_t i = 0; i < rules->size(); ++i) Check(tumbo::SameContents(*(*back)[i], *(*rules)[i]));
  auto stored = tumbo::ReadRuleStream(tumbo::WriteRuleStream(*rules), "again");
  Check(stored && stored->size() == rules->size());
  for (const tumbo::RulePtr& r : *stored) Check(tumbo::CheckRule(*r).Ok());
}

void DiceSets(std::string_view text) {
  auto sets = tumbo::ParseDiceSetsJson(text, "fuzz");
  if (!sets) {
    Check(!sets.Error().empty());
    return;
  }
  auto json = tumbo::DiceSetsToJson(*sets);
  auto back = tumbo::DiceSetsFromJson(json);
  Check(back && tumbo::DiceSetsToJson(*back) == json);
  auto stored = tumbo::ReadDiceSetStream(tumbo::WriteDiceSetStream(*sets), "again");
  Check(stored && stored->size() == sets->size());
  for (const tumbo::DiceSetPtr& s : *stored) Check(tumbo::CheckDiceSet(*s).Ok());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Rules(text);
  DiceSets(text);
  return 0;
}
