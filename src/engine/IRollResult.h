#pragma once
// What a roll produced: the values of the side a die came to rest on.

#include <memory>
#include <string>

namespace tumbo {

class IRollResult {
 public:
  virtual ~IRollResult() = default;
  /// The die lay exactly flat on the side when read (never while rolling).
  [[nodiscard]] virtual bool isExact() const = 0;
  [[nodiscard]] virtual int valueCount() const = 0;
  /// The values joined by "," ("5").
  [[nodiscard]] virtual const std::string& valuesAsString() const = 0;
  /// The index-th value; index 0 is the face value.
  [[nodiscard]] virtual int Value(int index) const = 0;
};

using RollResultPtr = std::shared_ptr<const IRollResult>;

/// The result of a die that cannot be read (its object is inactive): 0, "0", not exact.
class NullResult final : public IRollResult {
 public:
  /// The one shared instance.
  static const RollResultPtr& DEFAULT();

  [[nodiscard]] bool isExact() const override { return false; }
  [[nodiscard]] int valueCount() const override { return 0; }
  [[nodiscard]] const std::string& valuesAsString() const override { return _text; }
  [[nodiscard]] int Value(int /*index*/) const override { return 0; }

 private:
  std::string _text = "0";
};

}  // namespace tumbo
