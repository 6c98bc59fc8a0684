#include "rules/TextMarks.h"

#include "base/Text.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace TextMarks {

size_t NextEllipsisChar(const char* text, size_t from, size_t end) {
  // By its last byte, which text holds far more seldom than E2, the lead
  // of every curly quote and dash.
  for (size_t at = from + 2; at < end;) {
    const void* last = std::memchr(text + at, 0xA6, end - at);
    if (last == nullptr) return end;
    at = static_cast<size_t>(static_cast<const char*>(last) - text);
    if (EllipsisCharAt(text, at - 2, end)) return at - 2;
    ++at;
  }
  return end;
}

namespace {

// I V X L C D M, and i v x, as bits from 'A' on: one test, no branches
// to mispredict on the first letter of every word.
inline bool IsRomanLetter(char c) {
  constexpr auto bit = [](char letter) { return uint64_t{1} << (letter - 'A'); };
  constexpr uint64_t Letters = bit('I') | bit('V') | bit('X') | bit('L') | bit('C') | bit('D') |
                               bit('M') | bit('i') | bit('v') | bit('x');
  const unsigned at = static_cast<unsigned>(static_cast<unsigned char>(c)) - 'A';
  return at < 64 && ((Letters >> at) & 1) != 0;
}

} // namespace

bool IsRomanNumeral(std::string_view word) {
  // Most words are turned away by their first two letters.
  if (word.size() < 2 || !IsRomanLetter(word[0]) || !IsRomanLetter(word[1])) return false;
  const bool upper = IsUpper(word.front());
  const std::string_view digits = upper ? "IVXLCDM" : "ivx";
  static constexpr int Values[] = {1, 5, 10, 50, 100, 500, 1000};
  int value = 0;
  for (size_t i = 0; i < word.size(); ++i) {
    const size_t d = digits.find(word[i]);
    if (d == std::string_view::npos) return false;
    const size_t next = i + 1 < word.size() ? digits.find(word[i + 1]) : std::string_view::npos;
    value += next != std::string_view::npos && Values[next] > Values[d] ? -Values[d] : Values[d];
  }
  // Only the one way of writing each value: «IIII» and «VX» are words of
  // some other kind.
  static constexpr std::pair<int, const char*> Parts[] = {
      {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
      {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  std::string written;
  for (int rest = value; const auto& [worth, letters] : Parts)
    for (; rest >= worth; rest -= worth) written += letters;
  if (written.size() != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if ((upper ? word[i] : static_cast<char>(word[i] - 'a' + 'A')) != written[i]) return false;
  return true;
}

std::optional<TItemMarker> ItemMarkerAt(const char* text, size_t at, size_t end) {
  TItemMarker m;
  m.At = at;
  size_t p = at;
  if (const size_t b = BulletAt(text, at, end)) {
    m.Bullet = std::string_view(text + at, b);
    p += b;
    while (p < end && text[p] == ' ') ++p;
  }
  size_t q = p;
  if (q < end && IsDigit(text[q])) {
    while (q < end && q - p < 3 && IsDigit(text[q])) ++q;
  } else if (q < end && IsLetter(text[q]) && !(q + 1 < end && IsLetter(text[q + 1]))) {
    ++q;
  }
  if (q > p) {
    m.Label = std::string_view(text + p, q - p);
    size_t c = q;
    if (c < end && text[c] == '.') {
      ++c;
      if (c + 1 < end && text[c] == ' ' && text[c + 1] == ')') c += 2; // «1.)»
    } else if (c < end && text[c] == ')') {
      ++c;
    } else if (c + 1 < end && text[c] == ' ' && text[c + 1] == ')') {
      c += 2; // «1)»
    } else {
      c = q;
    }
    if (c == q) { // a number or letter without its closing is text
      if (m.Bullet.empty()) return std::nullopt;
      m.Label = {};
      q = p = at + m.Bullet.size();
    } else {
      m.Closing = std::string_view(text + q, c - q);
      q = c;
    }
  } else if (m.Bullet.empty()) {
    return std::nullopt;
  } else {
    q = at + m.Bullet.size();
  }
  m.End = q;
  // Followed by a blank and a word: «2.» ending a line marks no item.
  size_t word = q;
  while (word < end && IsBlank(text[word])) ++word;
  if (word == q || word >= end) return std::nullopt;
  m.LowerCaseAfter = IsLower(text[word]);
  return m;
}

std::optional<TItemMarker> NextItem(const char* text, size_t from, size_t end,
                                    const TItemMarker& previous) {
  std::string label;
  if (!previous.Label.empty()) {
    if (IsDigit(previous.Label.front())) {
      label = std::to_string(std::stoi(std::string(previous.Label)) + 1);
    } else {
      const char c = previous.Label.front();
      if (c == 'z' || c == 'Z') return std::nullopt;
      label = std::string(1, static_cast<char>(c + 1));
    }
  }
  // A bulleted list goes on at its next bullet; a bare one at its next
  // number or letter.
  const std::string_view needle =
      previous.Bullet.empty() ? std::string_view(label) : previous.Bullet;
  const std::string_view line(text, end);
  for (size_t at = line.find(needle, from); at != std::string_view::npos;
       at = line.find(needle, at + 1)) {
    if (at == 0 || !IsBlank(text[at - 1])) continue;
    const std::optional<TItemMarker> m = ItemMarkerAt(text, at, end);
    if (m && m->Bullet == previous.Bullet && m->Label == label && m->Closing == previous.Closing &&
        m->LowerCaseAfter == previous.LowerCaseAfter)
      return m;
    if (!previous.Bullet.empty()) return std::nullopt; // the next bullet starts something else
  }
  return std::nullopt;
}

} // namespace TextMarks
