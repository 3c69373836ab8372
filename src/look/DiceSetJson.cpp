/*
 * Converts the dice-set list to JSON and back. Writing gives a colour object a table row the first
 * time it is met and refers to that row afterwards. Reading decodes the table first, because
 * materials point into it by position, then builds and checks the sets one by one. Once the
 * outermost shape is right, problems are gathered instead of ending the work, passing from
 * material to set to document, and sets are returned only if the whole document had none.
 */
#include "look/DiceSetJson.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/host/FloatText.h"
#include "platform/log/Wording.h"
#include "platform/storage/JsonText.h"

namespace tumbo {
namespace {

using Json = nlohmann::ordered_json;

class Problems {
 public:
  void Add(std::string what) { _items.push_back(std::move(what)); }
  [[nodiscard]] bool Empty() const { return _items.empty(); }
  [[nodiscard]] std::string Text() const {
    std::string out;
    for (const std::string& item : _items) out += (out.empty() ? "" : "; ") + item;
    return out;
  }

 private:
  std::vector<std::string> _items;
};

std::string Named(const std::string& text) { return "\"" + Shortened(text) + "\""; }

// The shortest decimal that reads back as the same float, so exported colours are exact and tidy.
Json FloatJson(float value) {
  // Widening 0.1f directly would write 0.10000000149011612; going through its shortest text gives
  // 0.1. If that text does not read back as the same float, the widened value is kept, so
  // exactness wins over tidiness.
  std::string text = ShortestFloat(value);
  double d = std::strtod(text.c_str(), nullptr);
  if (static_cast<float>(d) != value) d = static_cast<double>(value);
  return d;
}

// Three channels from 0 to 1.
ColorPtr ChannelsFromJson(const Json& v, const std::string& name, Problems& p) {
  if (v.is_array() && v.size() == 3) {
    float rgb[3];
    bool ok = true;
    for (std::size_t c = 0; c < 3 && ok; ++c) {
      // The range is tested on the double, before narrowing could round a value slightly above 1
      // down to 1. The first bad channel ends the loop, and the partly filled array is then not
      // used.
      ok = v[c].is_number() && std::isfinite(v[c].get<double>()) && v[c].get<double>() >= 0.0 &&
           v[c].get<double>() <= 1.0;
      if (ok) rgb[c] = static_cast<float>(v[c].get<double>());
    }
    if (ok) return MakeColor(rgb[0], rgb[1], rgb[2]);
  }
  // Table entries are named "colour N" and must be channels; a material's field name starts with a
  // quote, so its message also offers an index.
  p.Add(name + " must be " + (name.starts_with("colour") ? "" : "a colour index or ") + "three channels from 0 to 1");
  return nullptr;
}

// A colour index into the table or three channels; a placeholder after a problem, so the set
// check only reports what the JSON got wrong once.
ColorPtr ColorFromJson(const Json& v, const std::vector<ColorPtr>& table, const char* key, Problems& p) {
  const std::string name = std::string("\"") + key + "\"";
  if (v.is_number_integer()) {
    // Each sign is read in its own 64-bit type, so no value wraps before the comparison: with two
    // colours in the table, 1 passes while 2 and -1 do not.
    bool inside = v.is_number_unsigned() ? v.get<std::uint64_t>() < table.size()
                                         : v.get<std::int64_t>() >= 0 &&
                                               v.get<std::int64_t>() < static_cast<std::int64_t>(table.size());
    // A table entry that failed to decode is null, so an index pointing at it is reported like one
    // outside the table.
    if (inside && table[v.get<std::size_t>()]) return table[v.get<std::size_t>()];
    p.Add(name + " refers to colour " + Shortened(v.dump()) + ", which the colour table does not hold");
  } else if (ColorPtr c = ChannelsFromJson(v, name, p)) {
    return c;
  }
  return MakeColor(0, 0, 0);
}

// Returns null only when the JSON is not an object. Otherwise the set comes back as far as it
// could be filled, and the caller must look at `p` before trusting it.
DiceSetPtr SetFromJson(const Json& j, const std::vector<ColorPtr>& colors, Problems& p) {
  if (!j.is_object()) {
    p.Add("not an object");
    return nullptr;
  }
  for (auto& [key, value] : j.items())
    if (key != "immutable" && key != "diceMaterials") p.Add("unknown field " + Named(key));
  auto set = std::make_shared<DiceSet>();
  if (auto it = j.find("immutable"); it == j.end() || !it->is_boolean())
    p.Add("\"immutable\" must be true or false");
  else
    set->immutable = it->get<bool>();
  auto materials = j.find("diceMaterials");
  if (materials == j.end() || !materials->is_array()) {
    p.Add("\"diceMaterials\" must be a list of materials");
    return set;
  }
  for (std::size_t i = 0; i < materials->size(); ++i) {
    const Json& m = (*materials)[i];
    Problems mp;
    auto material = std::make_shared<DiceMaterial>();
    // Both colours start as black so that a missing or unreadable field, already noted as a
    // problem, does not leave a null pointer for the set check.
    material->primaryColor = material->secondaryColor = MakeColor(0, 0, 0);
    if (!m.is_object()) {
      mp.Add("not an object");
    } else {
      for (auto& [key, value] : m.items())
        if (key != "effect" && key != "type" && key != "primaryColor" && key != "secondaryColor")
          mp.Add("unknown field " + Named(key));
      auto effect = m.find("effect");
      if (effect == m.end()) {
        mp.Add("\"effect\" is missing");
      } else if (!effect->is_string()) {
        mp.Add("\"effect\" must be a text");
      } else {
        bool found = false;
        // Matching against the names the writer uses keeps both directions in step; the comparison
        // is exact, so "glass" is not "Glass".
        for (DiceEffect e : kAllDiceEffects)
          if (DiceEffectName(e) == effect->get<std::string>()) material->effect = e, found = true;
        if (!found) mp.Add("unknown effect " + Named(effect->get<std::string>()));
      }
      // The type may be left out, in which case the material keeps its default; a value that is
      // not text compares unequal and is refused too.
      if (auto type = m.find("type"); type != m.end() && *type != "D6Pips") mp.Add("type must be \"D6Pips\"");
      for (const char* key : {"primaryColor", "secondaryColor"}) {
        auto it = m.find(key);
        if (it == m.end()) {
          mp.Add(std::string("\"") + key + "\" is missing");
          continue;
        }
        ColorPtr c = ColorFromJson(*it, colors, key, mp);
        (std::string_view(key) == "primaryColor" ? material->primaryColor : material->secondaryColor) = c;
      }
    }
    if (!mp.Empty()) p.Add("material " + std::to_string(i + 1) + ": " + mp.Text());
    // A faulty material is still added, so the set check sees the true number of materials.
    set->diceMaterials.push_back(material);
  }
  return set;
}

}  // namespace

Json DiceSetsToJson(std::span<const DiceSetPtr> sets) {
  Json colors = Json::array();
  // Keyed by address, not by value: two separate objects of equal colour get two rows, so they
  // remain separate after reading.
  std::map<const SerializableColor*, int> index;
  auto colorRef = [&](const ColorPtr& c) -> Json {
    // A missing colour is written as null, which the reader reports as a problem.
    if (!c) return nullptr;
    // The size is taken before the insertion, so the first colour gets 0, the next 1, matching the
    // row appended below.
    auto [it, added] = index.emplace(c.get(), static_cast<int>(index.size()));
    if (added) colors.push_back(Json::array({FloatJson(c->r), FloatJson(c->g), FloatJson(c->b)}));
    return it->second;
  };
  Json list = Json::array();
  for (const DiceSetPtr& s : sets) {
    Json materials = Json::array();
    for (const DiceMaterialPtr& m : s->diceMaterials) {
      Json jm;
      jm["effect"] = DiceEffectName(m->effect);
      jm["type"] = DiceTypeName(m->type);
      jm["primaryColor"] = colorRef(m->primaryColor);
      jm["secondaryColor"] = colorRef(m->secondaryColor);
      materials.push_back(std::move(jm));
    }
    Json js;
    js["immutable"] = s->immutable;
    js["diceMaterials"] = std::move(materials);
    list.push_back(std::move(js));
  }
  return Json{{"colors", std::move(colors)}, {"sets", std::move(list)}};
}

Result<std::vector<DiceSetPtr>> DiceSetsFromJson(const Json& document) {
  if (!document.is_object() || !document.contains("sets") || !document["sets"].is_array())
    return Failure{"expected an object with a \"sets\" list"};
  std::vector<std::string> bad;
  std::vector<ColorPtr> colors;
  // The table is optional; without it, materials must give their channels inline.
  if (auto table = document.find("colors"); table != document.end()) {
    if (!table->is_array()) {
      bad.push_back("colour table: \"colors\" must be a list of colours");
    } else {
      for (std::size_t i = 0; i < table->size(); ++i) {
        Problems cp;
        // A failed colour is stored as null to hold its place; otherwise later indexes would shift
        // onto the wrong colours.
        colors.push_back(ChannelsFromJson((*table)[i], "colour " + std::to_string(i), cp));
        if (!cp.Empty()) bad.push_back("colour table (colors[" + std::to_string(i) + "]): " + cp.Text());
      }
    }
  }
  std::vector<DiceSetPtr> sets;
  const Json& list = document["sets"];
  std::size_t badSets = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Problems p;
    DiceSetPtr s = SetFromJson(list[i], colors, p);
    if (s)
      if (Status sound = CheckDiceSet(*s); !sound) p.Add(sound.Error());
    if (!p.Empty()) {
      ++badSets;
      bad.push_back("set " + std::to_string(i + 1) + " (sets[" + std::to_string(i) + "]): " + p.Text());
    }
    sets.push_back(s);
  }
  if (bad.empty()) return sets;
  std::string message;
  for (const std::string& line : bad) message += line + "\n";
  // A bad set adds exactly one line, so any surplus comes from the table: three lines with two bad
  // sets mean the table is bad too.
  const bool badTable = bad.size() > badSets;
  if (badSets > 0)
    message += std::to_string(badSets) + " of " + Count(static_cast<long long>(list.size()), "set", "sets") +
               (badSets == 1 ? " is" : " are") + " not valid" + (badTable ? ", nor is the colour table" : "");
  else
    message += "the colour table is not valid";
  return Failure{message};
}

Result<std::vector<DiceSetPtr>> ParseDiceSetsJson(std::string_view text, std::string_view name) {
  auto document = ParseJson(text, name);
  if (!document) return Failure{document.Error()};
  return DiceSetsFromJson(*document);
}

}  // namespace tumbo
