#include "rules/TextMarks.h"

#include "base/Text.h"

#include <algorithm>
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
  // A letter's worth, 0 for none: in lower case only i, v and x count.
  const auto worthOf = [upper](char c) {
    switch (upper ? c : static_cast<char>(c - 'a' + 'A')) {
    case 'I':
      return 1;
    case 'V':
      return 5;
    case 'X':
      return 10;
    case 'L':
      return upper ? 50 : 0;
    case 'C':
      return upper ? 100 : 0;
    case 'D':
      return upper ? 500 : 0;
    case 'M':
      return upper ? 1000 : 0;
    default:
      return 0;
    }
  };
  int value = 0;
  for (size_t i = 0; i < word.size(); ++i) {
    const int d = worthOf(word[i]);
    if (d == 0) return false;
    const int next = i + 1 < word.size() ? worthOf(word[i + 1]) : 0;
    value += next > d ? -d : d;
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

namespace {

// The kind of marker the next item's is: a bullet's bytes alone, for the
// next bullet ends the list whatever follows it; or a label, its closing
// («.», «. )», «)», « )») and the case of the word after it, as a number.
uint32_t KindOf(std::string_view bullet, std::string_view label, std::string_view closing,
                bool lowerCaseAfter) {
  if (!bullet.empty())
    return uint32_t{1} << 31 | static_cast<uint32_t>(static_cast<unsigned char>(bullet[1])) << 8 |
           static_cast<unsigned char>(bullet[2]);
  uint32_t value = 0;
  for (const char c : label) value = value * 10 + static_cast<uint32_t>(c - '0');
  // «7», «07» and «007» differ; a letter is no number.
  const uint32_t code = IsDigit(label.front()) ? static_cast<uint32_t>(label.size()) * 1000 + value
                                               : 8000 + static_cast<unsigned char>(label.front());
  const uint32_t close = static_cast<uint32_t>(closing.size()) * 4 + (closing.front() == '.'   ? 0
                                                                      : closing.front() == ')' ? 1
                                                                                               : 2);
  return (code * 16 + close) * 2 + (lowerCaseAfter ? 1 : 0);
}

} // namespace

TItemSearch::TItemSearch(const char* text, size_t begin, size_t end)
    : FText(text), FEnd(end), FRead(begin + 1) {}

std::optional<size_t> TItemSearch::Find(uint32_t kind, size_t from) {
  ++FLooked;
  if (const auto known = FAt.find(kind); known != FAt.end()) {
    const auto at = std::lower_bound(known->second.begin(), known->second.end(), from);
    if (at != known->second.end()) return *at;
  }
  // Read on: a line holds few markers, and each is filed once, however
  // many sentences open with one and ask for the next.
  const size_t first = FRead;
  std::optional<size_t> found;
  for (; FRead < FEnd && !found; ++FRead) {
    const size_t at = FRead;
    const unsigned char c = static_cast<unsigned char>(FText[at]);
    if (!IsBlank(FText[at - 1]) || !(IsDigit(FText[at]) || IsLetter(FText[at]) || c == 0xE2) ||
        (IsLetter(FText[at]) && at + 1 < FEnd && IsLetter(FText[at + 1])))
      continue; // most words: no marker opens with two letters
    uint32_t filed;
    if (const size_t b = BulletAt(FText, at, FEnd)) {
      filed = KindOf(std::string_view(FText + at, b), {}, {}, false);
    } else if (const auto m = ItemMarkerAt(FText, at, FEnd)) {
      filed = KindOf({}, m->Label, m->Closing, m->LowerCaseAfter);
    } else {
      continue;
    }
    if (filed == kind && at >= from) found = at;
    FAt[filed].push_back(at);
  }
  FLooked += FRead - first;
  return found;
}

std::optional<TItemMarker> TItemSearch::Next(size_t from, const TItemMarker& previous) {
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
  // A bulleted list goes on at its next bullet, and ends at any other
  // marker that bullet opens; a bare one at its next number or letter.
  const std::optional<size_t> at =
      Find(KindOf(previous.Bullet, label, previous.Closing, previous.LowerCaseAfter), from);
  if (!at) return std::nullopt;
  const std::optional<TItemMarker> m = ItemMarkerAt(FText, *at, FEnd);
  if (m && m->Bullet == previous.Bullet && m->Label == label && m->Closing == previous.Closing &&
      m->LowerCaseAfter == previous.LowerCaseAfter)
    return m;
  return std::nullopt;
}

} // namespace TextMarks
