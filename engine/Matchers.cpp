#include "Matchers.h"

#include "ByteScan.h"
#include "ComFunc.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUORVEL_WIDE_SCAN 1
#define QUORVEL_AVX2 __attribute__((target("avx2")))
#endif

namespace Matchers {
namespace {

enum : uint8_t {
  White = 1, // 20 09 0A 0D 0C
  Lower = 2, // a-z
};

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (unsigned char c : {' ', '\t', '\n', '\r', '\f'}) classes[c] |= White;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] |= Lower;
  return classes;
}
constexpr std::array<uint8_t, 256> Classes = MakeClasses();

inline uint8_t ClassOf(char c) {
  return Classes[static_cast<unsigned char>(c)];
}
// A byte that may start a sentence: neither a lower-case letter nor white.
inline bool Starts(char c) {
  return (ClassOf(c) & (White | Lower)) == 0;
}
inline bool IsQuote(char c) {
  return c == '"' || c == '\'';
}

} // namespace

bool IsWhite(unsigned char c) {
  return (Classes[c] & White) != 0;
}

std::string_view CleanLine(std::string_view line, TTextMode mode, TCleanScratch& scratch,
                           size_t cleanPrefix) {
  // Trimming first is safe: the bracket spacing keeps bytes 00-20 as they
  // are, and whatever it adds at the ends is trimmed off again. The scan
  // also tells whether the full-width table can apply at all (its sources
  // start with bytes 80 and above).
  std::string_view text = TComFunc::Trim(line);
  if (cleanPrefix > text.size()) cleanPrefix = 0;
  std::vector<size_t>& brackets = scratch.Brackets;
  brackets.clear();
  ByteScan::TCleanScan scan =
      ByteScan::ScanForCleanUp(text.data() + cleanPrefix, text.size() - cleanPrefix, &brackets);
  for (size_t& at : brackets) at += cleanPrefix;
  if (scan.HighByte) {
    const std::string_view half = TComFunc::ToHalfWidthView(text, mode, scratch.HalfWidth);
    if (half.data() != text.data()) {
      text = TComFunc::Trim(half);
      brackets.clear();
      scan = ByteScan::ScanForCleanUp(text.data(), text.size(), &brackets);
    }
  }
  const char* p = text.data();
  const size_t n = text.size();
  if (brackets.empty() && !scan.DoubleSpace) return text;

  std::string& out = scratch.Spaced;
  out.clear();
  out.reserve(n + 2 * brackets.size() + 16);
  size_t copied = 0;
  for (const size_t at : brackets) {
    if (at < copied) continue; // inside a --- or a run of spaces already taken
    const size_t length = p[at] == '-' ? 3 : 1;
    out.append(p + copied, at - copied);
    if (!out.empty() && out.back() != ' ') out += ' ';
    out.append(p + at, length);
    out += ' ';
    copied = at + length;
    while (copied < n && p[copied] == ' ')
      ++copied; // the space put after the match stands for these
  }
  out.append(p + copied, n - copied);
  if (scan.DoubleSpace) {
    size_t w = 0;
    for (size_t r = 0; r < out.size(); ++r)
      if (out[r] != ' ' || w == 0 || out[w - 1] != ' ') out[w++] = out[r];
    out.resize(w);
  }
  return TComFunc::Trim(out);
}

