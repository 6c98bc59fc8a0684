/*
 * Reduces each text to its non-whitespace bytes and names a sentence boundary by its offset in
 * that stream, so texts with different spacing and line breaks compare as plain numbers.
 * ReadSentences and ParagraphEnds both go through Normalised and IsWhite; if they dropped or
 * converted different bytes, their offsets would not line up. Score checks that the two streams
 * are equal before it counts, while WrongBoundaries takes that as given. Offset lists must stay
 * ascending, as lookups are binary searches.
 */
#include "Scorer.h"

#include "base/TextMode.h"
#include "cleanup/ComFunc.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace {

// Without the cast, bytes of 0x80 and up, as in any non-ASCII UTF-8 character, would be negative
// where char is signed and pass for whitespace.
bool IsWhite(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

template <class Visit> void ForEachLine(std::string_view content, Visit visit) {
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    visit(line);
    start = end + 1;
  }
}

std::string Normalised(std::string_view line) {
  return TComFunc::ToHalfWidth(line, TTextMode::Utf8);
}

bool Contains(const std::vector<size_t>& sorted, size_t value) {
  return std::binary_search(sorted.begin(), sorted.end(), value);
}

// The text around a position of Text, on one line.
std::string Excerpt(const std::string& text, size_t from, size_t to) {
  std::string out = text.substr(from, to - from);
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

// The whitespace-delimited word of text that ends at position last.
std::string_view WordEndingAt(const std::string& text, size_t last) {
  size_t start = last + 1;
  while (start > 0 && !IsWhite(text[start - 1])) --start;
  return std::string_view(text).substr(start, last + 1 - start);
}

} // namespace

TSentences ReadSentences(std::string_view content) {
  TSentences s;
  ForEachLine(content, [&s](std::string_view line) {
    const std::string normal = Normalised(line);
    const size_t before = s.Chars.size();
    for (size_t i = 0; i < normal.size(); ++i)
      if (!IsWhite(normal[i])) {
        s.Chars.push_back(normal[i]);
        s.Where.push_back(s.Text.size() + i);
      }
    // A blank line would repeat the last end; leaving before Text grows keeps Ends strictly
    // ascending and free of duplicates.
    if (s.Chars.size() == before) return;
    s.Starts.push_back(before);
    s.Ends.push_back(s.Chars.size());
    s.Text += normal;
    s.Text += '\n';
  });
  return s;
}

std::vector<size_t> ParagraphEnds(std::string_view raw) {
  std::vector<size_t> ends;
  size_t count = 0;
  ForEachLine(raw, [&](std::string_view line) {
    for (const char c : Normalised(line)) count += IsWhite(c) ? 0 : 1;
    // A blank line leaves count as it was and adds no end: "A b.", "", "C." give 3 and 5. A blank
    // first line does add 0, which no sentence end can equal.
    if (ends.empty() || ends.back() != count) ends.push_back(count);
  });
  return ends;
}

TAccuracy Score(const TSentences& system, const TSentences& gold,
                const std::vector<size_t>& paragraphEnds) {
  if (system.Chars != gold.Chars) {
    const auto parted = std::mismatch(system.Chars.begin(), system.Chars.end(), gold.Chars.begin(),
                                      gold.Chars.end());
    // When one stream is a prefix of the other, this is the shorter one's length, and its excerpt
    // below comes out empty.
    const size_t at = static_cast<size_t>(parted.first - system.Chars.begin());
    throw std::runtime_error("the texts part after " + std::to_string(at) +
                             " characters: system «" + system.Chars.substr(at, 30) + "», gold «" +
                             gold.Chars.substr(at, 30) + "»");
  }
  TAccuracy a;
  for (const size_t end : system.Ends) {
    const bool matched = Contains(gold.Ends, end);
    ++a.All.System;
    a.All.Matched += matched;
    if (!Contains(paragraphEnds, end)) {
      ++a.Inner.System;
      a.Inner.Matched += matched;
    }
  }
  // With gold ends 3, 6, 10, system ends 3, 10 and a paragraph end at 10, All has System 2, Gold
  // 3, Matched 2, and Inner has 1, 2, 1.
  a.All.Gold = gold.Ends.size();
  for (const size_t end : gold.Ends) a.Inner.Gold += !Contains(paragraphEnds, end);

  a.GoldSentences = gold.Ends.size();
  for (size_t i = 0; i < gold.Ends.size(); ++i) {
    const size_t start = gold.Starts[i], end = gold.Ends[i];
    // The first system cut after start must be the gold end itself: for gold 3 to 6, system ends
    // 3, 5, 6 fail, because 5 splits the sentence.
    const auto inside = std::upper_bound(system.Ends.begin(), system.Ends.end(), start);
    const bool startCut = start == 0 || Contains(system.Ends, start);
    a.ExactSentences += startCut && inside != system.Ends.end() && *inside == end;
  }
  return a;
}

