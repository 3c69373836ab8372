// Writes the fuzzers' seed corpora: valid rule and dice-set files of several shapes in DIR, and
// their JSON exports in JSON_DIR, produced by the real writers so the seeds follow any change of
// the formats.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "look/DiceSetJson.h"
#include "records/RecordStream.h"
#include "rules/RulesJson.h"
#include "support/RecordFixtures.h"

using namespace tumbo;
using tumbo::testing::MakeCombinationRule;
using tumbo::testing::MakeDiceSet;
using tumbo::testing::MakeSumRule;

namespace {

// Replaces a file of the same name. Binary mode keeps the bytes as they are on platforms that
// would otherwise translate line ends.
void Save(const std::filesystem::path& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// Takes two different directories: the second half reads whatever lies in DIR while it writes to
// JSON_DIR, so exports put into DIR could be picked up as input.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DIR JSON_DIR\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::path jsonDir = argv[2];
  std::filesystem::create_directories(dir);
  std::filesystem::create_directories(jsonDir);

  // An empty list still goes through the writer, giving the fuzzers a valid file without records.
  Save(dir, "rules-empty", WriteRuleStream({}));
  Save(dir, "rules-one-sum", WriteRuleStream(std::vector<RulePtr>{MakeSumRule(RuleClass::SumRule, Rule::Sum, 9, 2, Trigger::LeftBottom)}));
  Save(dir, "rules-two", WriteRuleStream(std::vector<RulePtr>{
                             MakeSumRule(RuleClass::SumRule, Rule::Sum, 9, 2, Trigger::LeftBottom),
                             MakeCombinationRule(RuleClass::CombinationRule, {6, 6}, 3, Trigger::RightTop)}));
  // Holds the four classes that the list before it lacks, with SumAvoidRule twice, so the two
  // files together cover all six.
  Save(dir, "rules-every-class",
       WriteRuleStream(std::vector<RulePtr>{
           MakeSumRule(RuleClass::SumAvoidRule, Rule::SumAvoid, 7, 2, Trigger::LeftTop),
           MakeSumRule(RuleClass::SumGreaterRule, Rule::SumGreater, 15, 4, Trigger::RightBottom),
           MakeSumRule(RuleClass::SumLessRule, Rule::SumLess, 3, 1, Trigger::RightTop),
           MakeCombinationRule(RuleClass::CombinationAvoidRule, {1, 2, 3, 4, 5, 6}, 6, Trigger::LeftBottom),
           MakeSumRule(RuleClass::SumAvoidRule, Rule::SumAvoid, 20, 5, Trigger::LeftTop)}));

  // The same colour objects are used in several sets, in both orders and next to colours made on
  // the spot.
  ColorPtr white = MakeColor(1, 1, 1);
  ColorPtr black = MakeColor(0, 0, 0);
  Save(dir, "sets-empty", WriteDiceSetStream({}));
  Save(dir, "sets-built-in", WriteDiceSetStream(std::vector<DiceSetPtr>{MakeDiceSet(true, {white, black}), MakeDiceSet(true, {black, white})}));
  Save(dir, "sets-mixed", WriteDiceSetStream(std::vector<DiceSetPtr>{
                              MakeDiceSet(true, {white}), MakeDiceSet(false, {MakeColor(0.2f, 0.4f, 0.6f), MakeColor(1, 0.5f, 0), white})}));

  // The JSON seeds: the export of each list above.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Reads the files back from disk, so files left in DIR by an earlier run are exported as well.
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration, and the {} is the
    // end-of-stream iterator.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::string text;
    // The kind is found by trying: the rule reader goes first, and the dice-set reader only gets
    // what it refused. If both refuse, the text stays empty and an empty seed is written.
    if (auto rules = ReadRuleStream(bytes, "seed"))
      text = RulesToJson(*rules).dump(1);
    else if (auto sets = ReadDiceSetStream(bytes, "seed"))
      text = DiceSetsToJson(*sets).dump(1);
    std::vector<std::uint8_t> json(text.begin(), text.end());
    // The name is kept whole and extended, so rules-two becomes rules-two.json.
    Save(jsonDir, entry.path().filename().string() + ".json", json);
  }
  return 0;
}
