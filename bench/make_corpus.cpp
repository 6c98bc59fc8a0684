// Writes a generated English corpus from a fixed seed, the same bytes on
// every machine: paragraphs of sentences, one per line, with abbreviations,
// quotations, brackets, triple hyphens and numbers. Per 10 kB it holds about
// 120 periods, 15 abbreviations, 10 brackets and 2 triple hyphens: the
// density of book prose (Project Gutenberg: 90, 2.3, 4.4 and 1.1), with the
// features the splitter has to weigh made several times more frequent.
//   make_corpus mixed OUT MB   some lines in code page 936, with full-width
//                              punctuation, letters and digits
//   make_corpus ascii OUT MB   pure ASCII
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each draw moves the one State on, so the sequence of calls is part of the output: a draw added,
// dropped or moved changes the bytes that follow.
struct TRandom { // splitmix64: fixed output for a fixed seed
  uint64_t State;
  uint64_t Next() {
    // Unsigned arithmetic wraps modulo 2^64, which the mixing relies on.
    uint64_t z = (State += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1; n must not be 0. The bias of the modulo is negligible for the small ranges
  // used here.
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
  bool Chance(unsigned percent) { return Below(100) < percent; }
};

// Words are picked by index with equal chance, so a word listed twice, such as "must", comes up
// twice as often, and any change to the list changes the corpus.
const std::vector<std::string> Words = {
    "the",        "of",       "and",     "to",        "in",      "a",         "that",
    "he",         "was",      "it",      "his",       "is",      "with",      "as",
    "had",        "for",      "you",     "on",        "be",      "at",        "by",
    "not",        "which",    "have",    "this",      "from",    "but",       "they",
    "her",        "she",      "all",     "were",      "there",   "one",       "would",
    "their",      "we",       "him",     "been",      "so",      "when",      "who",
    "will",       "more",     "no",      "if",        "out",     "what",      "up",
    "said",       "into",     "could",   "than",      "time",    "some",      "very",
    "upon",       "about",    "may",     "its",       "only",    "other",     "great",
    "little",     "over",     "such",    "old",       "before",  "man",       "should",
    "first",      "must",     "these",   "must",      "well",    "made",      "where",
    "much",       "down",     "after",   "good",      "through", "never",     "how",
    "long",       "even",     "people",  "house",     "water",   "morning",   "evening",
    "country",    "letter",   "garden",  "river",     "station", "question",  "answer",
    "window",     "journey",  "village", "doctor",    "captain", "children",  "government",
    "company",    "evidence", "history", "number",    "figure",  "volume",    "chapter",
    "section",    "report",   "market",  "result",    "thought", "himself",   "herself",
    "again",      "always",   "perhaps", "certainly", "however", "therefore", "nothing",
    "everything", "quite",    "don't",   "it's",      "I'm",     "o'clock",   "can't",
    "won't",      "that's"};
const std::vector<std::string> Names = {"Smith", "Brown",  "Johnson", "Holmes", "Watson", "Clarke",
                                        "Lee",   "Wilson", "Taylor",  "Evans",  "London", "Paris"};
// These end in a period that closes no sentence and are followed by a capitalised name, so the
// next letter's case alone cannot tell a splitter that there is no boundary.
const std::vector<std::string> Titles = {"Mr.", "Mrs.", "Dr.", "Prof.", "Capt.", "St.", "Gen."};
const std::vector<std::string> Inline = {"e.g.", "i.e.", "etc.", "vs.", "cf.", "approx."};

// Changes only a first byte from a to z: "e.g." becomes "E.g.", while "[12]", "1995" and names
// stay as they are.
std::string Capitalised(std::string word) {
  if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 32);
  return word;
}

std::string Sentence(TRandom& r) {
  std::string s;
  const size_t length = 4 + r.Below(20);
  for (size_t i = 0; i < length; ++i) {
    std::string word;
    // The limits below are cumulative, so a kind's share is the gap to the limit before it: 5 and
    // 6 give an inline abbreviation, 2 in 1000, and 47 to 999 a plain word. A new kind has to take
    // its share from a neighbour.
    const size_t kind = r.Below(1000); // per mille of words
    if (kind < 5)
      word = Titles[r.Below(Titles.size())] + " " + Names[r.Below(Names.size())];
    else if (kind < 7)
      word = Inline[r.Below(Inline.size())];
    else if (kind < 30)
      word = Names[r.Below(Names.size())];
    else if (kind < 40)
      word = std::to_string(r.Below(2000));
    else if (kind < 42)
      word = std::string("(see p. ").append(std::to_string(1 + r.Below(300))).append(")");
    else if (kind < 44)
      word = std::string("[").append(std::to_string(1 + r.Below(40))).append("]");
    else if (kind < 45)
      word = "---";
    else if (kind < 46)
      word = "U.S.A.";
    else if (kind < 47)
      word = std::string("No. ").append(std::to_string(1 + r.Below(99)));
    else
      word = Words[r.Below(Words.size())];
    if (i == 0) word = Capitalised(word);
    if (!s.empty()) s += ' ';
    s += word;
    // The last word gets no comma, as the end mark follows it directly; the test comes first, so
    // no draw is spent there either.
    if (i + 1 < length && r.Chance(8)) s += ',';
  }
  const size_t end = r.Below(100);
  s += end < 80 ? "." : end < 90 ? "?" : "!";
  if (r.Chance(10)) {
    // The two quotes are drawn separately, so about half of the quoted sentences open with one
    // kind and close with the other.
    const char open = r.Chance(50) ? '"' : '\'', close = r.Chance(50) ? '"' : '\'';
    s.insert(s.begin(), open);
    s += close;
  }
  return s;
}

// A line of code page 936: GB2312 characters with full-width punctuation,
// letters, digits, quotation marks and em dash pairs.
std::string Cp936Line(TRandom& r) {
  static const char* const Marks[] = {
      "\xA3\xAC", "\xA1\xA3", "\xA3\xBF",         "\xA3\xA1", "\xA1\xA2", "\xA3\xBA", "\xA3\xBB",
      "\xA1\xB0", "\xA1\xB1", "\xA1\xAA\xA1\xAA", "\xA3\xA8", "\xA3\xA9", "\xA1\xBE", "\xA1\xBF"};
  std::string s;
  const size_t length = 20 + r.Below(80);
  for (size_t i = 0; i < length; ++i) {
    // Out of 100: 10 marks, 6 full-width letters or digits, 4 ASCII words between spaces, and 80
    // two-byte characters.
    const size_t kind = r.Below(100);
    if (kind < 10) {
      s += Marks[r.Below(sizeof Marks / sizeof *Marks)];
    } else if (kind < 16) {
      s += '\xA3';
      // The second byte is the ASCII code plus 0x80: 0xC1 to 0xDA for A to Z, 0xB0 to 0xB9 for 0
      // to 9.
      s += static_cast<char>(r.Chance(50) ? 0xC1 + r.Below(26) : 0xB0 + r.Below(10));
    } else if (kind < 20) {
      s += ' ';
      s += Words[r.Below(Words.size())];
      s += ' ';
    } else {
      // Lead bytes run from 0xB0 to 0xD6 and second bytes from 0xA1 to 0xFD, a range where GB2312
      // assigns every pair. Both have the high bit set, so neither can be taken for ASCII.
      s += static_cast<char>(0xB0 + r.Below(0xD7 - 0xB0));
      s += static_cast<char>(0xA1 + r.Below(0xFE - 0xA1));
    }
  }
  return s + "\xA1\xA3";
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "mixed") != 0 && std::strcmp(argv[1], "ascii") != 0)) {
    std::fprintf(stderr, "usage: make_corpus mixed|ascii OUT MB\n");
    return 2;
  }
  const bool mixed = std::strcmp(argv[1], "mixed") == 0;
  // A megabyte is 2^20 bytes here; an argument that is no number reads as 0 and leaves an empty
  // file.
  const size_t target = std::strtoull(argv[3], nullptr, 10) << 20;
  FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  // Each kind has its own seed, so the ASCII corpus is not the mixed one with lines taken out.
  TRandom r{mixed ? 936u : 20u};
  size_t written = 0;
  std::string line;
  while (written < target) {
    line.clear();
    // In ascii mode the test stops at mixed and makes no draw.
    if (mixed && r.Chance(4)) {
      line = Cp936Line(r);
    } else {
      const size_t sentences = 1 + r.Below(10);
      for (size_t i = 0; i < sentences; ++i) {
        if (i > 0) line += ' ';
        line += Sentence(r);
      }
    }
    line += '\n';
    // Cuts the last line so that the file has exactly the target size: with 76 bytes to go, a line
    // of 200 keeps its first 76 and loses its line end.
    if (written + line.size() > target) line.resize(target - written);
    std::fwrite(line.data(), 1, line.size(), out);
    written += line.size();
  }
  // Closing flushes what is still buffered, so a failure at that point shows in the exit status.
  return std::fclose(out) == 0 ? 0 : 1;
}
