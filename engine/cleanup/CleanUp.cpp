#include "cleanup/CleanUp.h"

#include "base/Text.h"
#include "cleanup/ComFunc.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CleanUp {
namespace {

bool IsBracketByte(char c) {
  return c == '[' || c == ']' || c == '(' || c == ')' || c == '<' || c == '>' || c == '=';
}

// The walk's state: what is written so far. Its steps are small and run
// for every marked place of a dirty line, so they are kept where the
// compiler can inline them.
class TSpacer {
 public:
  TSpacer(std::string_view text, TScratch& scratch)
      : FText(text.data()), FSize(text.size()), FScratch(scratch) {
    // Where the line's marks will be written, whether it changes or not.
    FScratch.Marks.Clear();
    FMarksOut = FScratch.Marks.Reserve(FSize);
    FScratch.Origins.clear();
  }

  bool Started() const { return FOut != nullptr; }
  size_t Copied() const { return FCopied; }

  // A mark at at: nothing is written before the bytes up to it are copied
  // as they are, so its place in the cleaned line is known now.
  void Mark(size_t at) { *FMarksOut++ = FWritten + (at - FCopied); }
  // Copies the bytes up to at.
  [[gnu::always_inline]] void CopyTo(size_t at) {
    if (FOut == nullptr) {
      // A bracket, a hyphen triple or a replacement writes at most three
      // bytes for each it takes, and nothing else writes more than it takes.
      FScratch.Spaced.Reserve(3 * FSize + 16);
      FOut = FScratch.Spaced.Data();
    }
    CopyBytes(FOut + FWritten, FText + FCopied, at - FCopied);
    if (FScratch.KeepOrigins && at > FCopied)
      FScratch.Origins.push_back({FWritten, FWritten + (at - FCopied), FCopied, at, true});
    FWritten += at - FCopied;
    FCopied = at;
  }
  // One space, unless a space was written last.
  void Space() {
    if (FWritten > 0 && FOut[FWritten - 1] != ' ') FOut[FWritten++] = ' ';
  }
  // A bracket or a hyphen triple, spaced out, for `taken` bytes at at.
  void Spaced(size_t at, const char* match, size_t length, size_t taken) {
    CopyTo(at);
    Space();
    CopyBytes(FOut + FWritten, match, length);
    if (FScratch.KeepOrigins) {
      const bool copied = match == FText + at;
      FScratch.Origins.push_back(
          {FWritten, FWritten + length, at, copied ? at + length : at + taken, copied});
    }
    FWritten += length;
    FOut[FWritten++] = ' ';
    SkipSpacesFrom(at + taken);
  }
  // A run of two spaces or more at at, as one.
  void Spaces(size_t at) {
    CopyTo(at);
    Space();
    SkipSpacesFrom(at);
  }
  // A single-byte replacement for `taken` bytes at at.
  void Replaced(size_t at, char replacement, size_t taken) {
    CopyTo(at);
    if (replacement == '.' || replacement == '!' || replacement == '?' || replacement == '"' ||
        replacement == '\'')
      *FMarksOut++ = FWritten;
    if (FScratch.KeepOrigins)
      FScratch.Origins.push_back({FWritten, FWritten + 1, at, at + taken, false});
    FOut[FWritten++] = replacement;
    FCopied = at + taken;
  }
  // Writes the rest; the scratch then holds the line and its marks.
  void Finish() {
    CopyTo(FSize);
    FScratch.Spaced.SetSizeReserved(FWritten);
    FScratch.Marks.SetEnd(FMarksOut);
  }

 private:
  void SkipSpacesFrom(size_t from) {
    while (from < FSize && FText[from] == ' ') ++from;
    FCopied = from;
  }

