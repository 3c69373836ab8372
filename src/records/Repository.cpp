#include "records/Repository.h"

#include <type_traits>

#include "platform/log/Log.h"
#include "platform/storage/Files.h"
#include "records/RecordStream.h"

namespace tumbo {
namespace {

// The records that pass the checks every way in applies; the others are named in `skipped`.
std::vector<RulePtr> SoundRecords(std::vector<RulePtr> rules, std::vector<std::string>& skipped) {
  std::vector<RulePtr> checked(rules.size());
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (Status sound = CheckRule(*rules[i]); !sound)
      skipped.push_back("rule " + std::to_string(i + 1) + " (" + std::string(rules[i]->ClassName()) + "): " + sound.Error());
    else
      checked[i] = rules[i];
  }
  for (const DuplicateRule& d : FindDuplicateRules(checked)) {
    const BaseRule& r = *checked[d.second];
    skipped.push_back("rule " + std::to_string(d.second + 1) + " (" + std::string(r.ClassName()) + "): same trigger " +
                      std::string(TriggerName(r.trigger)) + " and dice count " + std::to_string(r.numberOfDice) +
                      " as rule " + std::to_string(d.first + 1) + ", which is the one used");
    checked[d.second] = nullptr;
  }
  std::vector<RulePtr> out;
  for (RulePtr& r : checked)
    if (r) out.push_back(std::move(r));
  return out;
}

std::vector<DiceSetPtr> SoundRecords(std::vector<DiceSetPtr> sets, std::vector<std::string>& skipped) {
  std::vector<DiceSetPtr> out;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (Status sound = CheckDiceSet(*sets[i]); !sound)
      skipped.push_back("dice set " + std::to_string(i + 1) + ": " + sound.Error());
    else
      out.push_back(std::move(sets[i]));
  }
  return out;
}

}  // namespace

template <class T>
std::filesystem::path Repository<T>::FullPath() const {
  return std::filesystem::path(DataDir::Path().string() + GetFilePath());
}

template <class T>
Status Repository<T>::SaveAll(const std::vector<T>& items) const {
  if (DataDir::ReadOnly())
    return Failure{"cannot write " + FullPath().string() + ": this command opens the data directory read-only"};
  std::vector<std::uint8_t> bytes;
  if constexpr (std::is_same_v<T, RulePtr>)
    bytes = WriteRuleStream(items);
  else
    bytes = WriteDiceSetStream(items);
  // Never rewrite in place: a crash or a full disk mid-write would leave a truncated file and
  // every stored record would be lost. A directory or FIFO at the path is refused, not replaced.
  return WriteFileAtomic(FullPath(), bytes);
}

template <class T>
Result<StoredList<T>> Repository<T>::LoadAll(LoadMode mode) const {
  if (DataDir::ReadOnly()) mode = LoadMode::ReadOnly;
  StoredList<T> result;
  const std::filesystem::path path = FullPath();
  const FileKind kind = KindOf(path);
  if (kind == FileKind::Missing) return result;
  if (kind != FileKind::Regular)
    return Failure{path.string() + " is " + std::string(DescribeKind(kind)) +
                   ", not a regular file; it is left as it is and nothing is saved over it"};

  std::string error;
  auto bytes = ReadWholeFile(path);
  if (bytes) {
    auto items = [&] {
      if constexpr (std::is_same_v<T, RulePtr>)
        return ReadRuleStream(*bytes, path.string());
      else
        return ReadDiceSetStream(*bytes, path.string());
    }();
    if (!items) error = items.Error();
    if (items) {
      result.items = SoundRecords(std::move(*items), result.skipped);
      for (const std::string& line : result.skipped) Log::Warning(path.string() + ": skipped " + line);
      if (!result.skipped.empty() && mode == LoadMode::KeepAsideUnreadable) {
        // The next save writes only the records kept; the file as it was stays next to it.
        if (auto kept = CopyAside(path)) {
          result.keptAs = *kept;
          Log::Warning(path.string() + ": the file as it was is kept as " + kept->string());
        } else {
          Log::Error(kept.Error());
        }
      }
      return result;
    }
  } else {
    error = bytes.Error();
  }
  // The owner starts from an empty list and its next save replaces the file; move the unreadable
  // one out of the way first so the user's data is never silently destroyed.
  if (mode == LoadMode::KeepAsideUnreadable) {
    if (auto kept = KeepAside(path))
      error += "; the file was kept as " + kept->string();
    else
      error += "; " + kept.Error();
  }
  return Failure{error};
}

template class Repository<RulePtr>;
template class Repository<DiceSetPtr>;

}  // namespace tumbo
