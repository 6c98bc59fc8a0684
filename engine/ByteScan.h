// Fast scans over byte strings: each finds the first byte of a small set,
// sixteen bytes at a time where the processor allows. They let every stage
// of the splitter skip the stretches of a line in which it cannot match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ByteScan {

#if defined(__SSE2__)
inline __m128i Load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline __m128i Eq(__m128i x, char c) {
  return _mm_cmpeq_epi8(x, _mm_set1_epi8(c));
}
inline unsigned Mask(__m128i x) {
  return static_cast<unsigned>(_mm_movemask_epi8(x));
}

// Bytes the clean-up's bracket spacing acts on: [ ] ( ) < > =, and hyphens
// that start --- (x1 and x2 are the blocks one and two bytes further on).
inline __m128i BracketBytes(__m128i x0, __m128i x1, __m128i x2) {
  const __m128i triple = _mm_and_si128(_mm_and_si128(Eq(x0, '-'), Eq(x1, '-')), Eq(x2, '-'));
  return _mm_or_si128(
      _mm_or_si128(_mm_or_si128(Eq(x0, '('), Eq(x0, ')')), _mm_or_si128(Eq(x0, '<'), Eq(x0, '='))),
      _mm_or_si128(_mm_or_si128(Eq(x0, '>'), Eq(x0, '[')), _mm_or_si128(Eq(x0, ']'), triple)));
}

// Spaces that another space follows.
inline __m128i SpacePairs(__m128i x0, __m128i x1) {
  return _mm_and_si128(Eq(x0, ' '), Eq(x1, ' '));
}
#endif

// Index of the first byte equal to one of a, b, c, d, or n.
inline size_t FindAnyOf4(const char* p, size_t n, char a, char b, char c, char d) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c),
                vd = _mm_set1_epi8(d);
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)),
                                     _mm_or_si128(_mm_cmpeq_epi8(x, vc), _mm_cmpeq_epi8(x, vd)));
    if (const int mask = _mm_movemask_epi8(hit))
      return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < n; ++i)
    if (p[i] == a || p[i] == b || p[i] == c || p[i] == d) return i;
  return n;
}

// Index of the first byte 80 or above, or n.
inline size_t FindHighByte(const char* p, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (const int mask = _mm_movemask_epi8(x)) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return i;
  return n;
}

// The clean-up's bracket spacing acts on each of [ ] ( ) < > = and on each
// hyphen that starts ---; its space collapsing on two spaces side by side.

inline bool IsBracketByte(char c) {
  return c == '[' || c == ']' || c == '(' || c == ')' || c == '<' || c == '>' || c == '=';
}

struct TCleanScan {
  bool DoubleSpace; // two spaces side by side somewhere
  bool HighByte;    // a byte 80 or above somewhere
};

// Scans p[0, n) once for all three; with brackets, also appends the index
// of every byte the bracket spacing acts on, in order.
inline TCleanScan ScanForCleanUp(const char* p, size_t n, std::vector<size_t>* brackets = nullptr) {
  TCleanScan scan{false, false};
  size_t i = 0;
  int high = 0;
#if defined(__SSE2__)
  // Loads at i+1 and i+2 line up each byte with the next two, so pairs and
  // triples are found without carrying bits from block to block.
  for (; i + 18 <= n; i += 16) {
    const __m128i x0 = Load(p + i), x1 = Load(p + i + 1), x2 = Load(p + i + 2);
    high |= _mm_movemask_epi8(x0);
    scan.DoubleSpace |= Mask(SpacePairs(x0, x1)) != 0;
    unsigned hits = Mask(BracketBytes(x0, x1, x2));
    if (hits == 0) continue;
    if (brackets != nullptr)
      for (; hits != 0; hits &= hits - 1)
        brackets->push_back(i + static_cast<size_t>(__builtin_ctz(hits)));
  }
#endif
  scan.HighByte = high != 0;
  for (; i < n; ++i) {
    scan.HighByte |= static_cast<unsigned char>(p[i]) >= 0x80;
    if (p[i] == ' ' && i + 1 < n && p[i + 1] == ' ') scan.DoubleSpace = true;
    if (IsBracketByte(p[i]) || (p[i] == '-' && i + 2 < n && p[i + 1] == '-' && p[i + 2] == '-')) {
      if (brackets != nullptr) brackets->push_back(i);
    }
  }
  return scan;
}

} // namespace ByteScan