  const char* FText;
  size_t FSize;
  TScratch& FScratch;
  char* FOut = nullptr; // the cleaned line, once anything changes
  size_t FWritten = 0, FCopied = 0;
  size_t* FMarksOut = nullptr;
};

// Of the 64 bytes of text[base, base + 64), those above 7F whose next byte
// no character of the full-width table has second: in UTF-8 the lead
// bytes of letters that share their first byte with the table's
// characters (every kana opens with E3, as 、 and 。 do). Their changes
// need no look. Bytes too near either end of the text are never among
// them.
uint64_t LettersAmongChanges(const char* p, size_t n, ptrdiff_t base,
                             const TComFunc::TUtf8Starts& starts) {
#if defined(__SSE2__)
  uint64_t letters = 0;
  for (ptrdiff_t lane = 0; lane < 64; lane += 16) {
    const ptrdiff_t at = base + lane;
    if (at < 0 || static_cast<size_t>(at) + 17 > n) continue;
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 1));
    __m128i second = _mm_setzero_si128();
    for (size_t i = 0; i < starts.SecondCount; ++i)
      second = _mm_or_si128(
          second, _mm_cmpeq_epi8(next, _mm_set1_epi8(static_cast<char>(starts.SecondList[i]))));
    const auto high = static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(bytes)));
    const auto table = static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(second)));
    letters |= (high & ~table) << lane;
  }
  return letters;
#else
  // Each change is looked at instead.
  (void)p, (void)n, (void)base, (void)starts;
  return 0;
#endif
}

// The bracket spacing and the space collapsing in one walk over the marked
// places of text (trimmed): every [ ] ( ) < > = and every --- found left to
// right without overlap gets a space on each side, and every run of spaces
// becomes one. Collapsing as the bytes are written gives what collapsing
// afterwards would, since it only looks at the bytes already written; so
// a space is written only behind a byte that is not one, and the spaces
// after a spaced-out match are the space it already has.
//
// With fullWidth (utf-8 mode only), the full-width table is applied in the
// same walk, at the marked bytes that can start one of its characters:
// in utf-8 every character starts where it seems to, so these are exactly
// the places the table's own walk would try. A replacement goes through
// the spacing as the bracket spacing would see it after the table: « ( »,
// « ) », « [ », « ] » are a bracket with its spaces, « --- » a hyphen
// triple with its spaces, and the rest (single characters, none of them a
// space, a hyphen or a bracket) are plain text. Returns whether anything
// changed. Marks and changes are taken in the order of their bytes, in one
// walk over the blocks.
bool SpaceOut(std::string_view text, const ByteClasses::TBitBlock* blocks, size_t offset,
              bool fullWidth, TScratch& scratch) {
  const char* p = text.data();
  const size_t n = text.size();
  TSpacer spacer(text, scratch);
  const TComFunc::TUtf8Starts& starts = TComFunc::Utf8Starts();
  auto change = [&](size_t at) {
    if (at < spacer.Copied()) return; // inside a match or a run of spaces already taken
    const char c = p[at];
    if (IsBracketByte(c)) {
      spacer.Spaced(at, p + at, 1, 1);
    } else if (c == '-') {
      // The bits said a triple starts here; a mapped file changed by another
      // program may say otherwise by now, and the walk must not run past
      // the line.
      if (at + 2 < n && p[at + 1] == '-' && p[at + 2] == '-') spacer.Spaced(at, p + at, 3, 3);
    } else if (c == ' ') {
      spacer.Spaces(at);
    } else if (fullWidth) {
      if (!starts.MayStartAt(p + at, n - at)) return; // a letter, most often
      size_t length = 0;
      const std::string_view half = TComFunc::Utf8HalfWidthAt(text, at, length);
      if (half.empty()) return; // no character of the table starts here
      for (const char h : half) scratch.WroteMail |= h == '-' || ByteClasses::IsMailByte(h);
      if (half.size() == 3 && half.front() == ' ') // a bracket with its spaces
        spacer.Spaced(at, half.data() + 1, 1, length);
      else if (half.size() == 5) // « --- »
        spacer.Spaced(at, half.data() + 1, 3, length);
      else
        spacer.Replaced(at, half.front(), length);
    }
  };
  const size_t end = offset + n;
  for (size_t w = offset / 64; w * 64 < end; ++w) {
    uint64_t marks = blocks[w].Marks, changes = blocks[w].Changes;
    if (w == offset / 64) {
      marks &= ~uint64_t{0} << (offset % 64);
      changes &= ~uint64_t{0} << (offset % 64);
    }
    if ((w + 1) * 64 > end) {
      marks &= ~(~uint64_t{0} << (end % 64));
      changes &= ~(~uint64_t{0} << (end % 64));
    }
    // Worth it only where letters crowd the changes: kana, not the odd
    // curly quote or comma.
    if (fullWidth && __builtin_popcountll(changes) > 6)
      changes &= ~LettersAmongChanges(
          p, n, static_cast<ptrdiff_t>(w * 64) - static_cast<ptrdiff_t>(offset), starts);
    for (uint64_t both = marks | changes; both != 0; both &= both - 1) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctzll(both));
      const size_t at = w * 64 + bit - offset;
      if (marks >> bit & 1) {
        // Bits of bytes another program has changed since may put a mark
        // inside what a match took.
        if (at >= spacer.Copied()) spacer.Mark(at);
      } else
        change(at);
    }
  }
  if (!spacer.Started()) return false;
  spacer.Finish();
  return true;
}

