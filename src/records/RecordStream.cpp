/*
 * Turns lists of rules and dice sets into a binary object stream and back. Writing starts with a
 * header and a root array of references, then works through a queue in which each object's writer
 * may queue further objects. Reading lets ParseStream build a table of objects, which a decoder
 * walks from the root array, checking classes, member types and enumeration ranges as it builds
 * the records. Both directions go by identity, so an object shared by two owners is stored once
 * and comes back shared. Reading faults are thrown as StreamFault and turned into an error text in
 * Read.
 */
#include "records/RecordStream.h"

#include <deque>
#include <functional>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "records/detail/ObjectStream.h"

namespace tumbo {
namespace {

using namespace detail;

// Written once by the constructor and then named by each class record, so the two must agree.
constexpr std::int32_t kLibraryId = 2;
// diceMaterials is the first member of DiceSet, so a set and its list have the same address.
// Without a separate kind the list would be taken for the set and get its id.
constexpr int kArrayIdentity = 1;

// ---------------------------------------------------------------------------------------------
// Writing. Ids come from one counter: the root array is 1, the library 2, then every object when
// it is first referenced; enumeration values are written inline under the negated next count.
// Objects are written in the order they were first referenced, each once.

struct Member {
  std::string_view name;
  std::uint8_t type;           // BinaryType
  std::uint8_t primitive = 0;  // for kPrimitive / kPrimitiveArray
  std::string_view className;  // for kClass
};

// Use it in this order: construct, RootArray once, Flush, Take. It keeps only addresses and
// writers, so the records must stay alive and unchanged until Flush has returned.
class StreamWriter {
 public:
  StreamWriter() {
    _w.U8(kSerializedStreamHeader);
    // The root's id, which has to be the one RootArray gives the array.
    _w.I32(1);
    _w.I32(-1);
    _w.I32(1);
    _w.I32(0);
    _w.U8(kBinaryLibrary);
    _w.I32(kLibraryId);
    _w.String(kRecordLibraryName);
    // Ids 1 and 2 are taken, so the first object referenced gets 3.
    _counter = 2;
  }

  // Writes the root array of element class `elementClass`; `refs` gives each element's identity.
  void RootArray(std::string_view elementClass, const std::vector<const void*>& refs,
                 const std::vector<std::function<void()>>& writers) {
    // Only references go into the array; the objects themselves follow in Flush. refs and writers
    // run in parallel and must have the same length.
    _w.U8(kBinaryArray);
    _w.I32(1);
    _w.U8(0);
    _w.I32(1);
    // Null entries count as well, since each still fills a slot with ObjectNull.
    _w.I32(static_cast<std::int32_t>(refs.size()));
    _w.U8(kClass);
    _w.String(elementClass);
    _w.I32(kLibraryId);
    for (std::size_t i = 0; i < refs.size(); ++i) Reference(refs[i], writers[i]);
  }

  // A MemberReference to `identity` (queued for writing the first time), or ObjectNull.
  // `kind` tells apart objects at the same address (a set and its first member, the array).
  void Reference(const void* identity, std::function<void()> write, int kind = 0) {
    // Returns before an id is used up and drops the writer unrun. That is why callers may pass a
    // writer that would dereference the null pointer.
    if (!identity) {
      _w.U8(kObjectNull);
      return;
    }
    auto it = _ids.find({identity, kind});
    if (it == _ids.end()) {
      // The id is fixed at the first reference, long before the object is written. If two
      // materials share a colour, the first queues it under, say, 13; the second finds 13 and
      // writes only the reference.
      std::int32_t id = ++_counter;
      it = _ids.emplace(std::make_pair(identity, kind), id).first;
      _queue.push_back({id, std::move(write)});
    }
    _w.U8(kMemberReference);
    _w.I32(it->second);
  }

