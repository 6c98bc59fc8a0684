#include "cleanup/ComFunc.h"

#include "pattern/RegExpr.h"
#include "scan/ByteScan.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr int RowCount = 78;

struct TRow {
  std::string Cp936;  // code-page-936 bytes
  std::string Utf8;   // the same characters in UTF-8
  std::string Cp1252; // the same in Windows-1252, where it has them; else empty
  std::string Replacement;
};

Text EncodeUtf8(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::vector<TRow> BuildRows() {
  struct TPunct {
    uint8_t Lead, Trail;
    uint32_t CodePoint;
    const char* Replacement;
  };
  // Row 1, two em dashes, comes first; then rows 2-16 in table order.
  static constexpr TPunct Punctuation[] = {
      {0xA3, 0xBB, 0xFF1B, ";"},   {0xA3, 0xBA, 0xFF1A, ":"},   {0xA1, 0xAE, 0x2018, "'"},
      {0xA1, 0xB0, 0x201C, "\""},  {0xA1, 0xB1, 0x201D, "\""},  {0xA1, 0xAF, 0x2019, "'"},
      {0xA3, 0xAC, 0xFF0C, ","},   {0xA1, 0xA3, 0x3002, "."},   {0xA3, 0xBF, 0xFF1F, "?"},
      {0xA1, 0xA2, 0x3001, ","},   {0xA3, 0xA1, 0xFF01, "!"},   {0xA3, 0xA8, 0xFF08, " ( "},
      {0xA3, 0xA9, 0xFF09, " ) "}, {0xA1, 0xBE, 0x3010, " [ "}, {0xA1, 0xBF, 0x3011, " ] "},
  };
  auto pair = [](uint8_t lead, uint8_t trail) {
    return std::string{static_cast<char>(lead), static_cast<char>(trail)};
  };
  // Of the table's characters, Windows-1252 has the em dash and the curly
  // quotes; Latin-1 and Latin-9 have none.
  auto cp1252 = [](uint32_t codePoint) -> std::string {
    static constexpr std::pair<uint32_t, char> Bytes[] = {
        {0x2014, '\x97'}, {0x2018, '\x91'}, {0x2019, '\x92'}, {0x201C, '\x93'}, {0x201D, '\x94'}};
    for (const auto& [point, byte] : Bytes)
      if (point == codePoint) return std::string(1, byte);
    return {};
  };
  std::vector<TRow> rows;
  rows.push_back({pair(0xA1, 0xAA) + pair(0xA1, 0xAA), EncodeUtf8(0x2014) + EncodeUtf8(0x2014),
                  cp1252(0x2014) + cp1252(0x2014), " --- "});
  for (const auto& p : Punctuation)
    rows.push_back(
        {pair(p.Lead, p.Trail), EncodeUtf8(p.CodePoint), cp1252(p.CodePoint), p.Replacement});
  // Letters and digits: A3 xx becomes xx - 80, in three ascending runs.
  struct TRun {
    uint8_t First, Last;
    uint32_t FirstCodePoint;
  };
  static constexpr TRun Runs[] = {{0xE1, 0xFA, 0xFF41}, {0xC1, 0xDA, 0xFF21}, {0xB0, 0xB9, 0xFF10}};
  for (const auto& run : Runs)
    for (int b = run.First; b <= run.Last; ++b)
      rows.push_back({pair(0xA3, static_cast<uint8_t>(b)),
                      EncodeUtf8(run.FirstCodePoint + static_cast<uint32_t>(b - run.First)),
                      std::string(), std::string(1, static_cast<char>(b - 0x80))});
  return rows;
}

// A row's source in a mode's bytes; empty where the codeset lacks the
// character (every row in Latin-1 and Latin-9, whose table is empty).
const std::string& SourceIn(const TRow& row, TTextMode mode) {
  static const std::string None;
  switch (mode) {
  case TTextMode::Utf8:
    return row.Utf8;
  case TTextMode::Cp1252:
    return row.Cp1252;
  case TTextMode::Cp936:
  case TTextMode::SingleByte:
    return row.Cp936;
  case TTextMode::Latin1:
  case TTextMode::Latin9:
    break;
  }
  return None;
}

// The table in one mode's bytes, with an index from the first KeyLength
// bytes of a source to its row, so that one walk over a line tells which
// rows can occur in it at all.
struct TModeTable {
  TTextMode Mode;
  std::vector<std::string> Sources, Replacements;
  size_t KeyLength;
  std::array<int8_t, 256> LeadSlot{}; // first byte of a source -> slot + 1
  std::vector<uint8_t> KeyRow;        // slot, remaining key bytes -> row + 1
  // Slot, second byte -> whether a source has it: the letters that share
  // a lead byte with the table's characters (kana and 、。 open with E3)
  // are passed over at the second byte.
  std::vector<uint64_t> SecondBytes;

  explicit TModeTable(TTextMode mode) : Mode(mode) {
    const std::vector<TRow> rows = BuildRows();
    KeyLength = mode == TTextMode::Utf8 ? 3 : mode == TTextMode::Cp1252 ? 1 : 2;
    const size_t slotSize = size_t{1} << (8 * (KeyLength - 1));
    int slots = 0;
    for (const auto& row : rows) {
      const std::string& source = SourceIn(row, mode);
      Sources.push_back(source);
      Replacements.push_back(row.Replacement);
      if (source.empty()) continue; // a character the codeset does not have
      uint8_t lead = static_cast<uint8_t>(source[0]);
      if (LeadSlot[lead] == 0) {
        LeadSlot[lead] = static_cast<int8_t>(++slots);
        KeyRow.resize(static_cast<size_t>(slots) * slotSize);
      }
    }
    for (size_t r = 0; r < Sources.size(); ++r)
      if (!Sources[r].empty()) KeyRow[KeyIndex(Sources[r].data())] = static_cast<uint8_t>(r + 1);
    SecondBytes.assign(static_cast<size_t>(slots) * 4, 0);
    for (const std::string& source : Sources)
      if (source.size() > 1) {
        const auto second = static_cast<uint8_t>(source[1]);
        SecondBytes[static_cast<size_t>(LeadSlot[static_cast<uint8_t>(source[0])] - 1) * 4 +
                    second / 64] |= uint64_t{1} << (second % 64);
      }
  }

  // Whether a source may start at p, which holds KeyLength bytes.
  bool MayStartAt(const char* p) const {
    const int slot = LeadSlot[static_cast<uint8_t>(p[0])];
    if (slot == 0) return false;
    if (KeyLength < 2) return true;
    const auto second = static_cast<uint8_t>(p[1]);
    return (SecondBytes[static_cast<size_t>(slot - 1) * 4 + second / 64] >> (second % 64) & 1) != 0;
  }

  size_t KeyIndex(const char* p) const {
    size_t index = static_cast<size_t>(LeadSlot[static_cast<uint8_t>(p[0])] - 1);
    for (size_t k = 1; k < KeyLength; ++k) index = (index << 8) | static_cast<uint8_t>(p[k]);
    return index;
  }
};

const TModeTable& TableFor(TTextMode mode) {
  static const TModeTable Cp936(TTextMode::Cp936), Single(TTextMode::SingleByte),
      Utf8(TTextMode::Utf8), Cp1252(TTextMode::Cp1252), Latin(TTextMode::Latin1);
  switch (mode) {
  case TTextMode::Cp936:
    return Cp936;
  case TTextMode::Utf8:
    return Utf8;
  case TTextMode::Cp1252:
    return Cp1252;
  case TTextMode::Latin1:
  case TTextMode::Latin9:
    return Latin; // no rows: nothing to replace
  case TTextMode::SingleByte:
    break;
  }
  return Single;
}

bool IsLeadByte(uint8_t b) {
  return b >= 0x81 && b <= 0xFE;
}

} // namespace

