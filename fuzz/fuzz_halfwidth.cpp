// ToHalfWidth in all three text modes against the 78 rows applied one
// after another by a replace-all written here as plainly as it is stated.
#include "FuzzSupport.h"
#include "cleanup/ComFunc.h"

#include <string>
#include <vector>

namespace {

struct TRow {
  std::string Source, Replacement;
};

std::string Utf8(uint32_t cp) {
  std::string out;
  if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (cp & 0x3F));
  return out;
}

std::string Pair(int lead, int trail) {
  return {static_cast<char>(lead), static_cast<char>(trail)};
}

// The table: code-page-936 pairs, or the same characters in UTF-8.
std::vector<TRow> Rows(bool utf8) {
  struct TPunct {
    int Lead, Trail;
    uint32_t CodePoint;
    const char* Replacement;
  };
  static const TPunct Punctuation[] = {
      {0xA3, 0xBB, 0xFF1B, ";"},   {0xA3, 0xBA, 0xFF1A, ":"},   {0xA1, 0xAE, 0x2018, "'"},
      {0xA1, 0xB0, 0x201C, "\""},  {0xA1, 0xB1, 0x201D, "\""},  {0xA1, 0xAF, 0x2019, "'"},
      {0xA3, 0xAC, 0xFF0C, ","},   {0xA1, 0xA3, 0x3002, "."},   {0xA3, 0xBF, 0xFF1F, "?"},
      {0xA1, 0xA2, 0x3001, ","},   {0xA3, 0xA1, 0xFF01, "!"},   {0xA3, 0xA8, 0xFF08, " ( "},
      {0xA3, 0xA9, 0xFF09, " ) "}, {0xA1, 0xBE, 0x3010, " [ "}, {0xA1, 0xBF, 0x3011, " ] "}};
  std::vector<TRow> rows;
  rows.push_back(
      {utf8 ? Utf8(0x2014) + Utf8(0x2014) : Pair(0xA1, 0xAA) + Pair(0xA1, 0xAA), " --- "});
  for (const TPunct& p : Punctuation)
    rows.push_back({utf8 ? Utf8(p.CodePoint) : Pair(p.Lead, p.Trail), p.Replacement});
  // Small letters, capitals, digits: A3 xx gives xx - 80.
  const int runs[3][2] = {{0xE1, 0xFA}, {0xC1, 0xDA}, {0xB0, 0xB9}};
  for (const auto& run : runs)
    for (int b = run[0]; b <= run[1]; ++b)
      rows.push_back({utf8 ? Utf8(0xFF00 + static_cast<uint32_t>(b - 0xA0)) : Pair(0xA3, b),
                      std::string(1, static_cast<char>(b - 0x80))});
  return rows;
}

bool IsLead(unsigned char b, TTextMode mode) {
  return mode == TTextMode::Cp936 && b >= 0x81 && b <= 0xFE;
}

// Whether an occurrence at offset at of rest starts inside a character.
bool InsideACharacter(const std::string& rest, size_t at, TTextMode mode) {
  if (mode == TTextMode::Utf8) return (static_cast<unsigned char>(rest[at]) & 0xC0) == 0x80;
  size_t run = 0; // lead bytes just before it, back to the start of the rest
  while (run < at && IsLead(static_cast<unsigned char>(rest[at - 1 - run]), mode)) ++run;
  return run % 2 == 1;
}

std::string ReplaceAll(std::string rest, const std::string& search, const std::string& replacement,
                       TTextMode mode) {
  std::string out;
  for (;;) {
    size_t at = rest.find(search);
    while (at != std::string::npos && InsideACharacter(rest, at, mode))
      at = rest.find(search, at + 1);
    if (at == std::string::npos) return out + rest;
    out += rest.substr(0, at) + replacement;
    rest.erase(0, at + search.size());
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<TRow> Cp936Rows = Rows(false), Utf8Rows = Rows(true);
  const std::string line(reinterpret_cast<const char*>(data), size);
  for (TTextMode mode : {TTextMode::Cp936, TTextMode::SingleByte, TTextMode::Utf8}) {
    std::string expected = line;
    for (const TRow& row : mode == TTextMode::Utf8 ? Utf8Rows : Cp936Rows)
      expected = ReplaceAll(expected, row.Source, row.Replacement, mode);
    const std::string got = TComFunc::ToHalfWidth(line, mode);
    if (got != expected)
      Fail("ToHalfWidth in mode " + std::string(TextModeName(mode)) + " of «" + Escaped(line) +
           "» gives «" + Escaped(got) + "», the rows «" + Escaped(expected) + "»");
  }
  // Latin-1 has none of the table's characters: nothing changes.
  if (TComFunc::ToHalfWidth(line, TTextMode::Latin1) != line)
    Fail("ToHalfWidth in mode latin1 changes «" + Escaped(line) + "»");
  return 0;
}
