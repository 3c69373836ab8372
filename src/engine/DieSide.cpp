/*
 * Builds a side's text on first request and takes an empty cache as not built, so a side without
 * values rebuilds it each time.
 */
#include "engine/DieSide.h"

namespace tumbo {

const std::string& DieSide::ValuesAsString() const {
  if (_cachedStringRepresentation.empty()) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) text += ',';
      text += std::to_string(values[i]);
    }
    _cachedStringRepresentation = std::move(text);
  }
  return _cachedStringRepresentation;
}

}  // namespace tumbo
