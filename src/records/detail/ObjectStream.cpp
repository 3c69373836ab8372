/*
 * Turns a serialized object stream into a table of objects keyed by id, and provides the writing
 * primitives for the same byte layout. ParseStream makes one Parser; its Run checks the header,
 * reads records up to the end mark and then checks that references resolve. ReadObjectRecord and
 * ReadValueRecord call each other, because an object can stand inline where a value is expected;
 * it goes into the table and the value becomes a reference to its id. The methods share the cursor
 * _pos, the value budget, the class descriptions and the result. Faults found in the stream leave
 * as StreamFault with a byte offset, so a caller gets a complete table or an exception.
 */
#include "records/detail/ObjectStream.h"

#include <cstring>

#include "platform/host/BitCast.h"

namespace tumbo::detail {

std::string Quote(std::string_view text) {
  std::string out = "'";
  std::size_t n = 0;
  for (char c : text) {
    // Counts bytes, not characters: a text of 60 bytes is quoted whole, and the 61st is replaced
    // by the dots. A two-byte UTF-8 character comes out as two question marks.
    if (++n > 60) {
      out += "...";
      break;
    }
    out += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  return out + "'";
}

void ByteWriter::I32(std::int32_t v) {
  // The shifts work on the unsigned value, low byte first whatever the host's byte order: -2 is
  // written as FE FF FF FF.
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) _bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// Writes the bit pattern, not a converted number: 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
void ByteWriter::F32(float v) { I32(static_cast<std::int32_t>(BitCast<std::uint32_t>(v))); }

void ByteWriter::String(std::string_view text) {
  auto n = static_cast<std::uint32_t>(text.size());
  // The test comes last so that an empty text still writes its one length byte, 0. A length of 300
  // gives AC 02: the low seven bits 0x2C with the continuation bit set, then 300 >> 7 = 2.
  do {
    std::uint8_t group = n & 0x7f;
    n >>= 7;
    _bytes.push_back(n ? static_cast<std::uint8_t>(group | 0x80) : group);
  } while (n);
  _bytes.insert(_bytes.end(), text.begin(), text.end());
}

namespace {

// Limits the recursion, and with it the call stack a stream can use. Top-level records have depth
// 0 and each inline object adds one, so depth 32 is still read and 33 is refused. References by id
// do not nest and cost no depth.
constexpr int kMaxNesting = 32;

// The record kinds that begin an object (a class instance, a string or an array).
constexpr bool StartsObject(std::uint8_t type) {
  switch (type) {
    case kClassWithId:
    case kSystemClassWithMembers:
    case kClassWithMembers:
    case kSystemClassWithMembersAndTypes:
    case kClassWithMembersAndTypes:
    case kBinaryObjectString:
    case kBinaryArray:
    case kArraySinglePrimitive:
    case kArraySingleObject:
    case kArraySingleString: return true;
    default: return false;
  }
}

// Good for one run: Run uses up the cursor and moves the result out. The parser holds a view of
// the input, so the bytes must outlive it.
class Parser {
 public:
  // Length checks limit one array at a time, while a run of nulls takes a few bytes for many
  // elements, so many short records could together ask for far more memory than the input has
  // bytes. The budget limits the sum: a stream of 1000 bytes may declare 1064 values in all.
  explicit Parser(std::span<const std::uint8_t> bytes)
      : _bytes(bytes), _valueBudget(bytes.size() + 64) {}

  ParsedStream Run() {
    std::size_t at = _pos;
    if (U8("the stream header") != kSerializedStreamHeader)
      Fail(at, "this is not a stored list (the stream header is missing)");
    // The root id can be checked only after the loop, since the object it names has not been read
    // yet.
    _out.rootId = I32("the stream header");
    I32("the stream header");  // header id, unused
    std::int32_t major = I32("the stream header");
    std::int32_t minor = I32("the stream header");
    if (major != 1 || minor != 0)
      Fail(at, "unsupported format version " + std::to_string(major) + "." + std::to_string(minor));

    for (;;) {
      at = _pos;
      std::uint8_t type = U8("a record");
      if (type == kMessageEnd) break;
      if (StartsObject(type)) {
        // The returned id can be dropped here because NewObject has already put the object into
        // the table.
        ReadObjectRecord(type, at, 0);
        continue;
      }
      switch (type) {
        case kBinaryLibrary: ReadLibrary(at); break;
        default: Unexpected(type, at, "between objects");
      }
    }
    if (_pos != _bytes.size())
      Fail(_pos, std::to_string(_bytes.size() - _pos) + " bytes follow the end of the stream");
    // References are checked once the whole stream is read, because one may point forward to an
    // object that comes later, or back to an object whose values are still being read.
    for (auto& [id, object] : _out.objects)
      for (const Value& v : object.values)
        if (v.kind == Value::Kind::Ref && !_out.objects.contains(v.ref))
          Fail(object.offset, "object " + std::to_string(id) + " refers to object " + std::to_string(v.ref) +
                                  ", which the file does not contain");
    if (!_out.objects.contains(_out.rootId))
      Fail(0, "the root object " + std::to_string(_out.rootId) + " is not in the file");
    return std::move(_out);
  }

 private:
  [[noreturn]] static void Fail(std::size_t at, const std::string& what) { throw StreamFault(at, what); }

  [[noreturn]] void Unexpected(std::uint8_t type, std::size_t at, const char* where) {
    // Splits the message in two: 18 to 20 and everything from 23 up is called unknown, while the
    // kinds of the enum and 21 and 22 are reported as not allowed at this place.
    if (type > kArraySingleString && type != 21 && type != 22)
      Fail(at, "unknown record kind " + std::to_string(type));
    Fail(at, "record kind " + std::to_string(type) + " is not allowed " + where);
  }

  // _pos never passes the end, so the subtraction cannot wrap, whereas _pos + n might. The cursor
  // has not moved when this fails, so the offset reported is where the item starts.
  void Need(std::size_t n, const std::string& what) {
    if (_bytes.size() - _pos < n)
      Fail(_pos, "the file ends inside " + what + " (" + std::to_string(n) + " bytes needed, " +
                     std::to_string(_bytes.size() - _pos) + " left)");
  }
  std::size_t Left() const { return _bytes.size() - _pos; }

  std::uint8_t U8(const std::string& what) {
    Need(1, what);
    return _bytes[_pos++];
  }
  // Takes sizes from 0 to 8 and puts the low byte first on any host. Size 0 reads nothing and
  // returns 0, which Primitive relies on for one-byte characters.
  std::uint64_t UInt(int size, const std::string& what) {
    Need(static_cast<std::size_t>(size), what);
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i) v |= static_cast<std::uint64_t>(_bytes[_pos + i]) << (8 * i);
    _pos += static_cast<std::size_t>(size);
    return v;
  }
  std::int32_t I32(const std::string& what) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(UInt(4, what))); }

