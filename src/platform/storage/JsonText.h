#pragma once
// Parsing JSON the user hands in (imports): size and nesting are limited before the parser runs,
// and every parser error (syntax, a number out of range such as 1e400) becomes a message.

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/host/Result.h"

namespace tumbo {

struct JsonLimits {
  std::size_t maxBytes = 16u << 20;
  /// Arrays and objects inside each other; the import formats need four.
  int maxDepth = 32;
};

/// Parses `text` as one JSON document. `name` (a file name) starts every message.
Result<nlohmann::ordered_json> ParseJson(std::string_view text, std::string_view name, JsonLimits limits = {});

}  // namespace tumbo