// The spaced-out line trimmed, its marks moved with it.
std::string_view Trimmed(TScratch& scratch) {
  const std::string_view all = scratch.Spaced.View();
  const std::string_view text = TComFunc::Trim(all);
  const size_t front = static_cast<size_t>(text.data() - all.data());
  if (front > 0) {
    size_t* marks = scratch.Marks.Data();
    for (size_t i = 0; i < scratch.Marks.Count(); ++i) marks[i] -= front;
  }
  return text;
}

// The marks of text (a cleaned line that differs from its line), from its
// scan.
void ListMarks(std::string_view text, const ByteClasses::TBitBlock* blocks, TOffsets& marks) {
  marks.Clear();
  size_t* out = marks.Reserve(text.size());
  ByteClasses::ForEachBit(&blocks->Marks, ByteClasses::Stride, 0, text.size(),
                          [&](size_t bit) { *out++ = bit; });
  marks.SetEnd(out);
}

} // namespace

std::string_view CleanLine(std::string_view line, TTextMode mode, TChanges changes,
                           TScratch& scratch) {
  scratch.OriginsKept = false;
  scratch.WroteMail = false;
  if (mode == TTextMode::Utf8) {
    if (!SpaceOut(line, changes.Blocks, changes.Offset, true, scratch)) return line;
    scratch.OriginsKept = scratch.KeepOrigins;
    return Trimmed(scratch);
  }
  // In code page 936 a character's start is known only by walking from the
  // line's start, and in single-byte mode the rows run one after another:
  // the table first, then the spacing over what it made.
  bool fullWidth = false;
  ByteClasses::ForEachBit(&changes.Blocks->Changes, ByteClasses::Stride, changes.Offset,
                          changes.Offset + line.size(), [&](size_t bit) {
                            fullWidth |=
                                static_cast<unsigned char>(line[bit - changes.Offset]) >= 0x80;
                          });
  std::string_view text = line;
  if (fullWidth) {
    const std::string_view half = TComFunc::ToHalfWidthView(line, mode, scratch.HalfWidth);
    if (half.data() != line.data()) {
      scratch.WroteMail = true; // the table ran over the whole line: no telling which rows
      // Trimming here changes nothing the final trim would not: the bracket
      // spacing and the collapsing only add or drop spaces.
      text = TComFunc::Trim(half);
      if (text.empty()) return text;
      scratch.Blocks.resize(ByteClasses::BlocksFor(text.size()));
      ByteClasses::Classify(text.data(), text.size(), mode, 0, scratch.Blocks.size(),
                            scratch.Blocks.data());
      changes = {scratch.Blocks.data(), 0};
    }
  }
  if (!SpaceOut(text, changes.Blocks, changes.Offset, false, scratch)) {
    if (text.data() != line.data()) ListMarks(text, scratch.Blocks.data(), scratch.Marks);
    return text;
  }
  return Trimmed(scratch);
}

std::string_view CleanLine(std::string_view line, TTextMode mode, TScratch& scratch) {
  const std::string_view text = TComFunc::Trim(line);
  if (text.empty()) return text;
  std::vector<ByteClasses::TBitBlock> blocks(ByteClasses::BlocksFor(text.size()));
  ByteClasses::Classify(text.data(), text.size(), mode, 0, blocks.size(), blocks.data());
  return CleanLine(text, mode, {blocks.data(), 0}, scratch);
}