namespace {

// The match of the end-mark pattern at start, if there is one there. start
// holds a ! or ?, or a period that a quote follows.
bool EndMarkAt(const char* p, size_t n, size_t start, TMatch& match) {
  // First alternative: mark, two quotes (or else one), white, start byte.
  if (start + 1 < n && IsQuote(p[start + 1])) {
    if (start + 4 < n && IsQuote(p[start + 2]) && IsWhite(p[start + 3]) && Starts(p[start + 4])) {
      match = {start, start + 5};
      return true;
    }
    if (start + 3 < n && IsWhite(p[start + 2]) && Starts(p[start + 3])) {
      match = {start, start + 4};
      return true;
    }
  }
  // Second alternative: ! or ?, white, start byte.
  if (p[start] != '.' && start + 2 < n && IsWhite(p[start + 1]) && Starts(p[start + 2])) {
    match = {start, start + 3};
    return true;
  }
  return false;
}

// The match of the period pattern whose period stands at k (a white byte
// and a start byte follow it), if its word lies inside the search from
// from: the word must have a white byte before it, and a byte before its
// period.
bool PeriodTokenAt(const char* p, size_t from, size_t k, TMatch& match) {
  size_t w = k; // the white byte before the word, at or after from
  while (w > from && !IsWhite(p[w - 1])) --w;
  if (w == from) return false; // no white byte before the word inside the search
  const size_t space = w - 1;
  if (k - space < 2) return false; // a token holds at least one byte before its period
  match = {space, k + 3, space + 1, k + 1};
  return true;
}

#if defined(__SSE2__)
using ByteScan::Eq;
using ByteScan::Load;
using ByteScan::Mask;

inline __m128i WhiteBytes(__m128i x) {
  return _mm_or_si128(
      _mm_or_si128(_mm_or_si128(Eq(x, ' '), Eq(x, '\t')), _mm_or_si128(Eq(x, '\n'), Eq(x, '\r'))),
      Eq(x, '\f'));
}

// Bytes that may start a sentence: neither white nor a-z (signed compare:
// bytes 80-FF are negative and so outside a-z, as they should be).
inline __m128i StartBytes(__m128i x) {
  const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8('a' - 1)),
                                      _mm_cmplt_epi8(x, _mm_set1_epi8('z' + 1)));
  return _mm_andnot_si128(_mm_or_si128(lower, WhiteBytes(x)), _mm_set1_epi8(-1));
}
#endif

#if defined(QUORVEL_WIDE_SCAN)
// The block loop of ScanCleanLine with 32-byte vectors, for processors with
// AVX2; compiled for them alone and chosen at run time.
namespace Wide {

QUORVEL_AVX2 inline __m256i Load(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
QUORVEL_AVX2 inline __m256i Eq(__m256i x, char c) {
  return _mm256_cmpeq_epi8(x, _mm256_set1_epi8(c));
}
QUORVEL_AVX2 inline uint32_t Mask(__m256i x) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(x));
}
QUORVEL_AVX2 inline __m256i Or(__m256i a, __m256i b) {
  return _mm256_or_si256(a, b);
}
QUORVEL_AVX2 inline __m256i And(__m256i a, __m256i b) {
  return _mm256_and_si256(a, b);
}

// Byte classes by two table lookups, one per nibble: a byte is in a class
// when the class bit is set in both its low nibble's and its high nibble's
// entry. Every class lies in one high nibble, so the lookups are exact.
// Bytes 80-FF fall in no class.
enum : char {
  ClassParen = 1,    // ( )
  ClassAngle = 2,    // < = >
  ClassSquare = 4,   // [ ]
  ClassSpace = 8,    // 20
  ClassControl = 16, // 09 0A 0C 0D
  ClassMinus = 32,   // -
  ClassLower6 = 64,  // a-o
  ClassLower7 = -128 // p-z
};
constexpr char ClassBracket = ClassParen | ClassAngle | ClassSquare;
constexpr char ClassWhite = ClassSpace | ClassControl;
constexpr char ClassLower = static_cast<char>(ClassLower6 | ClassLower7);

QUORVEL_AVX2 inline __m256i Classes(__m256i x) {
  constexpr char L6 = ClassLower6, L7 = ClassLower7, L = ClassLower;
  const __m128i low = _mm_setr_epi8(
      ClassSpace | L7, L, L, L, L, L, L, L, ClassParen | L, ClassParen | ClassControl | L,
      ClassControl | L, ClassSquare | L6, ClassAngle | ClassControl | L6,
      ClassAngle | ClassSquare | ClassControl | ClassMinus | L6, ClassAngle | L6, L6);
  const __m128i high = _mm_setr_epi8(ClassControl, 0, ClassParen | ClassSpace | ClassMinus,
                                     ClassAngle, 0, ClassSquare, L6, L7, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  return And(
      _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(low), And(x, nibble)),
      _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(high), And(_mm256_srli_epi16(x, 4), nibble)));
}

// The bytes of x with none of the class bits.
QUORVEL_AVX2 inline uint32_t NoneOf(__m256i classes, char bits) {
  return Mask(_mm256_cmpeq_epi8(And(classes, _mm256_set1_epi8(bits)), _mm256_setzero_si256()));
}

