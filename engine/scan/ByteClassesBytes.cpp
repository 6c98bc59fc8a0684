// The scan over plain bytes, eight at a time: for processors without the
// vector instructions above, and the reference the vector widths are
// tested against.
#include "scan/ByteClasses.h"
#include "scan/ByteClassesRules.h"

#include <cstdint>

namespace ByteClasses::Bytes {

struct V {
  static constexpr unsigned Width = 8;
  using TTable = const uint8_t*;
  uint8_t B[8];

  static V Load(const char* p) {
    V v;
    __builtin_memcpy(v.B, p, 8);
    return v;
  }
  static TTable Table(const uint8_t* t) { return t; }
  static V Lookup(TTable table, V index) {
    V v;
    for (int i = 0; i < 8; ++i) v.B[i] = table[index.B[i]];
    return v;
  }
  V LowNibble() const {
    V v;
    for (int i = 0; i < 8; ++i) v.B[i] = B[i] & 15;
    return v;
  }
  V HighNibble() const {
    V v;
    for (int i = 0; i < 8; ++i) v.B[i] = static_cast<uint8_t>(B[i] >> 4);
    return v;
  }
  template <class F> V Each(F f) const {
    V v;
    for (int i = 0; i < 8; ++i) v.B[i] = f(B[i]);
    return v;
  }
  // A test's result: a byte with its top bit set where it holds.
  static uint8_t Top(bool holds) { return holds ? 0x80 : 0; }
  V And(V other) const {
    V v;
    for (int i = 0; i < 8; ++i) v.B[i] = B[i] & other.B[i];
    return v;
  }
  V Or(V other) const {
    V v;
    for (int i = 0; i < 8; ++i) v.B[i] = B[i] | other.B[i];
    return v;
  }
  V Equals(char c) const {
    return Each([c](uint8_t b) { return Top(b == static_cast<uint8_t>(c)); });
  }
  V NoneOf(uint8_t bits) const {
    return Each([bits](uint8_t b) { return Top((b & bits) == 0); });
  }
  V AtLeast(uint8_t value) const {
    return Each([value](uint8_t b) { return Top(b >= value); });
  }
  V LowBit() const {
    return Each([](uint8_t b) { return Top((b & 1) != 0); });
  }
  uint32_t Mask() const {
    uint32_t m = 0;
    for (int i = 0; i < 8; ++i) m |= static_cast<uint32_t>(B[i] >> 7) << i;
    return m;
  }
};

#include "scan/ByteClassesScan.h"

} // namespace ByteClasses::Bytes
