#include "rules/LanguageGuess.h"

#include "base/Unicode.h"
#include "rules/LanguageProfile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace LanguageGuess {
namespace {

using Unicode::TClasses;

// Kana is written by Japanese alone; Han without kana, among the languages
// the engine carries, by Chinese. The languages of the other scripts are
// told by their words.
constexpr std::string_view KanaLanguage = "ja";
constexpr std::string_view HanLanguage = "zh";

// How much of a paragraph is read: its first words say its language as
// well as the rest would, and the guess must cost next to nothing beside
// the cutting of the paragraph. A word that straddles the bound is read to
// its end.
constexpr size_t PrefixBytes = 256;
// Languages told apart by words, at most (a byte of weight each in a
// 64-bit word), and the bytes of a word in a list, at most: a word is read
// and looked up as one 64-bit chunk, and the words that tell languages
// apart are short.
constexpr size_t MaxLanguages = 8;
constexpr size_t LongestWord = 8;
// A word's weight for a language is Scale * ln((N + 1) / rank) in a list
// of N words: how much more often than the list's last word it is used,
// if use falls with rank as it does in text (Zipf's law), so that adding
// weights adds the logarithms of how likely each language makes the
// words. A word missing from a list weighs nothing there.
constexpr double Scale = 8;
constexpr unsigned HeaviestWord = 63; // Scale * ln(N + 1) for lists of 2,600 words
// Words found in some list before a paragraph's language is told by them,
// and the lead the first language must have over every other of its
// script to be told before the whole prefix is read: about two of its
// most frequent words that the others lack. The likely language (Guess's
// likely) is told on less, one word of its forty most frequent that the
// others lack, or use far less: most paragraphs are in the language of
// the one before, and reading on to be sure of it again would cost more
// than the rest of the guess. Both figures were set on the training sets,
// interleaved (bench/accuracy/language_guess.sh --mixed).
constexpr unsigned MinKnownWords = 3, MinKnownLikely = 1;
constexpr unsigned DecisiveLead = 64, LikelyLead = 16;
// Letters of a script that only one language's words are written in that
// tell that language before the prefix is read, and at its end.
constexpr unsigned DecisiveLetters = 16, EnoughLetters = 4;
// Han characters without kana that tell Chinese before the prefix ends
// (fewer when Chinese is the likely language): a Japanese sentence seldom
// runs that long without a kana.
constexpr unsigned DecisiveHan = 24, LikelyHan = 8;
// A Han or kana character stands for about as much text as three letters
// of an alphabet (its bytes in UTF-8): a paragraph is in the script most
// of its text is written in.
constexpr unsigned CjkLetterWeight = 3;

// What an ASCII byte is to the reading of words. A word glued to a digit
// or to the dots, slashes and at signs of an address or a file name
// («www.example.com», «e.g.», «2nd») is no word of prose and is looked up
// in no list.
enum TKind : uint8_t { Other, Letter, Glue, Wide };

constexpr std::array<TKind, 256> MakeKinds() {
  std::array<TKind, 256> kinds{};
  for (unsigned c = 0; c < 256; ++c) {
    if (c >= 0x80)
      kinds[c] = Wide;
    else if ((Unicode::Detail::AsciiClasses[c] & Unicode::Letter) != 0)
      kinds[c] = Letter;
    else if ((c >= '0' && c <= '9') || c == '.' || c == '/' || c == '@' || c == '_' || c == '\\')
      kinds[c] = Glue;
  }
  return kinds;
}
constexpr std::array<TKind, 256> Kinds = MakeKinds();

TKind KindAt(const char* text, size_t at) {
  return Kinds[static_cast<unsigned char>(text[at])];
}

// Whether the word that ends before text[at] is glued to what follows: a
// digit, a slash, an at sign, or a dot before a letter or a digit.
bool GluedAfter(const char* text, size_t at, size_t end) {
  if (at >= end || KindAt(text, at) != Glue) return false;
  if (text[at] != '.') return true;
  // A byte above 7F after the dot is no letter of the address's alphabet.
  if (at + 1 >= end) return false;
  const auto next = static_cast<unsigned char>(text[at + 1]);
  return next < 0x80 &&
         (Unicode::Detail::AsciiClasses[next] & (Unicode::Letter | Unicode::Digit)) != 0;
}

// The capitals that the frequent words are folded from: ASCII, Latin-1's
// and the basic Cyrillic ones (learn_frequent_words.py folds the same).
char32_t Fold(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F))
    return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