// Scans whole blocks from the line's start; returns where it stopped, with
// changes set when that is the block of a byte the clean-up changes
// (unless cleaned).
QUORVEL_AVX2 size_t ScanBlocks(const char* p, size_t n, bool cleaned, size_t*& endMarksOut,
                               size_t*& periodMarksOut, bool& changes) {
  // Locals, not the callers' pointers, so that writing an offset never
  // makes the compiler reload them.
  size_t* endMarks = endMarksOut;
  size_t* periodMarks = periodMarksOut;
  const __m256i bang = _mm256_set1_epi8('!'), question = _mm256_set1_epi8('?'),
                doubleQuote = _mm256_set1_epi8('"'), singleQuote = _mm256_set1_epi8('\''),
                period = _mm256_set1_epi8('.');
  size_t i = 0;
  for (; i + 34 <= n; i += 32) {
    const __m256i x0 = Load(p + i), x1 = Load(p + i + 1), x2 = Load(p + i + 2);
    const __m256i c0 = Classes(x0), c1 = Classes(x1);
    if (!cleaned) {
      // A bracket, = or a byte 80+; two spaces; three hyphens.
      const __m256i pairs = And(c0, c1);
      const __m256i hits = Or(And(c0, _mm256_set1_epi8(ClassBracket)),
                              And(pairs, Or(_mm256_set1_epi8(ClassSpace),
                                            And(Eq(x2, '-'), _mm256_set1_epi8(ClassMinus)))));
      if ((~NoneOf(hits, -1) | Mask(x0)) != 0) {
        changes = true;
        break;
      }
    }
    const __m256i marks = Or(_mm256_cmpeq_epi8(x0, bang), _mm256_cmpeq_epi8(x0, question));
    const __m256i quotes =
        Or(_mm256_cmpeq_epi8(x0, doubleQuote), _mm256_cmpeq_epi8(x0, singleQuote));
    if (Mask(Or(marks, quotes)) != 0) {
      __m256i before;
      if (i > 0) {
        before = Load(p + i - 1);
      } else { // at the line's start, the byte before is none
        char head[33] = {0};
        std::memcpy(head + 1, p, 32);
        before = Load(head);
      }
      for (uint32_t m = Mask(Or(marks, And(quotes, _mm256_cmpeq_epi8(before, period)))); m != 0;
           m &= m - 1) {
        const size_t j = i + static_cast<size_t>(__builtin_ctz(m));
        *endMarks++ = p[j] == '!' || p[j] == '?' ? j : j - 1;
      }
    }
    if (const uint32_t periods = Mask(_mm256_cmpeq_epi8(x0, period)); periods != 0) {
      // A white byte next, and then a byte that is neither white nor a-z.
      const uint32_t starts = NoneOf(Classes(x2), ClassWhite | ClassLower);
      for (uint32_t m = periods & ~NoneOf(c1, ClassWhite) & starts; m != 0; m &= m - 1)
        *periodMarks++ = i + static_cast<size_t>(__builtin_ctz(m));
    }
  }
  endMarksOut = endMarks;
  periodMarksOut = periodMarks;
  return i;
}

std::atomic<bool> Enabled{__builtin_cpu_supports("avx2") != 0};

} // namespace Wide
#endif

} // namespace

void UseWideVectors(bool on) {
#if defined(QUORVEL_WIDE_SCAN)
  Wide::Enabled = on && __builtin_cpu_supports("avx2");
#else
  (void)on;
#endif
}