Text TComFunc::ReplaceAll(std::string_view text, std::string_view search,
                          std::string_view replacement, TTextMode mode) {
  if (search.empty()) return Text(text);
  Text out;
  size_t rest = 0; // start of the part not yet copied or searched
  size_t from = 0; // where the next search starts
  // Trail-byte state of text[parityPos], walked forward from the rest's start.
  size_t parityPos = 0;
  bool trail = false;
  const char first = search[0];
  while (from + search.size() <= text.size()) {
    const void* hit =
        std::memchr(text.data() + from, first, text.size() - from - search.size() + 1);
    if (hit == nullptr) break;
    const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
    if (text.compare(at, search.size(), search) != 0) {
      from = at + 1;
      continue;
    }
    if (mode == TTextMode::Cp936) {
      for (; parityPos < at; ++parityPos)
        trail = IsLeadByte(static_cast<uint8_t>(text[parityPos])) && !trail;
      if (trail) {
        from = at + 1;
        continue;
      }
    } else if (mode == TTextMode::Utf8 && (static_cast<uint8_t>(text[at]) & 0xC0) == 0x80) {
      from = at + 1;
      continue;
    }
    out.append(text.data() + rest, at - rest);
    out.append(replacement);
    rest = from = parityPos = at + search.size();
    trail = false;
  }
  if (rest == 0) return Text(text);
  out.append(text.data() + rest, text.size() - rest);
  return out;
}

