#include "Matchers.h"

#include "ByteScan.h"
#include "ComFunc.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace Matchers {
namespace {

enum : uint8_t {
  White = 1,       // 20 09 0A 0D 0C
  Lower = 2,       // a-z
};

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (unsigned char c : {' ', '\t', '\n', '\r', '\f'}) classes[c] |= White;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] |= Lower;
  return classes;
}
constexpr std::array<uint8_t, 256> Classes = MakeClasses();

inline uint8_t ClassOf(char c) { return Classes[static_cast<unsigned char>(c)]; }
// A byte that may start a sentence: neither a lower-case letter nor white.
inline bool Starts(char c) { return (ClassOf(c) & (White | Lower)) == 0; }
inline bool IsQuote(char c) { return c == '"' || c == '\''; }

} // namespace

bool IsWhite(unsigned char c) { return (Classes[c] & White) != 0; }

std::string_view CleanLine(std::string_view line, TTextMode mode, std::string& scratch1,
                           std::string& scratch2) {
  // Trimming first is safe: the bracket spacing keeps bytes 00-20 as they
  // are, and whatever it adds at the ends is trimmed off again.
  const std::string_view text = TComFunc::Trim(TComFunc::ToHalfWidthView(line, mode, scratch1));
  const char* p = text.data();
  const size_t n = text.size();
  const ByteScan::TCleanScan scan = ByteScan::ScanForCleanUp(p, n);
  const bool doubleSpace = scan.DoubleSpace;
  size_t i = scan.FirstBracket;
  if (i == n && !doubleSpace) return text;

  std::string& out = scratch2;
  out.clear();
  out.reserve(n + 16);
  size_t copied = 0;
  while (i < n) {
    const size_t length = p[i] == '-' ? 3 : 1;
    out.append(p + copied, i - copied);
    if (!out.empty() && out.back() != ' ') out += ' ';
    out.append(p + i, length);
    out += ' ';
    i += length;
    while (i < n && p[i] == ' ') ++i; // the space put after the match stands for these
    copied = i;
    i += ByteScan::ScanForCleanUp(p + i, n - i, true).FirstBracket;
  }
  out.append(p + copied, n - copied);
  if (doubleSpace) {
    size_t w = 0;
    for (size_t r = 0; r < out.size(); ++r)
      if (out[r] != ' ' || w == 0 || out[w - 1] != ' ') out[w++] = out[r];
    out.resize(w);
  }
  const std::string_view cleaned = TComFunc::Trim(out);
  return cleaned;
}

bool FindEndMark(std::string_view text, size_t from, TMatch& match) {
  const char* p = text.data();
  const size_t n = text.size();
  for (size_t i = from; i < n; ++i) {
    i += ByteScan::FindAnyOf4(p + i, n - i, '!', '?', '"', '\'');
    if (i == n) break;
    // The match starts at a ! or ?, or at a period just before a quote.
    size_t start;
    if (p[i] == '!' || p[i] == '?') {
      start = i;
    } else if (i > from && p[i - 1] == '.') {
      start = i - 1;
    } else {
      continue;
    }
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
  }
  return false;
}

bool FindPeriodToken(std::string_view text, size_t from, TMatch& match) {
  const char* p = text.data();
  const size_t n = text.size();
  // Every match ends «. X» with X a start byte, and its token is the whole
  // word before that period; so look for such periods and check the word.
  for (size_t k = from; k + 2 < n; ++k) {
    k += ByteScan::FindByte(p + k, n - 2 - k, '.');
    if (k == n - 2) return false;
    if (!IsWhite(p[k + 1]) || !Starts(p[k + 2])) continue;
    size_t w = k; // the white byte before the word, at or after from
    while (w > from && !IsWhite(p[w - 1])) --w;
    if (w == from) continue; // the word is not preceded by white inside the search
    const size_t space = w - 1;
    if (k - space < 2) continue; // a token holds at least one byte before its period
    match = {space, k + 3, space + 1, k + 1};
    return true;
  }
  return false;
}

} // namespace Matchers