bool ScanCleanLine(std::string_view line, TCandidates& candidates, bool cleaned,
                   size_t* cleanUpTo) {
  const char* p = line.data();
  const size_t n = line.size();
  candidates.EndMarks.clear();
  candidates.Periods.clear();
  // A line holds at most one candidate of each kind per byte.
  size_t* endMarks = candidates.EndMarks.Reserve(n);
  size_t* periodMarks = candidates.Periods.Reserve(n);
  auto stop = [&](size_t at) {
    candidates.EndMarks.SetEnd(endMarks);
    candidates.Periods.SetEnd(periodMarks);
    if (cleanUpTo != nullptr) *cleanUpTo = at;
    return false;
  };
  size_t i = 0;
#if defined(QUORVEL_WIDE_SCAN)
  if (Wide::Enabled.load(std::memory_order_relaxed)) {
    bool changes = false;
    i = Wide::ScanBlocks(p, n, cleaned, endMarks, periodMarks, changes);
    if (changes) return stop(i);
  }
#endif
#if defined(__SSE2__)
  for (; i + 18 <= n; i += 16) {
    const __m128i x0 = Load(p + i), x1 = Load(p + i + 1), x2 = Load(p + i + 2);
    if (!cleaned) {
      const __m128i changes = _mm_or_si128(_mm_or_si128(x0, ByteScan::BracketBytes(x0, x1, x2)),
                                           ByteScan::SpacePairs(x0, x1));
      if (_mm_movemask_epi8(changes) != 0) // high bit: a byte 80+ or a hit
        return stop(i);
    }
    const __m128i marks = _mm_or_si128(Eq(x0, '!'), Eq(x0, '?'));
    const __m128i quotes = _mm_or_si128(Eq(x0, '"'), Eq(x0, '\''));
    if (Mask(_mm_or_si128(marks, quotes)) != 0) {
      // A quote's period stands one byte before it; at the line's start there is none.
      const __m128i before = i > 0 ? Load(p + i - 1) : _mm_slli_si128(x0, 1);
      for (unsigned m = Mask(_mm_or_si128(marks, _mm_and_si128(quotes, Eq(before, '.')))); m != 0;
           m &= m - 1) {
        const size_t j = i + static_cast<size_t>(__builtin_ctz(m));
        *endMarks++ = p[j] == '!' || p[j] == '?' ? j : j - 1;
      }
    }
    const __m128i periods = Eq(x0, '.');
    if (Mask(periods) != 0)
      for (unsigned m = Mask(_mm_and_si128(_mm_and_si128(periods, WhiteBytes(x1)), StartBytes(x2)));
           m != 0; m &= m - 1)
        *periodMarks++ = i + static_cast<size_t>(__builtin_ctz(m));
  }
#endif
  for (; i < n; ++i) {
    const char c = p[i];
    if (!cleaned && (static_cast<unsigned char>(c) >= 0x80 || ByteScan::IsBracketByte(c) ||
                     (c == '-' && i + 2 < n && p[i + 1] == '-' && p[i + 2] == '-') ||
                     (c == ' ' && i + 1 < n && p[i + 1] == ' ')))
      return stop(i);
    if (c == '!' || c == '?')
      *endMarks++ = i;
    else if (IsQuote(c) && i > 0 && p[i - 1] == '.')
      *endMarks++ = i - 1;
    if (c == '.' && i + 2 < n && IsWhite(p[i + 1]) && Starts(p[i + 2])) *periodMarks++ = i;
  }
  candidates.EndMarks.SetEnd(endMarks);
  candidates.Periods.SetEnd(periodMarks);
  return true;
}

void TOffsets::Grow(size_t count) {
  const size_t capacity = std::max(FSize + count, 2 * FCapacity);
  auto data = std::make_unique_for_overwrite<size_t[]>(capacity);
  if (FSize > 0) std::memcpy(data.get(), FData.get(), FSize * sizeof(size_t));
  FData = std::move(data);
  FCapacity = capacity;
}

bool FindEndMarkAmong(std::string_view line, size_t from, const TCandidates& candidates,
                      size_t& next, TMatch& match) {
  for (; next < candidates.EndMarks.size(); ++next) {
    const size_t start = candidates.EndMarks[next];
    if (start >= from && EndMarkAt(line.data(), line.size(), start, match)) {
      ++next;
      return true;
    }
  }
  return false;
}

bool FindPeriodTokenAmong(std::string_view line, size_t from, size_t end,
                          const TCandidates& candidates, size_t& next, TMatch& match) {
  // A candidate belongs to this stretch when its white byte and start byte
  // lie inside it too.
  for (; next < candidates.Periods.size() && candidates.Periods[next] + 2 < end; ++next) {
    const size_t k = candidates.Periods[next];
    if (k >= from && PeriodTokenAt(line.data(), from, k, match)) {
      ++next;
      return true;
    }
  }
  return false;
}

} // namespace Matchers
