#include "platform/storage/JsonText.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace tumbo {
namespace {

using Json = nlohmann::ordered_json;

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

// Builds the document as the library's own parser does, but finds a repeated key through a hash
// index: the ordered object's own look-up is a linear search, so an object of n keys would cost
// n^2/2 comparisons (200,000 keys: half a minute). A repeated key keeps its first place and its
// last value, as the library's parser does.
class DocumentBuilder {
 public:
  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(Json::number_integer_t v) { return Put(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(v); }
  bool string(Json::string_t& v) { return Put(std::move(v)); }
  bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool key(Json::string_t& k) {
    _key = std::move(k);
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    _error = e.what();
    return false;
  }

  [[nodiscard]] const std::string& Error() const { return _error; }
  Json Take() { return std::move(_root); }

 private:
  struct Open_ {
    Json* value;
    std::unordered_map<std::string, std::size_t> index;  // objects only: key -> position
  };

  // Places `v` in the innermost open container (or as the document) and returns where it went.
  Json* Place(Json v) {
    if (_open.empty()) {
      _root = std::move(v);
      return &_root;
    }
    Open_& parent = _open.back();
    if (parent.value->is_array()) {
      auto& array = parent.value->get_ref<Json::array_t&>();
      array.push_back(std::move(v));
      return &array.back();
    }
    // The vector underneath the ordered object: appending to it skips the object's linear search.
    auto& members = static_cast<Json::object_t::Container&>(parent.value->get_ref<Json::object_t&>());
    auto [at, fresh] = parent.index.try_emplace(_key, members.size());
    if (!fresh) {
      members[at->second].second = std::move(v);
      return &members[at->second].second;
    }
    members.emplace_back(std::move(_key), std::move(v));
    return &members.back().second;
  }
  bool Put(Json v) {
    Place(std::move(v));
    return true;
  }
  // A container stays where it was placed until it is closed (its parent grows only after).
  bool Open(Json empty) {
    _open.push_back({Place(std::move(empty)), {}});
    return true;
  }
  bool Close() {
    _open.pop_back();
    return true;
  }

  Json _root;
  std::vector<Open_> _open;
  std::string _key;
  std::string _error;
};

}  // namespace

Result<nlohmann::ordered_json> ParseJson(std::string_view text, std::string_view name, JsonLimits limits) {
  const std::string who(name);
  if (text.size() > limits.maxBytes)
    return Failure{who + " is larger than " + std::to_string(limits.maxBytes >> 20) + " MB; it is not read"};
  // The parser takes a NUL byte for the end of the input, so garbage after one would pass
  // unseen. A valid document never holds one (inside a string it must be written \u0000).
  if (auto nul = text.find('\0'); nul != std::string_view::npos)
    return Failure{who + " is not valid JSON: byte " + std::to_string(nul + 1) +
                   " is a NUL byte; only spaces may follow the document"};
  if (NestingDepth(text, limits.maxDepth) > limits.maxDepth)
    return Failure{who + " is not valid JSON: lists and objects are nested more than " +
                   std::to_string(limits.maxDepth) + " deep"};
  DocumentBuilder builder;
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
    // "[json.exception.parse_error.101] parse error at line 1, column 12: ..." without the tag.
    std::string what = builder.Error();
    if (auto tag = what.find("] "); what.starts_with("[json.exception.") && tag != std::string::npos)
      what.erase(0, tag + 2);
    return Failure{who + " is not valid JSON: " + what};
  }
  return builder.Take();
}

}  // namespace tumbo