namespace {

// Rows applied by one walk over the characters. This equals applying them
// one after another when characters can be told apart by walking: in code
// page 936 a lead byte 81-FE always takes the next byte with it, so the
// trail-byte rule of replace-all marks exactly the bytes a walk from the
// start calls trail bytes, and a replacement (whole characters in, ASCII
// out) moves no later character boundary. In UTF-8 no source starts on a
// continuation byte. Every row's source is one character except row 1's
// pair of em dashes, and no other row has an em dash, so no two rows
// compete for a byte and their order cannot matter.
std::string_view HalfWidthByWalk(std::string_view line, const TModeTable& table, Text& scratch) {
  const char* p = line.data();
  const size_t n = line.size();
  const size_t width = table.KeyLength; // bytes of one table character
  const std::string& emDash = table.Sources[0];
  bool changed = false;
  size_t copied = 0, i = 0;
  while (i < n) {
    if (static_cast<uint8_t>(p[i]) < 0x80) { // inside a run of characters the scan is not needed
      i += ByteScan::FindHighByte(p + i, n - i);
      if (i >= n) break;
    }
    const uint8_t lead = static_cast<uint8_t>(p[i]);
    // In code page 936 every lead byte begins a two-byte character (one
    // left alone at the end of the text has no second byte); bytes 80 and
    // FF stand alone. In UTF-8 a byte that starts no table character is
    // passed over on its own.
    const size_t charLength =
        table.Mode == TTextMode::Cp936 && lead >= 0x81 && lead <= 0xFE && i + 1 < n ? 2 : 1;
    uint8_t row = 0;
    if (i + width <= n && table.MayStartAt(p + i)) row = table.KeyRow[table.KeyIndex(p + i)];
    size_t length = row != 0 ? width : charLength;
    if (row == 1) { // one em dash; the row wants two in a row
      if (i + 2 * width <= n && std::memcmp(p + i, emDash.data(), emDash.size()) == 0) {
        length = 2 * width;
      } else {
        row = 0;
      }
    }
    if (row != 0) {
      if (!changed) {
        scratch.clear();
        changed = true;
      }
      scratch.append(p + copied, i - copied);
      scratch += table.Replacements[row - 1u];
      copied = i + length;
    }
    i += length;
  }
  if (!changed) return line;
  scratch.append(p + copied, n - std::min(copied, n));
  return scratch;
}

} // namespace

namespace {

// The row of table that applies at text[at], if any, as HalfWidthAt says.
std::string_view RowAt(const TModeTable& table, std::string_view text, size_t at, size_t& length) {
  const size_t width = table.KeyLength;
  const char* p = text.data() + at;
  const size_t left = at < text.size() ? text.size() - at : 0;
  if (left < width || !table.MayStartAt(p)) return {};
  const uint8_t row = table.KeyRow[table.KeyIndex(p)];
  if (row == 0) return {};
  length = width;
  if (row == 1) { // one em dash; the row wants two in a row
    const std::string& emDash = table.Sources[0];
    if (left < 2 * width || std::memcmp(p, emDash.data(), emDash.size()) != 0) return {};
    length = 2 * width;
  }
  return table.Replacements[row - 1u];
}

} // namespace

std::string_view TComFunc::Utf8HalfWidthAt(std::string_view text, size_t at, size_t& length) {
  static const TModeTable& table = TableFor(TTextMode::Utf8);
  return RowAt(table, text, at, length);
}

const TComFunc::TUtf8Starts& TComFunc::Utf8Starts() {
  static const TUtf8Starts starts = [] {
    TUtf8Starts built;
    for (const std::string& source : TableFor(TTextMode::Utf8).Sources) {
      if (source.size() < 2) continue;
      const auto lead = static_cast<uint8_t>(source[0]), second = static_cast<uint8_t>(source[1]);
      built.Leads[lead / 64] |= uint64_t{1} << (lead % 64);
      if ((built.Seconds[second / 64] >> (second % 64) & 1) == 0) {
        if (built.SecondCount == built.SecondList.size())
          throw std::logic_error("the full-width table has too many second bytes");
        built.SecondList[built.SecondCount++] = second;
      }
      built.Seconds[second / 64] |= uint64_t{1} << (second % 64);
    }
    return built;
  }();
  return starts;
}

std::string_view TComFunc::HalfWidthAt(std::string_view text, size_t at, TTextMode mode,
                                       size_t& length) {
  return RowAt(TableFor(mode), text, at, length);
}

