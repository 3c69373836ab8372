#pragma once
// The two stored lists: rules in "/rule.data" and dice sets in "/dice-set.data", each written
// whole in the binary object-stream format (see RecordStream.h) after every change.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "records/DiceSetRecords.h"
#include "platform/host/Result.h"
#include "records/RuleRecords.h"

namespace tumbo {

/// What a load gives besides failure: the stored records that passed the record checks.
template <class T>
struct StoredList {
  std::vector<T> items;
  /// One line per stored record that failed the checks (CheckRule, CheckDiceSet, a second rule
  /// for one trigger and dice count) and was left out; each line is also logged.
  std::vector<std::string> skipped;
  /// Where the file was copied when records were skipped (KeepAside mode), so a later save, which
  /// writes only `items`, cannot lose them.
  std::optional<std::filesystem::path> keptAs;
};

enum class LoadMode {
  /// An unreadable file is renamed to "<file>.corrupt-<UTC stamp>" (the app's mode); one that
  /// loads in part is copied there.
  KeepAsideUnreadable,
  /// The file is left where it is (read-only commands).
  ReadOnly,
};

/// A store of one array of T in one file of the data directory. Holds no state but its name.
template <class T>
class Repository {
 public:
  virtual ~Repository() = default;
  /// The file name, starting with "/", appended to the data directory as is.
  [[nodiscard]] virtual std::string GetFilePath() const = 0;
  /// The data directory followed by GetFilePath().
  [[nodiscard]] std::filesystem::path FullPath() const;

  /// Writes `items` as the file's only content: a temporary file next to it is written, flushed
  /// to disk and renamed over the old file, so the old or the new list survives any crash. Fails
  /// (the old file untouched) on a write error, when the path holds something other than a
  /// regular file, or when the data directory was opened read-only.
  [[nodiscard]] Status SaveAll(const std::vector<T>& items) const;
  /// The stored list; a missing file gives an empty list and creates nothing. Fails when the file
  /// cannot be read or decoded; in KeepAsideUnreadable mode a regular file is then moved aside
  /// (the message says where), anything else at the path is left alone. The mode is ReadOnly
  /// whatever is asked when the data directory was opened read-only.
  [[nodiscard]] Result<StoredList<T>> LoadAll(LoadMode mode = LoadMode::KeepAsideUnreadable) const;
};

class RuleRepository final : public Repository<RulePtr> {
 public:
  [[nodiscard]] std::string GetFilePath() const override { return "/rule.data"; }
};

class DiceSetRepository final : public Repository<DiceSetPtr> {
 public:
  [[nodiscard]] std::string GetFilePath() const override { return "/dice-set.data"; }
};

extern template class Repository<RulePtr>;
extern template class Repository<DiceSetPtr>;

}  // namespace tumbo