namespace {

// How many of the first `most` bytes of a and b agree, sixteen at a time.
size_t SameBytes(const char* a, const char* b, size_t most) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= most; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    const unsigned differ =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFF;
    if (differ != 0) return i + static_cast<size_t>(__builtin_ctz(differ));
  }
#endif
  while (i < most && a[i] == b[i]) ++i;
  return i;
}

} // namespace

void MapBack(std::string_view line, std::string_view cleaned, TTextMode mode,
             std::vector<std::pair<size_t, size_t>>& stretches, size_t first) {
  const size_t n = line.size(), c = cleaned.size();
  size_t k = first;   // the stretch asked about
  bool atEnd = false; // whether its first byte is placed, and its last is next
  // Byte i of cleaned stands for line[from, to): the stretches asked about
  // take what they need.
  auto stand = [&](size_t i, size_t from, size_t to) {
    while (k < stretches.size()) {
      auto& [a, b] = stretches[k];
      if (!atEnd) {
        if (a != i) return;
        const size_t last = b;
        a = from;
        b = last; // still a position in cleaned
        atEnd = true;
      }
      if (b != i) return;
      b = to;
      atEnd = false;
      ++k;
    }
  };
  size_t i = 0, j = 0;
  while (i < c && k < stretches.size()) {
    // Long stretches are copied as they were: sixteen bytes at a time while
    // no position asked about lies among them.
    const size_t next = std::min(atEnd ? stretches[k].second : stretches[k].first, c);
    if (next > i && j < n) {
      const size_t same = SameBytes(line.data() + j, cleaned.data() + i, std::min(next - i, n - j));
      i += same;
      j += same;
    }
    if (i >= c) break;
    const char b = cleaned[i];
    if (j < n && line[j] == b) {
      stand(i++, j, j + 1);
      ++j;
    } else if (b == ' ') {
      stand(i++, j, j);
    } else if (j < n && IsBlank(line[j])) {
      ++j;
    } else {
      size_t length = 0;
      const std::string_view half =
          j < n ? TComFunc::HalfWidthAt(line, j, mode, length) : std::string_view();
      size_t took = 0;
      for (const char h : half) {
        if (i < c && cleaned[i] == h) {
          stand(i++, j, j + length);
          ++took;
        }
      }
      if (took == 0) stand(i++, std::min(j, n), std::min(j + 1, n)); // bytes that do not fit
      j = std::min(n, j + std::max<size_t>(length, 1));
    }
  }
  // Positions past cleaned's end (none, when the stretches fit) stand for
  // the line's end.
  for (; k < stretches.size(); ++k) {
    if (!atEnd) stretches[k].first = n;
    stretches[k].second = n;
    atEnd = false;
  }
}

void MapByOrigins(const TScratch& scratch, std::string_view cleaned,
                  std::vector<std::pair<size_t, size_t>>& stretches, size_t first) {
  const std::vector<TOrigin>& origins = scratch.Origins;
  const size_t front = static_cast<size_t>(cleaned.data() - scratch.Spaced.Data());
  size_t o = 0;
  // Where the byte at spaced position q came from; a position no stretch
  // holds (a space the walk put in, never asked about) stands for the
  // place after the stretch before it.
  auto origin = [&](size_t q) -> std::pair<size_t, size_t> {
    while (o < origins.size() && origins[o].SpacedEnd <= q) ++o;
    if (o == origins.size() || origins[o].Spaced > q) {
      const size_t at = o > 0 ? origins[o - 1].To : 0;
      return {at, at};
    }
    const TOrigin& r = origins[o];
    if (!r.Copied) return {r.From, r.To};
    return {r.From + (q - r.Spaced), r.From + (q - r.Spaced) + 1};
  };
  for (size_t k = first; k < stretches.size(); ++k) {
    auto& [a, b] = stretches[k];
    const size_t from = origin(a + front).first;
    b = origin(b + front).second;
    a = from;
  }
}

} // namespace CleanUp