  // The record header of a class object: the full description the first time, ClassWithId after.
  void ClassHeader(std::int32_t id, std::string_view name, std::initializer_list<Member> members) {
    // Later objects of a class name only the first object that described it. The member list is
    // ignored then, so each call for one class name must pass the same list, and the caller must
    // write the values in that order.
    auto it = _classIds.find(std::string(name));
    if (it != _classIds.end()) {
      _w.U8(kClassWithId);
      _w.I32(id);
      _w.I32(it->second);
      return;
    }
    _classIds.emplace(std::string(name), id);
    _w.U8(kClassWithMembersAndTypes);
    _w.I32(id);
    _w.String(name);
    _w.I32(static_cast<std::int32_t>(members.size()));
    // The description comes in three runs, not member by member: all names, all types, then the
    // extra details of those types that have any.
    for (const Member& m : members) _w.String(m.name);
    for (const Member& m : members) _w.U8(m.type);
    for (const Member& m : members) {
      if (m.type == kPrimitive || m.type == kPrimitiveArray) {
        _w.U8(m.primitive);
      } else if (m.type == kClass) {
        _w.String(m.className);
        _w.I32(kLibraryId);
      }
    }
    _w.I32(kLibraryId);
  }

  // An enumeration value, written inline as an object with the single member "value__".
  void Enum(std::string_view enumName, std::int32_t value) {
    // Takes its number from the same counter as the objects. With the counter at 10 the value gets
    // -11 and the next object 12.
    std::int32_t id = -(++_counter);
    ClassHeader(id, enumName, {{"value__", kPrimitive, kInt32, {}}});
    _w.I32(value);
  }

  void Flush() {
    // Writers add to the queue while it is being worked off, so the loop runs until nothing new
    // has been referenced.
    while (!_queue.empty()) {
      // Moved out before the pop, because the writer has to outlive its queue entry while it runs.
      auto [id, write] = std::move(_queue.front());
      _queue.pop_front();
      // Set before the call, since the writer asks CurrentId for the id to put in its record.
      _current = id;
      write();
    }
    // May only follow the last object, as it closes the stream.
    _w.U8(kMessageEnd);
  }

  // Meaningful only inside a writer run by Flush. Enum leaves it alone, so it stays the id of the
  // enclosing object.
  [[nodiscard]] std::int32_t CurrentId() const { return _current; }
  ByteWriter& Out() { return _w; }
  std::vector<std::uint8_t> Take() { return _w.Take(); }

