#pragma once
// The two stored lists: rules in "/rule.data" and dice sets in "/dice-set.data", each written
// whole in the binary object-stream format (see RecordStream.h) after every change.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "look/DiceSetRecords.h"
#include "rules/RuleRecords.h"

namespace tumbo {

/// What a load gives: the stored list, or an error naming the file and what is wrong in it.
template <class T>
struct LoadResult {
  std::vector<T> items;
  /// Set when the file exists but could not be read or decoded; `items` is then empty.
  std::optional<std::string> error;
  /// Where an unreadable file was moved to (KeepAside mode), so the next save cannot destroy it.
  std::optional<std::filesystem::path> keptAs;
  [[nodiscard]] bool ok() const { return !error; }
};

enum class LoadMode {
  /// An unreadable file is renamed to "<file>.corrupt-<UTC stamp>" (the app's mode).
  KeepAsideUnreadable,
  /// The file is left where it is (read-only tools).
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
  /// to disk and renamed over the old file, so the old or the new list survives any crash.
  /// Returns the error message on failure (the old file is then untouched).
  [[nodiscard]] std::optional<std::string> SaveAll(const std::vector<T>& items) const;
  /// The stored list; a missing file gives an empty list and creates nothing.
  [[nodiscard]] LoadResult<T> LoadAll(LoadMode mode = LoadMode::KeepAsideUnreadable) const;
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
