// One pass that sorts every byte of a text into the few classes the
// clean-up and the splitter act on, 64 bytes to a block of bits: bit i of
// block b stands for byte 64 b + i. Everything after this pass looks only at
// the bits, and at the bytes they point to.
//
//   LineEnds  0A, 0D and 00: where lines end, and where the content does.
//   Changes   a byte where the clean-up may change a line: ( ) [ ] < > =,
//             the first of three hyphens, a space with a space after it,
//             and a byte that can start a full-width form in the text mode
//             (E2 E3 EF in utf-8; A1 A3 in cp936 and single-byte). A line
//             with no such byte between its first and last byte above 20
//             is already clean, and goes to the splitter as it stands.
//   Marks     ! ? . " ': the bytes both passes of the splitter start from.
//   Mail      / _ < = > and the first of three hyphens: what a date
//             stamp, a URL, an address in angle brackets or a separator
//             run needs, for the extended rules' cheap test of a line.
//             That test asks only whether a line has one, so the whole
//             block's bits are set when it holds one, and none otherwise.
//
// Where to change a rule: a byte class is one bit of the table that
// ClassBits() in ByteClassesRules.h builds; the vector code looks a byte's
// bits up by its two nibbles, so every class must be a rectangle of high
// and low nibbles (a static_assert there says when one is not). Pairs and
// triples (two spaces, three hyphens) are joined from single-byte bits in
// ByteClassesScan.h, which is written once over a small vector type and
// compiled for 32-byte (AVX2) and 16-byte (SSSE3) vectors and for plain
// bytes; the widest the processor has is chosen when the program starts.
// (A 64-byte AVX-512 width was built and measured: it gained nothing over
// 32 bytes, whose gain over 16 is small but real; see docs/speed-and-memory.md.)
#pragma once

#include "base/TextMode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace ByteClasses {

// The single bytes of the Mail class (besides the first of three
// hyphens): the one definition the scan's table, the extended rules'
// test of a cleaned line and their search for places are all derived
// from.
inline constexpr std::string_view MailBytes = "/_<=>";
inline constexpr std::array<bool, 256> MailByteTable = [] {
  std::array<bool, 256> is{};
  for (const char c : MailBytes) is[static_cast<unsigned char>(c)] = true;
  return is;
}();
inline constexpr bool IsMailByte(char c) {
  return MailByteTable[static_cast<unsigned char>(c)];
}

struct TBitBlock {
  uint64_t LineEnds = 0;
  uint64_t Changes = 0;
  uint64_t Marks = 0;
  uint64_t Mail = 0;
};
// The distance, in words, from one block's class to the next block's, for
// ForEachBit and the like over one class.
inline constexpr size_t Stride = sizeof(TBitBlock) / sizeof(uint64_t);

// Blocks [first, last) of text[0, size); bits past size are 0.
// The Mail flags are set only when mail asks for them (the extended rules
// read them); otherwise they are 0.
void Classify(const char* text, size_t size, TTextMode mode, size_t first, size_t last,
              TBitBlock* out, bool mail = false);
// The Marks alone, for text the clean-up has made.
void ClassifyMarks(const char* text, size_t size, size_t first, size_t last, uint64_t* out);

// The number of 64-byte blocks that cover size bytes.
inline size_t BlocksFor(size_t size) {
  return (size + 63) / 64;
}

// The vector width in use: 32, 16, or 8 for plain bytes; the widest
// the processor has, unless the environment variable QUORVEL_SCAN_WIDTH
// caps it (for measuring what each width gains). Tests set a narrower one
// to run every width's code; a width the processor lacks falls back to the
// next narrower one. Returns the width now in use.
int Width();
int SetWidth(int width);

// Calls f(i) for each set bit i of blocks [first, last) that lies in
// [from, to), in ascending order.
template <class F>
inline void ForEachBit(const uint64_t* bits, size_t stride, size_t from, size_t to, F&& f) {
  if (from >= to) return;
  const size_t firstBlock = from / 64, lastBlock = (to - 1) / 64;
  for (size_t w = firstBlock; w <= lastBlock; ++w) {
    uint64_t m = bits[w * stride];
    if (w == firstBlock) m &= ~uint64_t{0} << (from % 64);
    if (w == lastBlock && to % 64 != 0) m &= ~(~uint64_t{0} << (to % 64));
    for (; m != 0; m &= m - 1) f(w * 64 + static_cast<size_t>(__builtin_ctzll(m)));
  }
}

// Whether any bit of blocks [first, last) in [from, to) is set.
inline bool AnyBit(const uint64_t* bits, size_t stride, size_t from, size_t to) {
  if (from >= to) return false;
  const size_t firstBlock = from / 64, lastBlock = (to - 1) / 64;
  uint64_t any = 0;
  for (size_t w = firstBlock; w <= lastBlock; ++w) {
    uint64_t m = bits[w * stride];
    if (w == firstBlock) m &= ~uint64_t{0} << (from % 64);
    if (w == lastBlock && to % 64 != 0) m &= ~(~uint64_t{0} << (to % 64));
    any |= m;
  }
  return any != 0;
}

// The first set bit at or after from and before to, or to.
inline size_t NextBit(const uint64_t* bits, size_t stride, size_t from, size_t to) {
  for (size_t w = from / 64; w * 64 < to; ++w) {
    uint64_t m = bits[w * stride];
    if (w == from / 64) m &= ~uint64_t{0} << (from % 64);
    if (m != 0) {
      const size_t at = w * 64 + static_cast<size_t>(__builtin_ctzll(m));
      return at < to ? at : to;
    }
  }
  return to;
}

} // namespace ByteClasses