 private:
  ByteWriter _w;
  std::int32_t _counter = 0;
  std::int32_t _current = 0;
  std::map<std::pair<const void*, int>, std::int32_t> _ids;
  std::unordered_map<std::string, std::int32_t> _classIds;
  std::deque<std::pair<std::int32_t, std::function<void()>>> _queue;
};

// The values must follow the order of the member list: sum or combination first, then rule,
// numberOfDice and trigger, which both kinds share at the end.
void WriteRule(StreamWriter& s, const BaseRule& rule) {
  const std::int32_t id = s.CurrentId();
  const std::string_view name = rule.ClassName();
  if (const auto* sum = AsSumRule(rule)) {
    s.ClassHeader(id, name,
                  {{"sum", kPrimitive, kInt32, {}},
                   {"rule", kClass, 0, "Rule"},
                   {"numberOfDice", kPrimitive, kInt32, {}},
                   {"trigger", kClass, 0, "Trigger"}});
    s.Out().I32(sum->sum);
  } else {
    // A rule that is not a sum rule is taken to be a combination rule, without a further check.
    const auto& combination = AsCombinationRule(rule)->combination;
    s.ClassHeader(id, name,
                  {{"combination", kPrimitiveArray, kInt32, {}},
                   {"rule", kClass, 0, "Rule"},
                   {"numberOfDice", kPrimitive, kInt32, {}},
                   {"trigger", kClass, 0, "Trigger"}});
    // A record that was never given faces has no array (a null reference), as a new record has.
    s.Reference(combination.empty() ? nullptr : &combination, [&s, &combination] {
      ByteWriter& w = s.Out();
      w.U8(kArraySinglePrimitive);
      // Runs later, from the queue, so this is the array's own id and not the rule's.
      w.I32(s.CurrentId());
      w.I32(static_cast<std::int32_t>(combination.size()));
      w.U8(kInt32);
      for (std::int32_t v : combination) w.I32(v);
    }, kArrayIdentity);
  }
  s.Enum("Rule", static_cast<std::int32_t>(rule.rule));
  s.Out().I32(rule.numberOfDice);
  s.Enum("Trigger", static_cast<std::int32_t>(rule.trigger));
}

void WriteColor(StreamWriter& s, const SerializableColor& color) {
  s.ClassHeader(s.CurrentId(), "SerializableColor",
                {{"r", kPrimitive, kSingle, {}}, {"g", kPrimitive, kSingle, {}}, {"b", kPrimitive, kSingle, {}}});
  s.Out().F32(color.r);
  s.Out().F32(color.g);
  s.Out().F32(color.b);
}

void WriteMaterial(StreamWriter& s, const DiceMaterial& material) {
  s.ClassHeader(s.CurrentId(), "DiceMaterial",
                {{"effect", kClass, 0, "DiceEffect"},
                 {"type", kClass, 0, "DiceType"},
                 {"primaryColor", kClass, 0, "SerializableColor"},
                 {"secondaryColor", kClass, 0, "SerializableColor"}});
  s.Enum("DiceEffect", static_cast<std::int32_t>(material.effect));
  s.Enum("DiceType", static_cast<std::int32_t>(material.type));
  // The raw pointer stays valid because the material holds the colour. A missing colour becomes
  // ObjectNull, which the reader refuses for a material.
  for (const ColorPtr& color : {material.primaryColor, material.secondaryColor}) {
    const SerializableColor* c = color.get();
    s.Reference(c, [&s, c] { WriteColor(s, *c); });
  }
}

// For a single set with six distinct materials the ids run like this: the set is 3, its list 4,
// the materials 5 to 10. The first material then writes its effect as -11 and its type as -12 and
// refers to its colours as 13 and 14.
void WriteDiceSet(StreamWriter& s, const DiceSet& set) {
  s.ClassHeader(s.CurrentId(), "DiceSet",
                {{"diceMaterials", kClass, 0, "DiceMaterial[]"}, {"immutable", kPrimitive, kBoolean, {}}});
  const auto& materials = set.diceMaterials;
  // The address is never null, so an empty list is written as an array of length 0, unlike an
  // empty combination.
  s.Reference(&materials, [&s, &materials] {
    ByteWriter& w = s.Out();
    w.U8(kBinaryArray);
    w.I32(s.CurrentId());
    w.U8(0);
    w.I32(1);
    w.I32(static_cast<std::int32_t>(materials.size()));
    w.U8(kClass);
    w.String("DiceMaterial");
    w.I32(kLibraryId);
    for (const DiceMaterialPtr& m : materials) {
      const DiceMaterial* material = m.get();
      s.Reference(material, [&s, material] { WriteMaterial(s, *material); });
    }
  }, kArrayIdentity);
  // Follows the reference directly, since the list itself is only queued at this point.
  s.Out().U8(set.immutable ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Reading: the object table from ParseStream, turned into records by class and member name.

class Decoder {
 public:
  // Keeps a reference to the table, so the parsed stream must outlive the decoder.
  explicit Decoder(const ParsedStream& stream) : _s(stream) {}

  // The offset of the object goes with the fault, and Read puts it into the message. Since this
  // never returns, callers can use what they checked without another branch.
  [[noreturn]] static void Fail(const Object& at, const std::string& what) { throw StreamFault(at.offset, what); }

  const Object& Resolve(std::int32_t id, const Object& from) const {
    // Ids come from the file and may name anything, so each reference is looked up here before it
    // is followed.
    auto it = _s.objects.find(id);
    if (it == _s.objects.end())
      Fail(from, "object " + std::to_string(from.id) + " refers to object " + std::to_string(id) +
                     ", which the file does not contain");
    return it->second;
  }

  // The elements of the root array, checking that its element class is acceptable.
  const Object& RootArray(const std::function<bool(std::string_view)>& acceptsClass, std::string_view expected) {
    const Object& root = _s.objects.at(_s.rootId);
    // The declared element class is settled before any element is looked at, so a file of the
    // other record kind fails at its root.
    if (root.kind != Object::Kind::Array || root.elementType != kClass || !acceptsClass(root.elementClass) ||
        !InStoredLibrary(root.elementLibrary))
      Fail(root, "the root object is not an array of " + std::string(expected));
    return root;
  }

  bool InStoredLibrary(std::int32_t libraryId) const {
    auto it = _s.libraries.find(libraryId);
    if (it == _s.libraries.end()) return false;
    std::string_view name = it->second;
    // Only the part before the first comma counts, without trailing spaces: "Abc , more" compares
    // as "Abc". Details after the comma may therefore differ from those written here.
    std::string_view simple = name.substr(0, name.find(','));
    while (!simple.empty() && simple.back() == ' ') simple.remove_suffix(1);
    return simple == kRecordLibraryName.substr(0, kRecordLibraryName.find(','));
  }

  // The class object a value refers to (null when `nullable` and the value is null).
  const Object* ClassObject(const Value& v, const Object& owner, std::string_view what, bool nullable) const {
    // Only slots of the root array are read as nullable; a null material, colour or enumeration
    // object is a fault.
    if (v.kind == Value::Kind::Null) {
      if (nullable) return nullptr;
      Fail(owner, std::string(what) + " is missing (null)");
    }
    if (v.kind != Value::Kind::Ref) Fail(owner, std::string(what) + " should be an object, not an inline value");
    const Object& target = Resolve(v.ref, owner);
    if (target.kind != Object::Kind::Class) Fail(owner, std::string(what) + " does not refer to an object of a class");
    // A matching name is not enough: a class from the system or from another library is refused
    // even if it is called the same.
    if (target.info->system || !InStoredLibrary(target.info->libraryId))
      Fail(target, "class " + Quote(target.info->name) + " is not one of the stored classes");
    return &target;
  }

  const Value& MemberOf(const Object& object, std::string_view name) const {
    // Looked up by name, so the members may be stored in another order than the one written here.
    // The values lie at the same positions as the names.
    const auto& names = object.info->memberNames;
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return object.values[i];
    Fail(object, Quote(object.info->name) + " object " + std::to_string(object.id) + " has no member " +
                     Quote(name));
  }

  static std::string Where(const Object& object, std::string_view member) {
    return Quote(object.info->name) + " object " + std::to_string(object.id) + ": member " + Quote(member);
  }

  std::int64_t Integer(const Object& object, std::string_view member, std::uint8_t type) const {
    const Value& v = MemberOf(object, member);
    // The stored type must match exactly; nothing is widened or converted. Booleans are read this
    // way too, as an integer.
    if (v.kind != Value::Kind::Primitive || v.primitive != type)
      Fail(object, Where(object, member) + " has the wrong type");
    return v.integer;
  }

  float Single(const Object& object, std::string_view member) const {
    const Value& v = MemberOf(object, member);
    if (v.kind != Value::Kind::Primitive || v.primitive != kSingle)
      Fail(object, Where(object, member) + " has the wrong type");
    // Takes the number as stored. Whether a colour channel lies from 0 to 1 is the business of
    // CheckDiceSet.
    return static_cast<float>(v.real);
  }

  // An enumeration member: a nested object of class `enumName` holding "value__", or an inline
  // Int32; the value must be one of the enumeration's (`count` values from 0).
  std::int32_t Enum(const Object& object, std::string_view member, std::string_view enumName, int count) const {
    const Value& v = MemberOf(object, member);
    std::int64_t value = 0;
    // The writer above stores the nested object; a plain Int32 is accepted as well.
    if (v.kind == Value::Kind::Primitive && v.primitive == kInt32) {
      value = v.integer;
    } else {
      const Object* e = ClassObject(v, object, Where(object, member), false);
      if (e->info->name != enumName)
        Fail(*e, Where(object, member) + " should be a " + std::string(enumName) + ", not " + Quote(e->info->name));
      value = Integer(*e, "value__", kInt32);
    }
    // The caller gives the count as a number: for DiceEffect it is 4, so 0 to 3 pass and 4 fails.
    // An enumeration that gains a value needs the count raised where it is read.
    if (value < 0 || value >= count)
      Fail(object, Where(object, member) + " holds " + std::to_string(value) + ", which is not a " +
                       std::string(enumName) + " value");
    return static_cast<std::int32_t>(value);
  }

  // Guards against an object being decoded while it is already being decoded.
  struct Visit {
    Visit(std::unordered_set<std::int32_t>& active, const Object& object) : _active(active), _id(object.id) {
      // If the id is already there the constructor throws, so the destructor does not run and the
      // outer visit's entry stays in place.
      if (!_active.insert(_id).second) Fail(object, "object " + std::to_string(_id) + " refers back to itself");
    }
    ~Visit() { _active.erase(_id); }
    std::unordered_set<std::int32_t>& _active;
    std::int32_t _id;
  };

  const ParsedStream& _s;
  std::unordered_set<std::int32_t> _active;
};

// Knows the base classes too, because an array may be declared with one; elements are then held to
// the concrete classes by IsConcreteRuleClass.
std::optional<RuleClass> RuleClassByName(std::string_view name) {
  for (RuleClass c : {RuleClass::SumRule, RuleClass::SumAvoidRule, RuleClass::SumGreaterRule, RuleClass::SumLessRule,
                      RuleClass::CombinationRule, RuleClass::CombinationAvoidRule, RuleClass::BaseRule,
                      RuleClass::BaseSumRule, RuleClass::BaseCombinationRule})
    if (RuleClassName(c) == name) return c;
  return std::nullopt;
}

class RuleDecoder : public Decoder {
 public:
  using Decoder::Decoder;

  std::vector<RulePtr> Run() {
    const Object& root = RootArray([](std::string_view n) { return RuleClassByName(n).has_value(); }, "BaseRule");
    // Always has a value here, since RootArray has refused names that RuleClassByName does not
    // know.
    const RuleClass elementClass = *RuleClassByName(root.elementClass);
    std::vector<RulePtr> rules;
    for (std::size_t i = 0; i < root.values.size(); ++i) {
      const Object* object = ClassObject(root.values[i], root, "element " + std::to_string(i), true);
      // Leaves no gap in the result, so the list can be shorter than the array. The positions in
      // the messages count the file's slots.
      if (!object) continue;  // an empty slot
      auto known = RuleClassByName(object->info->name);
      if (!known || !IsConcreteRuleClass(*known))
        Fail(*object, "element " + std::to_string(i) + " has the class " + Quote(object->info->name) +
                          ", which is not a rule class");
      // An array declared for sum rules, for example, cannot hold a combination rule.
      if (!RuleClassIsA(*known, elementClass))
        Fail(*object, "element " + std::to_string(i) + " is a " + std::string(RuleClassName(*known)) +
                          " in an array of " + std::string(RuleClassName(elementClass)));
      rules.push_back(Rule(*object, *known));
    }
    return rules;
  }

 private:
  RulePtr Rule(const Object& object, RuleClass type) {
    // Two slots that refer to one object get the same rule, not two equal ones.
    if (auto it = _done.find(object.id); it != _done.end()) return it->second;
    Visit visit(_active, object);
    RulePtr rule = MakeRule(type);
    // The namespace is spelled out because this method's own name hides the enumeration.
    rule->rule = static_cast<tumbo::Rule>(Enum(object, "rule", "Rule", 5));
    rule->numberOfDice = static_cast<std::int32_t>(Integer(object, "numberOfDice", kInt32));
    rule->trigger = static_cast<Trigger>(Enum(object, "trigger", "Trigger", 4));
    if (auto* sum = dynamic_cast<BaseSumRule*>(rule.get())) {
      sum->sum = static_cast<std::int32_t>(Integer(object, "sum", kInt32));
    } else {
      // The cast relies on MakeRule giving either a sum rule or a combination rule for a concrete
      // class.
      auto& combination = static_cast<BaseCombinationRule&>(*rule).combination;
      const Value& v = MemberOf(object, "combination");
      // Null leaves the faces empty, the counterpart of WriteRule storing null for an empty
      // combination.
      if (v.kind != Value::Kind::Null) {
        if (v.kind != Value::Kind::Ref) Fail(object, Where(object, "combination") + " should be an array");
        const Object& array = Resolve(v.ref, object);
        if (array.kind != Object::Kind::Array || array.elementType != kPrimitive || array.elementPrimitive != kInt32)
          Fail(object, Where(object, "combination") + " should be an array of Int32");
        for (const Value& face : array.values) combination.push_back(static_cast<std::int32_t>(face.integer));
      }
    }
    // Remembered only once it is complete, so a lookup never finds a half-read rule.
    _done.emplace(object.id, rule);
    return rule;
  }

  std::unordered_map<std::int32_t, RulePtr> _done;
};

class DiceSetDecoder : public Decoder {
 public:
  using Decoder::Decoder;

  std::vector<DiceSetPtr> Run() {
    const Object& root = RootArray([](std::string_view n) { return n == "DiceSet"; }, "DiceSet");
    std::vector<DiceSetPtr> sets;
    for (std::size_t i = 0; i < root.values.size(); ++i) {
      const Object* object = ClassObject(root.values[i], root, "element " + std::to_string(i), true);
      if (!object) continue;
      if (object->info->name != "DiceSet")
        Fail(*object, "element " + std::to_string(i) + " has the class " + Quote(object->info->name) +
                          ", which is not DiceSet");
      sets.push_back(Set(*object));
    }
    return sets;
  }

 private:
  DiceSetPtr Set(const Object& object) {
    if (auto it = _sets.find(object.id); it != _sets.end()) return it->second;
    Visit visit(_active, object);
    auto set = std::make_shared<DiceSet>();
    set->immutable = Integer(object, "immutable", kBoolean) != 0;
    const Value& v = MemberOf(object, "diceMaterials");
    if (v.kind != Value::Kind::Ref) Fail(object, Where(object, "diceMaterials") + " should be an array");
    const Object& array = Resolve(v.ref, object);
    if (array.kind != Object::Kind::Array || array.elementType != kClass || array.elementClass != "DiceMaterial")
      Fail(object, Where(object, "diceMaterials") + " should be an array of DiceMaterial");
    // A set of five or seven materials fails the whole file; it is neither filled up nor cut.
    if (array.values.size() != kDiceInSet)
      Fail(array, "dice set " + std::to_string(object.id) + " has " + std::to_string(array.values.size()) +
                      " materials; a set has exactly " + std::to_string(kDiceInSet));
    for (std::size_t i = 0; i < array.values.size(); ++i) {
      const Object* m = ClassObject(array.values[i], array, "material " + std::to_string(i + 1), false);
      if (m->info->name != "DiceMaterial")
        Fail(*m, "material " + std::to_string(i + 1) + " has the class " + Quote(m->info->name));
      set->diceMaterials.push_back(Material(*m));
    }
    _sets.emplace(object.id, set);
    return set;
  }

  DiceMaterialPtr Material(const Object& object) {
    // A material used by two sets, or twice in one, stays a single object, so a change through one
    // owner shows in the other.
    if (auto it = _materials.find(object.id); it != _materials.end()) return it->second;
    Visit visit(_active, object);
    auto material = std::make_shared<DiceMaterial>();
    material->effect = static_cast<DiceEffect>(Enum(object, "effect", "DiceEffect", 4));
    material->type = static_cast<DiceType>(Enum(object, "type", "DiceType", 1));
    material->primaryColor = Color(object, "primaryColor");
    material->secondaryColor = Color(object, "secondaryColor");
    _materials.emplace(object.id, material);
    return material;
  }

  ColorPtr Color(const Object& owner, std::string_view member) {
    const Object* c = ClassObject(MemberOf(owner, member), owner, Where(owner, member), false);
    if (c->info->name != "SerializableColor")
      Fail(*c, Where(owner, member) + " should be a SerializableColor, not " + Quote(c->info->name));
    // Shared by id like the materials, but without a Visit, because a colour refers to no further
    // object.
    if (auto it = _colors.find(c->id); it != _colors.end()) return it->second;
    auto color = MakeColor(Single(*c, "r"), Single(*c, "g"), Single(*c, "b"));
    _colors.emplace(c->id, color);
    return color;
  }

  // Keyed by the object ids of the file, so they hold for one stream only.
  std::unordered_map<std::int32_t, DiceSetPtr> _sets;
  std::unordered_map<std::int32_t, DiceMaterialPtr> _materials;
  std::unordered_map<std::int32_t, ColorPtr> _colors;
};

std::string Located(std::string_view fileName, std::size_t offset, const std::string& what) {
  char buf[32];
  // For offset 26 this gives "offset 0x1a". Even 16 hex digits need only 26 characters with the
  // terminator, so the buffer is long enough.
  std::snprintf(buf, sizeof buf, "offset 0x%zx", offset);
  return std::string(fileName) + ": " + buf + ": " + what;
}

// Runs one decoder over the bytes and returns what its Run returns, or nothing with the error
// filled in. Table and decoder end with this call; the records live on through their shared
// pointers.
template <class Dec>
auto Read(std::span<const std::uint8_t> bytes, std::string_view fileName, std::string* error)
    -> std::optional<decltype(std::declval<Dec&>().Run())> {
  try {
    ParsedStream stream = ParseStream(bytes);
    Dec decoder(stream);
    return decoder.Run();
  } catch (const StreamFault& fault) {
    if (error) *error = Located(fileName, fault.offset, fault.what());
  } catch (const std::bad_alloc&) {
    if (error) *error = std::string(fileName) + ": the file is too large to read";
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> WriteRuleStream(std::span<const RulePtr> rules) {
  StreamWriter s;
  std::vector<const void*> refs;
  std::vector<std::function<void()>> writers;
  for (const RulePtr& r : rules) {
    // The writers keep plain pointers; the caller's shared pointers hold the rules until the
    // stream is taken. A null rule becomes an empty slot, which reading skips.
    const BaseRule* rule = r.get();
    refs.push_back(rule);
    writers.emplace_back([&s, rule] { WriteRule(s, *rule); });
  }
  s.RootArray("BaseRule", refs, writers);
  // Must come after the root array, which fills the queue, and before Take, as the objects and the
  // end mark are written here.
  s.Flush();
  return s.Take();
}

std::vector<std::uint8_t> WriteDiceSetStream(std::span<const DiceSetPtr> sets) {
  StreamWriter s;
  std::vector<const void*> refs;
  std::vector<std::function<void()>> writers;
  for (const DiceSetPtr& d : sets) {
    const DiceSet* set = d.get();
    refs.push_back(set);
    // Run from Flush at most once per set: a set listed twice is written once and referred to
    // twice.
    writers.emplace_back([&s, set] { WriteDiceSet(s, *set); });
  }
  s.RootArray("DiceSet", refs, writers);
  s.Flush();
  return s.Take();
}

Result<std::vector<RulePtr>> ReadRuleStream(std::span<const std::uint8_t> bytes, std::string_view fileName) {
  std::string error;
  auto rules = Read<RuleDecoder>(bytes, fileName, &error);
  // One bad object fails the whole file; the rules read before it are not handed out.
  if (!rules) return Failure{error};
  return std::move(*rules);
}

Result<std::vector<DiceSetPtr>> ReadDiceSetStream(std::span<const std::uint8_t> bytes, std::string_view fileName) {
  std::string error;
  auto sets = Read<DiceSetDecoder>(bytes, fileName, &error);
  // The failure carries the file name and, where the fault has a position, its offset.
  if (!sets) return Failure{error};
  return std::move(*sets);
}

}  // namespace tumbo