std::string_view TComFunc::ToHalfWidthView(std::string_view line, TTextMode mode, Text& scratch) {
  // Every source of the table starts with a byte 80 or above, so most lines
  // are passed over after one fast scan.
  size_t i = ByteScan::FindHighByte(line.data(), line.size());
  if (i == line.size()) return line;
  const TModeTable& table = TableFor(mode);
  if (mode != TTextMode::SingleByte) return HalfWidthByWalk(line, table, scratch);

  // Single-byte mode has no characters to walk, and rows can take each
  // other's bytes (A1 A3 BB: row 2 takes A3 BB before row 9 sees A1 A3), so
  // the rows run in order. Only rows whose source stands in the line itself
  // can match: replacements are ASCII and sources are not, so no row
  // creates an occurrence for a later one.
  std::bitset<RowCount> present;
  for (; i + table.KeyLength <= line.size();
       i += 1 + ByteScan::FindHighByte(line.data() + i + 1, line.size() - i - 1)) {
    if (table.LeadSlot[static_cast<uint8_t>(line[i])] == 0) continue;
    if (const uint8_t row = table.KeyRow[table.KeyIndex(line.data() + i)]) present.set(row - 1u);
  }
  if (present.none()) return line;
  scratch.assign(line);
  for (size_t row = 0; row < RowCount; ++row)
    if (present[row])
      scratch = ReplaceAll(scratch, table.Sources[row], table.Replacements[row], mode);
  return scratch;
}

Text TComFunc::ToHalfWidthByRows(std::string_view line, TTextMode mode) {
  const TModeTable& table = TableFor(mode);
  Text text(line);
  for (size_t row = 0; row < RowCount; ++row)
    text = ReplaceAll(text, table.Sources[row], table.Replacements[row], mode);
  return text;
}

Text TComFunc::ToHalfWidth(std::string_view line, TTextMode mode) {
  std::string scratch;
  return Text(ToHalfWidthView(line, mode, scratch));
}

Text TComFunc::ToHalfWidth(const Text& line) {
  return ToHalfWidth(line, TTextMode::Cp936);
}

Text TComFunc::RemoveExtraSpaces(const Text& line) {
  if (line.find("  ") == Text::npos) return line;
  Text out;
  out.reserve(line.size());
  for (char c : line)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

void TComFunc::ExpandTemplate(const TRegExpr& engine, std::string_view t, Text& out) {
  auto insertGroup = [&](size_t n) {
    if (n > static_cast<size_t>(TRegExpr::MaxGroup)) return;
    const ptrdiff_t pos = engine.MatchPos(static_cast<int>(n));
    if (pos < 0) return;
    out.append(engine.InputString(), static_cast<size_t>(pos - 1),
               static_cast<size_t>(engine.MatchLen(static_cast<int>(n))));
  };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0;
  while (i < t.size()) {
    const char c = t[i];
    if (c == '\\') {
      out += i + 1 < t.size() ? t[i + 1] : c;
      i += 2;
    } else if (c == '$' && i + 1 < t.size() && isDigit(t[i + 1])) {
      size_t n = 0, j = i + 1;
      for (; j < t.size() && isDigit(t[j]); ++j)
        n = n > 1000 ? n : n * 10 + static_cast<size_t>(t[j] - '0'); // large is large enough
      insertGroup(n);
      i = j;
    } else if (c == '$' && i + 1 < t.size() && t[i + 1] == '&') {
      insertGroup(0);
      i += 2;
    } else if (c == '$' && i + 1 < t.size() && t[i + 1] == '{') {
      const size_t close = t.find('}', i + 2);
      const std::string_view inner =
          close == std::string_view::npos ? std::string_view() : t.substr(i + 2, close - i - 2);
      const bool number = !inner.empty() && std::all_of(inner.begin(), inner.end(), isDigit);
      if (close == std::string_view::npos || !(inner.empty() || inner == "&" || number)) {
        out += c;
        ++i;
        continue;
      }
      size_t n = 0;
      if (number)
        for (char d : inner) n = n > 1000 ? n : n * 10 + static_cast<size_t>(d - '0');
      insertGroup(n);
      i = close + 1;
    } else {
      out += c;
      ++i;
    }
  }
}

Text TComFunc::RegReplace(const Text& Input, const Text& Pattern, const Text& Replacement,
                          bool CaseSensitive) {
  TRegExpr engine;
  engine.SetExpression(Pattern);
  engine.SetModifierI(!CaseSensitive);
  Text out;
  size_t copied = 0;
  for (bool found = engine.Exec(Input); found; found = engine.ExecNext()) {
    const size_t start = static_cast<size_t>(engine.MatchPos(0) - 1);
    out.append(Input, copied, start - copied);
    ExpandTemplate(engine, Replacement, out);
    copied = start + static_cast<size_t>(engine.MatchLen(0));
  }
  out.append(Input, copied, Text::npos);
  return Text(Trim(out));
}