  /// A count read from the stream that must fit in the bytes left (each item takes >= `minSize`).
  std::int32_t Count(const std::string& what, std::size_t minSize) {
    std::size_t at = _pos;
    std::int32_t n = I32(what);
    if (n < 0) Fail(at, "negative " + what + " " + std::to_string(n));
    // Divides instead of multiplying, so a huge count cannot overflow; minSize must therefore not
    // be 0. With 10 bytes left after the count and a minSize of 1, a count of 10 passes and 11
    // fails. The check lets callers reserve memory for the count.
    if (static_cast<std::size_t>(n) > Left() / minSize)
      Fail(at, what + " " + std::to_string(n) + " is larger than the rest of the file allows");
    return n;
  }

  std::string String(const std::string& what) {
    std::size_t at = _pos;
    std::uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      // Five groups, at shifts 0 to 28, are enough for 32 bits. A sixth is refused before its byte
      // is read, which also keeps the shift below the width of the integer.
      if (shift > 28) Fail(at, "the length of " + what + " is malformed");
      std::uint8_t b = U8(what);
      // The reverse of ByteWriter::String: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
      length |= static_cast<std::uint32_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) break;
    }
    if (length > 0x7fffffffu || length > Left())
      Fail(at, "the length of " + what + " (" + std::to_string(length) + ") runs past the end of the file");
    // Copies the bytes as they are, without checking that they are valid UTF-8.
    std::string s(reinterpret_cast<const char*>(_bytes.data() + _pos), length);
    _pos += length;
    return s;
  }

  // Called before the matching reserve, so an excessive length fails before memory is taken for
  // it. Nothing is given back, and comparing first keeps the unsigned budget from wrapping below
  // zero.
  void Spend(std::size_t values, std::size_t at) {
    if (values > _valueBudget) Fail(at, "the stream declares more values than its size can hold");
    _valueBudget -= values;
  }

  // Reads the bare value, with no record byte before it. `at` serves only the fault for an unknown
  // type; the type is kept in the result because it tells a consumer whether `integer` or `real`
  // holds the number.
  Value Primitive(std::uint8_t type, std::size_t at) {
    Value v;
    v.kind = Value::Kind::Primitive;
    v.primitive = type;
    const std::string what = "a primitive value";
    switch (type) {
      case kBoolean: {
        std::uint8_t b = U8(what);
        if (b > 1) Fail(_pos - 1, "a Boolean holds " + std::to_string(b) + ", not 0 or 1");
        v.integer = b;
        break;
      }
      case kByte: v.integer = static_cast<std::int64_t>(UInt(1, what)); break;
      // The narrow signed cast extends the sign: the byte FF becomes -1 here but 255 as a kByte.
      // The 16- and 32-bit cases differ in the same way.
      case kSByte: v.integer = static_cast<std::int8_t>(UInt(1, what)); break;
      case kInt16: v.integer = static_cast<std::int16_t>(UInt(2, what)); break;
      case kUInt16: v.integer = static_cast<std::int64_t>(UInt(2, what)); break;
      case kInt32: v.integer = static_cast<std::int32_t>(UInt(4, what)); break;
      case kUInt32: v.integer = static_cast<std::int64_t>(UInt(4, what)); break;
      case kInt64:
      case kTimeSpan:
      case kDateTime:
      // The four 64-bit types keep their raw bits, so a kUInt64 above the signed maximum appears
      // as a negative integer and must be cast back to unsigned.
      case kUInt64: v.integer = static_cast<std::int64_t>(UInt(8, what)); break;
      case kSingle: v.real = BitCast<float>(static_cast<std::uint32_t>(UInt(4, what))); break;
      case kDouble: v.real = BitCast<double>(UInt(8, what)); break;
      case kChar: {
        std::uint8_t lead = U8(what);
        // The lead byte tells how many bytes follow: 0x41 none, 0xC3 one, 0xE2 two, 0xF0 three.
        // They are read to bring the cursor to the next value; `integer` holds the lead byte.
        int extra = lead < 0x80 ? 0 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
        UInt(extra, what);
        v.integer = lead;
        break;
      }
      // A Decimal is stored as text. It is read past so that the next value starts at the right
      // byte; the result carries the type, with both numbers left at 0.
      case kDecimal: String("a Decimal value"); break;
      default: Fail(at, "primitive type " + std::to_string(type) + " is not a value type of the format");
    }
    return v;
  }

  // Primitive makes the same test, but an empty array or a primitive-array member declares a type
  // without reading a value of it. The two lists must stay alike: a type added to one belongs in
  // the other.
  void CheckPrimitiveType(std::uint8_t type, std::size_t at) {
    switch (type) {
      case kBoolean: case kByte: case kChar: case kDecimal: case kDouble: case kInt16: case kInt32:
      case kInt64: case kSByte: case kSingle: case kTimeSpan: case kDateTime: case kUInt16: case kUInt32:
      case kUInt64: return;
      default: Fail(at, "primitive type " + std::to_string(type) + " is not a value type of the format");
    }
  }

  void ReadLibrary(std::size_t at) {
    std::int32_t id = I32("a library record");
    std::string name = String("a library name");
    // Libraries have a table of their own, so a library and an object may carry the same number.
    if (!_out.libraries.emplace(id, std::move(name)).second)
      Fail(at, "library id " + std::to_string(id) + " is defined twice");
  }

  // Unlike object references, library ids cannot point forward: the library record must come
  // earlier in the stream.
  void CheckLibrary(std::int32_t id, std::size_t at) {
    if (!_out.libraries.contains(id)) Fail(at, "library " + std::to_string(id) + " is used before it is defined");
  }

  // Callers enter the object before they read its contents. A nested record that reuses the id is
  // therefore caught, and a member may refer back to the object that contains it.
  Object& NewObject(std::int32_t id, Object::Kind kind, std::size_t at) {
    auto [it, added] = _out.objects.try_emplace(id);
    if (!added) Fail(at, "object id " + std::to_string(id) + " is used twice");
    it->second.id = id;
    it->second.kind = kind;
    it->second.offset = at;
    return it->second;
  }

  // Additional type information of one member or array element type.
  struct TypeInfo {
    std::uint8_t type = 0;
    std::uint8_t primitive = 0;
    std::string className;
    std::int32_t library = 0;
  };
  // The caller passes the type byte instead of leaving it to be read here, because class records
  // list all type bytes first and the additional information after them.
  TypeInfo ReadTypeInfo(std::uint8_t type, std::size_t at) {
    TypeInfo t;
    t.type = type;
    switch (type) {
      case kPrimitive:
      case kPrimitiveArray:
        t.primitive = U8("a member type");
        CheckPrimitiveType(t.primitive, _pos - 1);
        break;
      case kSystemClass: t.className = String("a class name"); break;
      case kClass:
        t.className = String("a class name");
        t.library = I32("a class's library id");
        break;
      case kString:
      case kObject:
      case kObjectArray:
      case kStringArray: break;
      default: Fail(at, "member type " + std::to_string(type) + " is not a type of the format");
    }
    return t;
  }

  // Reads a value that is a record (member of a non-primitive type, array element).
  // `inArray` allows the null runs; `nulls` receives their length.
  Value ReadValueRecord(int depth, bool inArray, std::int32_t* nulls) {
    // Goes round again only after a library record, which may stand in front of the value that
    // needs it and is no value itself.
    for (;;) {
      std::size_t at = _pos;
      std::uint8_t type = U8("a value");
      if (StartsObject(type)) {
        Value v;
        v.kind = Value::Kind::Ref;
        // The inline object is stored in the table under its own id, so consumers see no
        // difference between it and one given by reference.
        v.ref = ReadObjectRecord(type, at, depth + 1);
        return v;
      }
      switch (type) {
        case kMemberReference: {
          Value v;
          v.kind = Value::Kind::Ref;
          v.ref = I32("a reference");
          return v;
        }
        case kObjectNull: return Value{};
        case kObjectNullMultiple256:
        case kObjectNullMultiple: {
          if (!inArray) Unexpected(type, at, "outside an array");
          std::int32_t n = type == kObjectNullMultiple256 ? U8("a run of nulls") : I32("a run of nulls");
          // A run of 0 must fail here, because ReadElements takes a `nulls` of 0 to mean that one
          // ordinary value was read. The test also catches negative lengths from the four-byte
          // form.
          if (n < 1) Fail(at, "a run of " + std::to_string(n) + " nulls");
          *nulls = n;
          return Value{};
        }
        case kMemberPrimitiveTyped: {
          std::uint8_t prim = U8("a typed value");
          return Primitive(prim, _pos - 1);
        }
        case kBinaryLibrary: ReadLibrary(at); continue;
        default: Unexpected(type, at, "as a value");
      }
    }
  }

  // Reads the record of an object whose type byte was just read; returns its id.
  std::int32_t ReadObjectRecord(std::uint8_t type, std::size_t at, int depth) {
    if (depth > kMaxNesting) Fail(at, "objects are nested more than " + std::to_string(kMaxNesting) + " deep");
    switch (type) {
      case kClassWithId: {
        std::int32_t id = I32("a class record");
        // Names the object whose full class record gave the description. Objects read through this
        // case add none of their own, so later records must name that first object too.
        std::int32_t metadataId = I32("a class record");
        auto it = _classInfo.find(metadataId);
        if (it == _classInfo.end())
          Fail(at, "object " + std::to_string(id) + " uses the class description of object " +
                       std::to_string(metadataId) + ", which has not been read");
        auto info = it->second;
        NewObject(id, Object::Kind::Class, at);
        ReadClassValues(id, info, depth, at);
        return id;
      }
      case kSystemClassWithMembers:
      case kClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes: {
        bool system = type == kSystemClassWithMembers || type == kSystemClassWithMembersAndTypes;
        // Without member types, memberTypes stays empty, and ReadClassValues then expects a record
        // for every member.
        bool typed = type == kSystemClassWithMembersAndTypes || type == kClassWithMembersAndTypes;
        std::int32_t id = I32("a class record");
        auto info = std::make_shared<ClassInfo>();
        info->system = system;
        info->name = String("a class name");
        std::int32_t count = Count("member count", 1);
        info->memberNames.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) info->memberNames.push_back(String("a member name"));
        if (typed) {
          // Two passes, since the type bytes stand together ahead of their details. For an Int32
          // and a string member the stream holds 00 01 and then 08: the primitive type of the
          // first, nothing for the second.
          for (std::int32_t i = 0; i < count; ++i) info->memberTypes.push_back(U8("a member type"));
          for (std::int32_t i = 0; i < count; ++i) {
            TypeInfo t = ReadTypeInfo(info->memberTypes[static_cast<std::size_t>(i)], at);
            info->memberPrimitives.push_back(t.primitive);
            info->memberClasses.push_back(std::move(t.className));
          }
        }
        if (!system) {
          info->libraryId = I32("a class's library id");
          CheckLibrary(info->libraryId, at);
        }
        // Must come before the values are read: a member may hold another object of the same
        // class, as in a linked list, and its short record looks the description up by this id.
        _classInfo[id] = info;
        NewObject(id, Object::Kind::Class, at);
        ReadClassValues(id, info, depth, at);
        return id;
      }
      case kBinaryObjectString: {
        std::int32_t id = I32("a string record");
        std::string text = String("a string");
        NewObject(id, Object::Kind::String, at).text = std::move(text);
        return id;
      }
      case kArraySinglePrimitive: {
        std::int32_t id = I32("an array record");
        std::int32_t length = I32("an array length");
        std::uint8_t prim = U8("an array's element type");
        CheckPrimitiveType(prim, _pos - 1);
        if (length < 0) Fail(at, "array " + std::to_string(id) + " has a negative length");
        // Each primitive takes at least one byte, so a longer array cannot fit, whatever its
        // element type.
        if (static_cast<std::size_t>(length) > Left())
          Fail(at, "array " + std::to_string(id) + " of " + std::to_string(length) +
                       " elements is longer than the rest of the file");
        Spend(static_cast<std::size_t>(length), at);
        Object& array = NewObject(id, Object::Kind::Array, at);
        array.elementType = kPrimitive;
        array.elementPrimitive = prim;
        std::vector<Value> values;
        values.reserve(static_cast<std::size_t>(length));
        for (std::int32_t i = 0; i < length; ++i) values.push_back(Primitive(prim, at));
        _out.objects[id].values = std::move(values);
        return id;
      }
      case kArraySingleObject:
      case kArraySingleString: {
        std::int32_t id = I32("an array record");
        std::int32_t length = Count("array length", 1);
        Object& array = NewObject(id, Object::Kind::Array, at);
        array.elementType = type == kArraySingleObject ? kObject : kString;
        ReadElements(id, length, depth, at);
        return id;
      }
      case kBinaryArray: {
        std::int32_t id = I32("an array record");
        std::uint8_t shape = U8("an array shape");
        std::int32_t rank = I32("an array rank");
        // The rest of this case reads exactly one length, so arrays of more dimensions are refused
        // before their further lengths could be taken for the element type.
        if ((shape != 0 && shape != 1) || rank != 1)
          Fail(at, "array " + std::to_string(id) + " is not single-dimensional (shape " + std::to_string(shape) +
                       ", rank " + std::to_string(rank) + ")");
        std::int32_t length = I32("an array length");
        if (length < 0) Fail(at, "array " + std::to_string(id) + " has a negative length");
        if (static_cast<std::size_t>(length) > Left())
          Fail(at, "array " + std::to_string(id) + " of " + std::to_string(length) +
                       " elements is longer than the rest of the file");
        std::uint8_t elementType = U8("an array's element type");
        TypeInfo t = ReadTypeInfo(elementType, at);
        if (t.type == kClass) CheckLibrary(t.library, at);
        Object& array = NewObject(id, Object::Kind::Array, at);
        array.elementType = t.type;
        array.elementPrimitive = t.primitive;
        array.elementClass = t.className;
        array.elementLibrary = t.library;
        // Primitive elements are packed without record bytes, so three Int32 values take 12 bytes.
        // Elements of the other types are records, which may be references or runs of nulls.
        if (t.type == kPrimitive) {
          Spend(static_cast<std::size_t>(length), at);
          std::vector<Value> values;
          values.reserve(static_cast<std::size_t>(length));
          for (std::int32_t i = 0; i < length; ++i) values.push_back(Primitive(t.primitive, at));
          _out.objects[id].values = std::move(values);
        } else {
          ReadElements(id, length, depth, at);
        }
        return id;
      }
      default: Unexpected(type, at, "here");
    }
  }

  void ReadElements(std::int32_t id, std::int32_t length, int depth, std::size_t at) {
    Spend(static_cast<std::size_t>(length), at);
    std::vector<Value> values;
    values.reserve(static_cast<std::size_t>(length));
    // Counts the values stored, not the rounds, as a run of nulls fills several places: one
    // object, a run of 3 and one string complete an array of 5 in three rounds.
    while (values.size() < static_cast<std::size_t>(length)) {
      std::int32_t nulls = 0;
      Value v = ReadValueRecord(depth, true, &nulls);
      if (nulls > 0) {
        // The loop condition keeps the difference above zero. With 3 of 5 elements filled, a run
        // of 3 fails, because only 2 places are left.
        if (static_cast<std::size_t>(nulls) > static_cast<std::size_t>(length) - values.size())
          Fail(at, "a run of " + std::to_string(nulls) + " nulls overflows array " + std::to_string(id));
        values.insert(values.end(), static_cast<std::size_t>(nulls), Value{});
      } else {
        values.push_back(v);
      }
    }
    // The object table may have grown (nested records), so look the array up again.
    _out.objects[id].values = std::move(values);
  }

  void ReadClassValues(std::int32_t id, const std::shared_ptr<const ClassInfo>& info, int depth, std::size_t at) {
    // Each pass below adds exactly one value, since runs of nulls are refused outside arrays. So
    // values[i] belongs to memberNames[i], which consumers can rely on.
    Spend(info->memberNames.size(), at);
    std::vector<Value> values;
    values.reserve(info->memberNames.size());
    for (std::size_t i = 0; i < info->memberNames.size(); ++i) {
      if (!info->memberTypes.empty() && info->memberTypes[i] == kPrimitive) {
        values.push_back(Primitive(info->memberPrimitives[i], at));
      } else {
        std::int32_t nulls = 0;
        values.push_back(ReadValueRecord(depth, false, &nulls));
      }
    }
    Object& object = _out.objects[id];
    // All objects of a class that come through kClassWithId share this description, so it is held
    // as const.
    object.info = info;
    object.values = std::move(values);
  }

  std::span<const std::uint8_t> _bytes;
  // Stays between 0 and the input size; Need and Left subtract it from the size and depend on
  // that.
  std::size_t _pos = 0;
  std::size_t _valueBudget;
  ParsedStream _out;
  // Keyed by the id of the object whose record carried the description, not by class name.
  std::unordered_map<std::int32_t, std::shared_ptr<const ClassInfo>> _classInfo;
};

}  // namespace

// The result owns its strings and values, so the input bytes may be released once this returns.
ParsedStream ParseStream(std::span<const std::uint8_t> bytes) { return Parser(bytes).Run(); }

}  // namespace tumbo::detail