size_t PutUtf8(char32_t c, unsigned char* out) {
  if (c < 0x80) {
    out[0] = static_cast<unsigned char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
  out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  return 4;
}

// A word is looked up as its lower-case UTF-8 bytes, up to eight, in one
// 64-bit chunk (low byte first, padded with zero bytes, which no word
// holds): the chunk is the word, exactly, and 0 is none. The text's bytes
// are read into chunks eight at a time, as memory holds them.
static_assert(std::endian::native == std::endian::little,
              "chunks are read from memory low byte first");
// The first size bytes of chunk, the rest zero.
uint64_t Prefix(uint64_t chunk, size_t size) {
  return size >= 8 ? chunk : chunk & ((uint64_t{1} << (8 * size)) - 1);
}

// How many of the eight bytes of chunk (low byte first) are ASCII letters
// before the first that is none: the high bit of a byte is set where the
// byte, lower-cased, is at least «a», and not above «z», and was below 80.
size_t LeadingLetters(uint64_t chunk) {
  constexpr uint64_t Ones = 0x0101010101010101u, High = Ones * 0x80;
  const uint64_t small = (chunk | (Ones * 0x20)) & ~High;
  const uint64_t letters =
      (small + Ones * (0x80 - 'a')) & ~(small + Ones * (0x80 - 'z' - 1)) & ~chunk & High;
  const uint64_t others = ~letters & High;
  return others == 0 ? 8 : static_cast<size_t>(__builtin_ctzll(others)) / 8;
}

// The eight bytes from text[from] as a chunk, low byte first, zero past
// end.
uint64_t ChunkAt(const char* text, size_t from, size_t end) {
  uint64_t chunk = 0;
  if (from + 8 <= end) {
    std::memcpy(&chunk, text + from, 8);
  } else {
    for (size_t i = from; i < end; ++i)
      chunk |= uint64_t{static_cast<unsigned char>(text[i])} << (8 * (i - from));
  }
  return chunk;
}

// Weights of a word by language, a byte each (language l at bits 8l), and
// scores by language in 16-bit lanes: the even languages' in one word,
// the odd ones' in another.
constexpr uint64_t LowBytes = 0x00FF00FF00FF00FFu;
constexpr uint64_t LaneOnes = 0x0001000100010001u, LaneHigh = LaneOnes * 0x8000;

// Every frequent word of every built-in profile with its weight in each
// language, in one open-addressed table read by the word's chunk: a word
// costs one look, most often at a slot in the first level of the cache.
class TWordTable {
 public:
  TWordTable();
  // The weights of the word (its chunk) by language, or 0. Most words of
  // text are in no list: a bit of a small map, which stays in the first
  // level of the cache where the slots would not, turns them away first.
  uint64_t Find(uint64_t word) const {
    const uint64_t hash = word * 0x9E3779B97F4A7C15u;
    if ((FMayHold[hash >> (64 - MayHoldBits + 6)] >> ((hash >> (64 - MayHoldBits)) & 63) & 1) == 0)
      return 0;
    for (size_t i = hash >> FShift;; i = (i + 1) & FMask) {
      const TSlot& slot = FSlots[i];
      if (slot.Word == word) return slot.Weights;
      if (slot.Word == 0) return 0;
    }
  }
  // Whether a word's weights are higher in a script fellow of language
  // than in language itself: a byte's high bit, set before the
  // language's weight and one are taken away, survives where the weight
  // is higher (weights stay below 128: HeaviestWord).
  bool FavoursFellow(uint64_t weights, size_t language) const {
    constexpr uint64_t Ones = 0x0101010101010101u, High = Ones * 0x80;
    const uint64_t own = Ones * ((weights >> (8 * language)) & 0xFF);
    return (((weights | High) - own - Ones) & FellowBytes[language]) != 0;
  }
  // The index of code among Codes, or MaxLanguages; a code like one of
  // them but kept elsewhere becomes the table's own in *code. Most codes
  // handed in are the table's own, found by their address.
  size_t IndexOf(std::string_view* code) const {
    for (size_t l = 0; l < Count; ++l)
      if (Codes[l].data() == code->data()) return l;
    if (code->data() == Kana.data() || code->data() == Han.data()) return MaxLanguages;
    for (size_t l = 0; l < Count; ++l)
      if (Same(Codes[l], *code)) {
        *code = Codes[l];
        return l;
      }
    if (Same(*code, Kana)) *code = Kana;
    if (Same(*code, Han)) *code = Han;
    return MaxLanguages;
  }
  // Two codes alike, compared in place: codes are a few bytes.
  static bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

  size_t Count = 0;
  std::array<std::string_view, MaxLanguages> Codes{};
  // The codes of the languages of kana and of Han, as the engine carries
  // them (empty when it carries none).
  std::string_view Kana, Han;
  // The script most of each language's words are written in, and the
  // languages of each script.
  std::array<TClasses, MaxLanguages> Scripts{};
  struct TGroup {
    size_t Count = 0;
    std::array<size_t, MaxLanguages> Languages{};
  };
  TGroup LatinGroup, CyrillicGroup;
  // The lanes of each language's script fellows but itself, in the even
  // and the odd word of scores.
  std::array<uint64_t, MaxLanguages> EvenFellows{}, OddFellows{};
  // The high bits of the weight bytes of each language's script fellows.
  std::array<uint64_t, MaxLanguages> FellowBytes{};

 private:
  // The slots, open-addressed from the top bits of a multiple of the
  // word (Fibonacci hashing).
  struct TSlot {
    uint64_t Word = 0;
    uint64_t Weights = 0;
  };
  size_t SlotOf(uint64_t word) const { return (word * 0x9E3779B97F4A7C15u) >> FShift; }
  std::vector<TSlot> FSlots;
  // A bit for each value of the top MayHoldBits bits of a word's hash:
  // set when a listed word has it (4 KB, a bit in twenty set).
  static constexpr unsigned MayHoldBits = 15;
  std::array<uint64_t, (size_t{1} << MayHoldBits) / 64> FMayHold{};
  size_t FMask = 0;
  unsigned FShift = 0;
};

TWordTable::TWordTable() {
  std::vector<std::shared_ptr<const TLanguageProfile>> profiles;
  for (const std::string_view code : TLanguageProfile::BuiltInCodes()) {
    if (code == KanaLanguage) Kana = code;
    if (code == HanLanguage) Han = code;
    auto profile = TLanguageProfile::BuiltIn(code);
    if (profile->FrequentWords.Count() == 0 || Count == MaxLanguages) continue;
    Codes[Count++] = code;
    profiles.push_back(std::move(profile));
  }
  size_t words = 0;
  for (const auto& p : profiles) words += p->FrequentWords.Count();
  unsigned bits = 4;
  while ((size_t{1} << bits) < 2 * words) ++bits;
  FSlots.resize(size_t{1} << bits);
  FMask = (size_t{1} << bits) - 1;
  FShift = 64 - bits;

  for (size_t l = 0; l < profiles.size(); ++l) {
    const TWordSet& list = profiles[l]->FrequentWords;
    size_t latin = 0, cyrillic = 0;
    for (size_t rank = 1; rank <= list.Count(); ++rank) {
      const std::string_view word = list[rank - 1];
      for (size_t at = 0; at < word.size();) {
        const Unicode::TChar c = Unicode::DecodeAt(word.data(), at, word.size());
        latin += (c.Classes & Unicode::Latin) != 0;
        cyrillic += (c.Classes & Unicode::Cyrillic) != 0;
        at += std::max<size_t>(c.Length, 1);
      }
      if (word.size() > LongestWord) continue;
      uint64_t chunk = 0;
      std::memcpy(&chunk, word.data(), word.size());
      const double weight = std::round(
          Scale * std::log(static_cast<double>(list.Count() + 1) / static_cast<double>(rank)));
      const auto w = static_cast<uint64_t>(std::clamp(weight, 1.0, double{HeaviestWord}));
      size_t i = SlotOf(chunk);
      while (FSlots[i].Word != 0 && FSlots[i].Word != chunk) i = (i + 1) & FMask;
      FSlots[i].Word = chunk;
      const uint64_t hash = chunk * 0x9E3779B97F4A7C15u;
      FMayHold[hash >> (64 - MayHoldBits + 6)] |= uint64_t{1}
                                                  << ((hash >> (64 - MayHoldBits)) & 63);
      // A word twice in one list keeps the weight of its first place.
      if (((FSlots[i].Weights >> (8 * l)) & 0xFF) == 0) FSlots[i].Weights |= w << (8 * l);
    }
    Scripts[l] = cyrillic > latin ? Unicode::Cyrillic : Unicode::Latin;
    TGroup& group = cyrillic > latin ? CyrillicGroup : LatinGroup;
    group.Languages[group.Count++] = l;
  }
  for (size_t l = 0; l < Count; ++l)
    for (size_t other = 0; other < Count; ++other)
      if (other != l && Scripts[other] == Scripts[l]) {
        (other % 2 == 0 ? EvenFellows : OddFellows)[l] |=
            LaneHigh & (uint64_t{0xFFFF} << (16 * (other / 2)));
        FellowBytes[l] |= uint64_t{0x80} << (8 * other);
      }
}

const TWordTable& WordTable() {
  static const TWordTable table;
  return table;
}

// What has been read of a paragraph so far.
struct TTally {
  // The scores of the words read, by language. A prefix holds too few
  // words to fill a lane.
  uint64_t Even = 0, Odd = 0;
  // How far the likely language's score is ahead of each other's, plus
  // Bias: between zero and 0x8000 in any prefix, so that lanes never
  // borrow and their high bits are free for LikelyAhead.
  static constexpr uint64_t Bias = 0x4000;
  static_assert((PrefixBytes + LongestWord + 2) / 2 * HeaviestWord < Bias);
  uint64_t EvenLead = LaneOnes * Bias, OddLead = LaneOnes * Bias;
  unsigned Known = 0; // words found in some list
  unsigned Latin = 0, Cyrillic = 0, Han = 0, Kana = 0;

  void Add(uint64_t weights, size_t likely) {
    const uint64_t even = weights & LowBytes, odd = (weights >> 8) & LowBytes;
    Even += even;
    Odd += odd;
    const uint64_t ahead = LaneOnes * ((weights >> (8 * likely)) & 0xFF);
    EvenLead = EvenLead + ahead - even;
    OddLead = OddLead + ahead - odd;
    ++Known;
  }
  unsigned Score(size_t language) const {
    return static_cast<unsigned>(((language % 2 == 0 ? Even : Odd) >> (16 * (language / 2))) &
                                 0xFFFF);
  }
  // Whether the likely language is ahead of each of its script fellows by
  // lead: each lane's high bit, set before lead is taken away, survives.
  bool LikelyAhead(const TWordTable& table, size_t likely, unsigned lead) const {
    const uint64_t even = table.EvenFellows[likely], odd = table.OddFellows[likely];
    const uint64_t take = LaneOnes * (Bias + lead);
    return ((((EvenLead | LaneHigh) - take) & even) == even) &&
           ((((OddLead | LaneHigh) - take) & odd) == odd);
  }
  bool CjkMost() const { return CjkLetterWeight * (Han + Kana) > Latin + Cyrillic; }
  TClasses Script() const { return Cyrillic > Latin ? Unicode::Cyrillic : Unicode::Latin; }
};

// The language that Han and kana tell, with last at the end of the
// prefix, or empty.
[[gnu::noinline]] std::string_view TellCjk(const TTally t, const TWordTable& table,
                                           std::string_view likely, bool last) {
  if (t.Kana >= 2 || (last && t.Kana > 0)) return table.Kana;
  if (t.Kana == 0 &&
      (t.Han >= DecisiveHan || (t.Han >= LikelyHan && likely.data() == table.Han.data())))
    return table.Han;
  if (last && t.Han >= 2) return table.Han;
  return {};
}

// The language that the letters and words tell, with last at the end of
// the prefix, or empty: before the end only what the rest of the prefix
// is not likely to overturn.
[[gnu::noinline]] std::string_view TellByWords(const TTally t, const TWordTable& table,
                                               size_t likely, bool last) {
  const TClasses script = t.Script();
  if (likely < table.Count && table.Scripts[likely] == script && t.Known >= MinKnownLikely &&
      t.LikelyAhead(table, likely, LikelyLead))
    return table.Codes[likely];
  const TWordTable::TGroup& group =
      script == Unicode::Cyrillic ? table.CyrillicGroup : table.LatinGroup;
  if (group.Count == 1)
    return std::max(t.Cyrillic, t.Latin) >= (last ? EnoughLetters : DecisiveLetters)
               ? table.Codes[group.Languages[0]]
               : std::string_view();
  if (group.Count == 0 || t.Known < MinKnownWords) return {};
  size_t best = group.Languages[0];
  unsigned bestScore = t.Score(best), secondScore = 0;
  for (size_t i = 1; i < group.Count; ++i) {
    const unsigned s = t.Score(group.Languages[i]);
    if (s > bestScore) {
      secondScore = bestScore;
      bestScore = s;
      best = group.Languages[i];
    } else {
      secondScore = std::max(secondScore, s);
    }
  }
  if (bestScore >= secondScore + DecisiveLead || (last && bestScore > secondScore))
    return table.Codes[best];
  return {};
}

// Whether a character goes into a word of a list: a letter or a mark of
// any script but Han and kana, which are read a character at a time.
bool IsWordCharacter(TClasses classes) {
  return (classes & (Unicode::Letter | Unicode::Mark)) != 0 &&
         (classes & (Unicode::Han | Unicode::Kana)) == 0;
}

// The word of letters and marks that starts at text[at] in any script but
// Han and kana, read by ReadWideWord: where it ends, its chunk (0 when no
// list can hold it: too long, cut off at stop, or with a character
// without a code point), and its letters by script.
struct TWideWord {
  size_t End = 0;
  uint64_t Chunk = 0;
  unsigned Latin = 0, Cyrillic = 0;
};

[[gnu::noinline]] TWideWord ReadWideWord(const char* text, size_t at, size_t end, size_t stop,
                                         TTextMode mode) {
  TWideWord word;
  unsigned char bytes[LongestWord] = {};
  size_t size = 0;
  bool spoilt = false;
  while (at < stop) {
    const Unicode::TChar c = Unicode::DecodeAt(text, at, end, mode);
    if (!IsWordCharacter(c.Classes)) break;
    at += c.Length;
    word.Latin += (c.Classes & Unicode::Latin) != 0;
    word.Cyrillic += (c.Classes & Unicode::Cyrillic) != 0;
    if (spoilt || c.Code >= Unicode::Unknown) {
      spoilt = true;
      continue;
    }
    unsigned char encoded[4];
    const size_t n = PutUtf8(Fold(c.Code), encoded);
    spoilt = size + n > LongestWord;
    if (!spoilt) std::memcpy(bytes + size, encoded, n);
    size += n;
  }
  word.End = at;
  uint64_t chunk = 0;
  std::memcpy(&chunk, bytes, LongestWord);
  word.Chunk = spoilt || size == 0 || (at == stop && stop < end) ? 0 : chunk;
  return word;
}

} // namespace

