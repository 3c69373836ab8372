#pragma once
// While a CatchAsserts lives, a failed TUMBO_ASSERT throws AssertionFailed ("condition: message")
// instead of ending the process, so a test can check misuse in line rather than in a death test.
// Not for checks inside destructors or other noexcept code (the throw would end the process).

#include <stdexcept>
#include <string>

#include "platform/host/Assert.h"

namespace tumbo::testing {

struct AssertionFailed : std::logic_error {
  using std::logic_error::logic_error;
};

class CatchAsserts {
 public:
  CatchAsserts() : _previous(SetAssertHandler(&Throw)) {}
  ~CatchAsserts() { SetAssertHandler(_previous); }
  CatchAsserts(const CatchAsserts&) = delete;
  CatchAsserts& operator=(const CatchAsserts&) = delete;

 private:
  static void Throw(const AssertFailure& f) {
    throw AssertionFailed(std::string(f.condition) + ": " + std::string(f.message));
  }
  AssertHandler _previous;
};

/// The message of the assert `body` fails, or "" when it passes every check.
template <class F>
std::string AssertMessageOf(F&& body) {
  CatchAsserts catcher;
  try {
    body();
  } catch (const AssertionFailed& e) {
    return e.what();
  }
  return "";
}

}  // namespace tumbo::testing
