#pragma once
// Floats to and from text, the same on every build: the shortest decimal that reads back as the
// same float (std::to_chars), and a strict reader (std::from_chars: no spaces, no '+', no hex).
// The browser's standard library lacks both for floating point; there they are built on printf
// and strtof with the same results.

#include <string>
#include <string_view>

namespace tumbo {

/// The shortest text that reads back as `value`, fixed or scientific ("0.1", "1e+06"), as
/// std::to_chars gives it.
std::string ShortestFloat(float value);

/// Reads all of `text` as a float as std::from_chars does ("inf" and "nan" included); false when
/// any of it is not part of the number, or it is out of range.
bool ParseFloat(std::string_view text, float& value);

}  // namespace tumbo
