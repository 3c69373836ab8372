#include "platform/storage/JsonText.h"

#include <string>

namespace tumbo {
namespace {

// Deepest nesting of arrays and objects, brackets inside strings not counted; stops early once
// past `limit`. The parser itself is not recursive, but the code walking the result is.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

Result<nlohmann::ordered_json> ParseJson(std::string_view text, std::string_view name, JsonLimits limits) {
  const std::string who(name);
  if (text.size() > limits.maxBytes)
    return Failure{who + " is larger than " + std::to_string(limits.maxBytes >> 20) + " MB; it is not read"};
  if (NestingDepth(text, limits.maxDepth) > limits.maxDepth)
    return Failure{who + " is not valid: lists and objects are nested more than " + std::to_string(limits.maxDepth) +
                   " deep"};
  try {
    return nlohmann::ordered_json::parse(text.begin(), text.end());
  } catch (const nlohmann::ordered_json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 12: ..." without the tag.
    std::string what = e.what();
    if (auto tag = what.find("] "); what.starts_with("[json.exception.") && tag != std::string::npos)
      what.erase(0, tag + 2);
    return Failure{who + " is not valid JSON: " + what};
  }
}

}  // namespace tumbo
