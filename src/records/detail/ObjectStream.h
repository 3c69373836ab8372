#pragma once
// The generic part of the binary object-stream format: a byte writer and a reader that turns a
// stream into a table of objects (classes, arrays, strings) with their member values, checking
// every length, id and record kind. The typed decoders in RecordStream.cpp sit on top.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tumbo::detail {

enum RecordType : std::uint8_t {
  kSerializedStreamHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

enum BinaryType : std::uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
};

enum PrimitiveType : std::uint8_t {
  kBoolean = 1,
  kByte = 2,
  kChar = 3,
  kDecimal = 5,
  kDouble = 6,
  kInt16 = 7,
  kInt32 = 8,
  kInt64 = 9,
  kSByte = 10,
  kSingle = 11,
  kTimeSpan = 12,
  kDateTime = 13,
  kUInt16 = 14,
  kUInt32 = 15,
  kUInt64 = 16,
};

/// A fault of the stream at a byte offset (turned into the caller's error text).
struct StreamFault : std::runtime_error {
  StreamFault(std::size_t at, const std::string& what) : std::runtime_error(what), offset(at) {}
  std::size_t offset;
};

/// `text` made safe to quote in a message: printable ASCII only, at most 60 characters.
std::string Quote(std::string_view text);

// ---- writing ----

class ByteWriter {
 public:
  void U8(std::uint8_t v) { _bytes.push_back(v); }
  void I32(std::int32_t v);
  void F32(float v);
  /// Length as a 7-bit variable-length integer (low group first), then the UTF-8 bytes.
  void String(std::string_view text);
  [[nodiscard]] std::vector<std::uint8_t> Take() { return std::move(_bytes); }

 private:
  std::vector<std::uint8_t> _bytes;
};

// ---- reading ----

/// A member or element value: null, an inline primitive, or a reference to an object by id.
struct Value {
  enum class Kind : std::uint8_t { Null, Primitive, Ref };
  Kind kind = Kind::Null;
  std::uint8_t primitive = 0;  ///< PrimitiveType for Kind::Primitive
  std::int32_t ref = 0;
  std::int64_t integer = 0;    ///< booleans, integers, chars, ticks
  double real = 0.0;           ///< Single and Double (a Single is exact in a double)
};

struct ClassInfo {
  std::string name;
  std::vector<std::string> memberNames;
  /// BinaryType per member; empty for the record kinds without member types.
  std::vector<std::uint8_t> memberTypes;
  /// Per member: the PrimitiveType of primitive and primitive-array members, else 0.
  std::vector<std::uint8_t> memberPrimitives;
  /// Per member: the declared class name of class and system-class members, else empty.
  std::vector<std::string> memberClasses;
  std::int32_t libraryId = 0;  ///< 0 for system classes
  bool system = false;
};

struct Object {
  enum class Kind : std::uint8_t { Class, Array, String };
  Kind kind = Kind::Class;
  std::int32_t id = 0;
  std::size_t offset = 0;  ///< where the object's record starts
  std::shared_ptr<const ClassInfo> info;  ///< Class
  /// Class: member values in member order. Array: the elements.
  std::vector<Value> values;
  /// Array: BinaryType of the elements and, for classes, their class name and library.
  std::uint8_t elementType = 0;
  std::uint8_t elementPrimitive = 0;
  std::string elementClass;
  std::int32_t elementLibrary = 0;
  std::string text;  ///< String
};

struct ParsedStream {
  std::int32_t rootId = 0;
  std::unordered_map<std::int32_t, Object> objects;
  std::unordered_map<std::int32_t, std::string> libraries;
};

/// Reads one whole stream (header to message end, nothing after it). Throws StreamFault.
ParsedStream ParseStream(std::span<const std::uint8_t> bytes);

}  // namespace tumbo::detail
