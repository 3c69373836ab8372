// Feeds arbitrary bytes to both stored-list readers. Besides crashes, hangs and leaks it checks
// that whatever a reader accepts is written and read back to the same records.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "records/RecordStream.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Rules(std::span<const std::uint8_t> bytes) {
  auto rules = tumbo::ReadRuleStream(bytes, "fuzz");
  if (!rules) {
    Check(rules.Error().rfind("fuzz: ", 0) == 0);
    return;
  }
  auto written = tumbo::WriteRuleStream(*rules);
  auto back = tumbo::ReadRuleStream(written, "again");
  Check(back && back->size() == rules->size());
  for (std::size_t i = 0; i < rules->size(); ++i) Check(tumbo::SameContents(*(*back)[i], *(*rules)[i]));
  Check(tumbo::WriteRuleStream(*back) == written);
}

void DiceSets(std::span<const std::uint8_t> bytes) {
  auto sets = tumbo::ReadDiceSetStream(bytes, "fuzz");
  if (!sets) {
    Check(sets.Error().rfind("fuzz: ", 0) == 0);
    return;
  }
  auto written = tumbo::WriteDiceSetStream(*sets);
  auto back = tumbo::ReadDiceSetStream(written, "again");
  Check(back && back->size() == sets->size());
  Check(tumbo::WriteDiceSetStream(*back) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  Rules(bytes);
  DiceSets(bytes);
  return 0;
}