std::vector<TError> WrongBoundaries(const TSentences& system, const TSentences& gold,
                                    const std::vector<std::string>& abbreviations) {
  const std::unordered_set<std::string> listed(abbreviations.begin(), abbreviations.end());
  std::vector<TError> errors;
  auto excerpt = [](const TSentences& s, size_t boundary, TError& e) {
    const size_t last = s.Where[boundary - 1];
    // At most 60 bytes, the boundary's last byte included: last 100 takes 41 to 100.
    e.Before = Excerpt(s.Text, last >= 60 ? last - 59 : 0, last + 1);
    const size_t next = boundary < s.Where.size() ? s.Where[boundary] : s.Text.size();
    e.After = Excerpt(s.Text, next, std::min(s.Text.size(), next + 40));
  };
  for (const size_t end : gold.Ends) {
    if (Contains(system.Ends, end) || end == 0) continue;
    TError e{true, CauseOther, {}, {}};
    excerpt(gold, end, e);
    // The mark: the word's last byte that is no closing quote or bracket.
    const std::string_view word = WordEndingAt(gold.Text, gold.Where[end - 1]);
    const size_t mark = word.find_last_not_of("\"')]");
    const char m = mark == std::string_view::npos ? 0 : word[mark];
    // The first match below wins, so a listed "e.g." before a small letter counts as a lower-case
    // start, not as an abbreviation.
    const char next = end < gold.Chars.size() ? gold.Chars[end] : 0;
    if (m != '.' && m != '!' && m != '?')
      e.Cause = CauseNoEndMark;
    else if (next >= 'a' && next <= 'z')
      e.Cause = CauseLowerCase;
    else if (m == '.' && listed.count(std::string(word)))
      e.Cause = CauseAbbreviation;
    errors.push_back(std::move(e));
  }
  for (const size_t end : system.Ends) {
    if (Contains(gold.Ends, end)) continue;
    TError e{false, CauseOther, {}, {}};
    excerpt(system, end, e);
    // The abbreviation list plays no part here: a longer word that ends in a period is put down as
    // an abbreviation.
    const std::string_view word = WordEndingAt(system.Text, system.Where[end - 1]);
    if (word == ".")
      e.Cause = CauseLonePeriod;
    else if (!word.empty() && word.back() == '.')
      e.Cause = CauseAbbreviation;
    errors.push_back(std::move(e));
  }
  const std::vector<std::string_view> order = {CauseNoEndMark, CauseLowerCase, CauseLonePeriod,
                                               CauseAbbreviation, CauseOther};
  // Missed boundaries come first, then causes by rank; stability keeps text order within a group,
  // and each group stays in one piece for listings with headings.
  std::stable_sort(errors.begin(), errors.end(), [&order](const TError& a, const TError& b) {
    const auto rank = [&order](const TError& e) {
      return std::find(order.begin(), order.end(), e.Cause) - order.begin();
    };
    return std::pair(!a.Missed, rank(a)) < std::pair(!b.Missed, rank(b));
  });
  return errors;
}