std::string_view Guess(std::string_view text, TTextMode mode, std::string_view likely) {
  const TWordTable& table = WordTable();
  const size_t likelyIndex = likely.empty() ? MaxLanguages : table.IndexOf(&likely);
  const bool likelyByWords = likelyIndex < table.Count;
  // The lanes of the lead of a likely language that is told by no words
  // are never asked.
  const size_t leadIndex = likelyByWords ? likelyIndex : 0;
  const TClasses likelyScript = likelyByWords ? table.Scripts[likelyIndex] : TClasses{0};
  TTally t;
  const char* p = text.data();
  const size_t end = text.size();
  const size_t bound = std::min(end, PrefixBytes);
  // A word that reaches this far is too long for any list: the reading
  // stops there.
  const size_t stop = std::min(end, bound + LongestWord + 1);
  bool glue = false; // the character before is one a word glued to it follows
  size_t at = 0;
  while (at < bound) {
    const TKind kind = KindAt(p, at);
    if (kind == Other || kind == Glue) {
      glue = kind == Glue;
      ++at;
      continue;
    }
    const size_t from = at;
    uint64_t word = 0; // the word read, if a list may hold it
    if (kind == Letter) {
      // Most words are found whole among the next eight bytes.
      const uint64_t chunk = ChunkAt(p, from, end);
      at = from + LeadingLetters(chunk);
      if (at == from + 8)
        while (at < stop && KindAt(p, at) == Letter) ++at;
      if (at < end && KindAt(p, at) == Wide &&
          IsWordCharacter(Unicode::DecodeAt(p, at, end, mode).Classes)) {
        // The word goes on beyond ASCII: read it again, whole.
        const TWideWord wide = ReadWideWord(p, from, end, stop, mode);
        at = wide.End;
        word = wide.Chunk;
        t.Latin += wide.Latin;
        t.Cyrillic += wide.Cyrillic;
      } else {
        const size_t size = at - from;
        t.Latin += static_cast<unsigned>(size);
        // Every byte is a letter: a set 0x20 bit makes it small.
        if (size <= LongestWord) word = Prefix(chunk | 0x2020202020202020u, size);
      }
    } else {
      const Unicode::TChar ch = Unicode::DecodeAt(p, at, end, mode);
      if ((ch.Classes & (Unicode::Han | Unicode::Kana)) != 0) {
        at += ch.Length;
        glue = false;
        ++((ch.Classes & Unicode::Kana) != 0 ? t.Kana : t.Han);
        if ((t.Kana >= 2 || t.Han >= LikelyHan) && t.CjkMost()) {
          const std::string_view told = TellCjk(t, table, likely, false);
          if (!told.empty()) return told;
        }
        continue;
      }
      if (!IsWordCharacter(ch.Classes)) {
        at += std::max<uint32_t>(ch.Length, 1);
        glue = (ch.Classes & Unicode::Digit) != 0;
        continue;
      }
      const TWideWord wide = ReadWideWord(p, at, end, stop, mode);
      at = wide.End;
      word = wide.Chunk;
      t.Latin += wide.Latin;
      t.Cyrillic += wide.Cyrillic;
    }
    const bool glued = glue || GluedAfter(p, at, end);
    glue = false;
    if (word == 0 || glued) continue;
    const uint64_t weights = table.Find(word);
    if (weights == 0) continue;
    t.Add(weights, leadIndex);
    // The likely language, told as soon as the words lead to it.
    if (likelyByWords && t.Known >= MinKnownLikely && t.Script() == likelyScript && !t.CjkMost() &&
        t.LikelyAhead(table, likelyIndex, LikelyLead))
      return table.Codes[likelyIndex];
    // Another language, told once it leads by far. While the words read
    // weigh no more in any other language than in the likely one, none
    // has gained on it, and the asking is left out.
    if (t.Known >= MinKnownWords && !t.CjkMost() &&
        (!likelyByWords || t.Script() != likelyScript ||
         table.FavoursFellow(weights, likelyIndex))) {
      const std::string_view told = TellByWords(t, table, MaxLanguages, false);
      if (!told.empty()) return told;
    }
  }
  if (t.CjkMost()) return TellCjk(t, table, likely, true);
  // Too few words to tell one language of the script from another (the
  // likely one, told on fewer, was asked after each).
  if (t.Known < MinKnownWords &&
      (t.Script() == Unicode::Cyrillic ? table.CyrillicGroup : table.LatinGroup).Count != 1)
    return {};
  return TellByWords(t, table, likelyIndex, true);
}

} // namespace LanguageGuess
