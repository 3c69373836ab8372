#pragma once
// Helpers for writing object-stream bytes by hand in tests.

#include <cstdint>
#include <string>
#include <vector>

#include "records/RecordStream.h"
#include "records/detail/ObjectStream.h"

namespace tumbo::testing {

/// A byte builder with the stream's primitives, chainable.
class Bytes {
 public:
  Bytes& U8(std::uint8_t v) { return Do([&] { _w.U8(v); }); }
  Bytes& I32(std::int32_t v) { return Do([&] { _w.I32(v); }); }
  Bytes& F32(float v) { return Do([&] { _w.F32(v); }); }
  Bytes& Str(std::string_view s) { return Do([&] { _w.String(s); }); }
  Bytes& Raw(const std::vector<std::uint8_t>& raw) {
    _bytes.insert(_bytes.end(), raw.begin(), raw.end());
    return *this;
  }
  /// Header (root 1) and library 2, as every stored file starts.
  Bytes& Start(std::int32_t root = 1) {
    U8(0).I32(root).I32(-1).I32(1).I32(0);
    return U8(12).I32(2).Str(kRecordLibraryName);
  }
  /// A root BinaryArray of class elements.
  Bytes& RootArray(std::int32_t id, std::int32_t length, std::string_view elementClass = "BaseRule") {
    return U8(7).I32(id).U8(0).I32(1).I32(length).U8(4).Str(elementClass).I32(2);
  }
  /// A full class description of a four-member rule class (sum or combination family).
  Bytes& RuleClassHeader(std::int32_t id, std::string_view name, bool combination) {
    U8(5).I32(id).Str(name).I32(4);
    Str(combination ? "combination" : "sum").Str("rule").Str("numberOfDice").Str("trigger");
    U8(combination ? 7 : 0).U8(4).U8(0).U8(4);
    U8(8).Str("Rule").I32(2).U8(8).Str("Trigger").I32(2);
    return I32(2);
  }
  /// An enumeration value written with its full class description.
  Bytes& EnumFull(std::int32_t id, std::string_view name, std::int32_t value) {
    return U8(5).I32(id).Str(name).I32(1).Str("value__").U8(0).U8(8).I32(2).I32(value);
  }
  Bytes& EnumWithId(std::int32_t id, std::int32_t metadata, std::int32_t value) {
    return U8(1).I32(id).I32(metadata).I32(value);
  }
  [[nodiscard]] const std::vector<std::uint8_t>& Get() const { return _bytes; }
  [[nodiscard]] std::size_t Size() const { return _bytes.size(); }

 private:
  template <class F>
  Bytes& Do(F f) {
    f();
    auto b = _w.Take();
    _bytes.insert(_bytes.end(), b.begin(), b.end());
    return *this;
  }
  detail::ByteWriter _w;
  std::vector<std::uint8_t> _bytes;
};

inline std::string HexDump(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char buf[32];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) {
      std::snprintf(buf, sizeof buf, "\n%04zx:", i);
      out += buf;
    }
    std::snprintf(buf, sizeof buf, " %02x", bytes[i]);
    out += buf;
  }
  return out;
}

}  // namespace tumbo::testing
