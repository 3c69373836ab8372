#include "rules/Repository.h"

#include <system_error>
#include <type_traits>

#include "platform/storage/Files.h"
#include "rules/RecordStream.h"

namespace tumbo {

template <class T>
std::filesystem::path Repository<T>::FullPath() const {
  return std::filesystem::path(DataDir::Path().string() + GetFilePath());
}

template <class T>
std::optional<std::string> Repository<T>::SaveAll(const std::vector<T>& items) const {
  std::vector<std::uint8_t> bytes;
  if constexpr (std::is_same_v<T, RulePtr>)
    bytes = WriteRuleStream(items);
  else
    bytes = WriteDiceSetStream(items);
  // Never rewrite in place: a crash or a full disk mid-write would leave a truncated file and
  // every stored record would be lost.
  return WriteFileAtomic(FullPath(), bytes);
}

template <class T>
LoadResult<T> Repository<T>::LoadAll(LoadMode mode) const {
  LoadResult<T> result;
  const std::filesystem::path path = FullPath();
  std::error_code ec;
  const bool present = std::filesystem::exists(path, ec);
  if (ec) {
    result.error = "cannot look for " + path.string() + ": " + ec.message();
    return result;
  }
  if (!present) return result;

  std::string error;
  auto bytes = ReadWholeFile(path, &error);
  if (bytes) {
    std::optional<std::vector<T>> items;
    if constexpr (std::is_same_v<T, RulePtr>)
      items = ReadRuleStream(*bytes, path.string(), &error);
    else
      items = ReadDiceSetStream(*bytes, path.string(), &error);
    if (items) {
      result.items = std::move(*items);
      return result;
    }
  }
  result.error = error;
  // The owner starts from an empty list and its next save replaces the file; move the unreadable
  // one out of the way first so the user's data is never silently destroyed.
  if (mode == LoadMode::KeepAsideUnreadable) {
    std::string asideError;
    if (auto kept = KeepAside(path, &asideError)) {
      result.keptAs = *kept;
      *result.error += "; the file was kept as " + kept->string();
    } else {
      *result.error += "; " + asideError;
    }
  }
  return result;
}

template class Repository<RulePtr>;
template class Repository<DiceSetPtr>;

}  // namespace tumbo
