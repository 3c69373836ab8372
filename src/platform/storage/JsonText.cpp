#include "platform/storage/JsonText.h"

#include <algorithm>
#include <functional>
#include <string>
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

// Builds the document as the library's own parser does, in time linear in the input. The
// library's ordered object finds a key by a linear search on every insert (n keys: n^2/2
// comparisons; 200,000 keys took half a minute), and its members, whose keys are const, are
// copied whenever the object grows. Here each open container collects its members in a plain
// vector that moves them, and a closing object is checked once for a repeated key (which keeps
// its first place and its last value, as with the library's parser).
class DocumentBuilder {
 public:
  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(Json::number_integer_t v) { return Put(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(v); }
  bool string(Json::string_t& v) { return Put(std::move(v)); }
  bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(true); }
  bool start_array(std::size_t) { return Open(false); }
  bool key(Json::string_t& k) {
    _open.back().members.emplace_back(std::move(k), nullptr);
    return true;
  }
  bool end_object() { return Put(CloseObject()); }
  bool end_array() {
    Json array = Json::array();
    array.get_ref<Json::array_t&>() = std::move(_open.back().items);
    _open.pop_back();
    return Put(std::move(array));
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    _error = e.what();
    return false;
  }

  [[nodiscard]] const std::string& Error() const { return _error; }
  Json Take() { return std::move(_root); }

 private:
  struct Container {
    bool object = false;
    std::vector<std::pair<std::string, Json>> members;  // objects: the value follows its key
    std::vector<Json> items;                            // arrays
  };

  bool Open(bool object) {
    _open.emplace_back().object = object;
    return true;
  }
  // Places `v` in the innermost open container, or as the document.
  bool Put(Json v) {
    if (_open.empty()) _root = std::move(v);
    else if (_open.back().object) _open.back().members.back().second = std::move(v);
    else _open.back().items.push_back(std::move(v));
    return true;
  }

  Json CloseObject() {
    auto members = std::move(_open.back().members);
    _open.pop_back();
    DropRepeatedKeys(members);
    Json object = Json::object();
    auto& out = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
    out.reserve(members.size());
    for (auto& [key, value] : members) out.emplace_back(std::move(key), std::move(value));
    return object;
  }

  // A repeated key keeps its first place and takes its last value; the later members go. The
  // keys are found by sorting their hashes (a pass over memory in order, where a hash table of
  // half a million keys would wait on the cache for every look-up); keys that share a hash are
  // sorted by their text, so even crafted collisions cost n log n.
  static void DropRepeatedKeys(std::vector<std::pair<std::string, Json>>& members) {
    if (members.size() < 2) return;
    std::vector<std::pair<std::size_t, std::size_t>> hashes;  // (hash of the key, place)
    hashes.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) hashes.emplace_back(std::hash<std::string>{}(members[i].first), i);
    std::sort(hashes.begin(), hashes.end());
    std::vector<bool> dropped;
    const auto byKey = [&](const auto& a, const auto& b) { return members[a.second].first < members[b.second].first; };
    for (std::size_t run = 0; run < hashes.size();) {
      std::size_t end = run + 1;
      while (end < hashes.size() && hashes[end].first == hashes[run].first) ++end;
      if (end - run > 1) {
        if (dropped.empty()) dropped.assign(members.size(), false);
        // Places stay ascending among equal keys: the first of each is the one kept.
        std::stable_sort(hashes.begin() + static_cast<std::ptrdiff_t>(run), hashes.begin() + static_cast<std::ptrdiff_t>(end), byKey);
        for (std::size_t first = run, i = run + 1; i < end; ++i) {
          auto& kept = members[hashes[first].second];
          auto& later = members[hashes[i].second];
          if (kept.first != later.first) {
            first = i;
            continue;
          }
          kept.second = std::move(later.second);
          dropped[hashes[i].second] = true;
        }
      }
      run = end;
    }
    if (dropped.empty()) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (dropped[i]) continue;
      if (kept != i) members[kept] = std::move(members[i]);
      ++kept;
    }
    members.resize(kept);
  }

  Json _root;
  std::vector<Container> _open;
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
