#pragma once
// The outcome of an operation that can fail on data or environment (a bad file, a refused write,
// no display): either its value or one message that says what was wrong and what to do.
// Programming errors assert instead; see Assert.h.
//
//   Result<Bytes> bytes = ReadWholeFile(path);
//   if (!bytes) return Failure{bytes.Error()};
//   Use(*bytes);

#include <string>
#include <utility>
#include <variant>

#include "platform/host/Assert.h"

namespace tumbo {

/// A failed outcome; converts to any Result<T>.
struct Failure {
  std::string message;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : _state(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor): implicit by design
  Result(Failure failure) : _state(std::in_place_index<1>, std::move(failure)) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] bool Ok() const { return _state.index() == 0; }
  explicit operator bool() const { return Ok(); }

  /// The value; asserts that the operation succeeded.
  T& Value() & {
    TUMBO_ASSERT(Ok(), "Result::Value on a failure; check Ok() first");
    return std::get<0>(_state);
  }
  const T& Value() const& {
    TUMBO_ASSERT(Ok(), "Result::Value on a failure; check Ok() first");
    return std::get<0>(_state);
  }
  T&& Value() && {
    TUMBO_ASSERT(Ok(), "Result::Value on a failure; check Ok() first");
    return std::get<0>(std::move(_state));
  }
  T& operator*() & { return Value(); }
  const T& operator*() const& { return Value(); }
  T&& operator*() && { return std::move(*this).Value(); }
  T* operator->() { return &Value(); }
  const T* operator->() const { return &Value(); }

  /// The message of a failure; asserts that the operation failed.
  [[nodiscard]] const std::string& Error() const {
    TUMBO_ASSERT(!Ok(), "Result::Error on a success; check Ok() first");
    return std::get<1>(_state).message;
  }

 private:
  std::variant<T, Failure> _state;
};

/// An operation with nothing to return but success.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : _failed(true), _message(std::move(failure.message)) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] bool Ok() const { return !_failed; }
  explicit operator bool() const { return Ok(); }
  [[nodiscard]] const std::string& Error() const {
    TUMBO_ASSERT(_failed, "Result::Error on a success; check Ok() first");
    return _message;
  }

 private:
  bool _failed = false;
  std::string _message;
};

using Status = Result<void>;

}  // namespace tumbo
