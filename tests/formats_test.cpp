// Sentences as written: the spans the segmenter keeps, the paragraphs it
// joins, and the plain and jsonl forms.
#include "TestSupport.h"
#include "formats/JsonText.h"
#include "formats/SentenceFormats.h"
#include "run/unSentenceSegment.h"
#include "scan/Isa.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using Lines = std::vector<std::string>;

// A segmenter over a scratch folder that holds its one-line abbreviation list. Dir is declared
// before Segmenter, so it exists when the list is written and is destroyed after the segmenter
// that was built from a path inside it.
struct TSegmenter {
  TScratchDir Dir;
  std::unique_ptr<TSentenceSegment> Segmenter;

  explicit TSegmenter(TTextMode mode, TRuleSet rules = TRuleSet::Specified,
                      bool paragraphs = false) {
    // The list must be on disk before the segmenter is made from its path, and spans must be
    // switched on before any text is segmented, since Written reads them.
    WriteFile(Dir / "abbrev.ini", "Mr.\n");
    Segmenter = std::make_unique<TSentenceSegment>(Dir / "abbrev.ini", mode);
    Segmenter->SetKeepSpans(true);
    Segmenter->SetRuleSet(rules);
    Segmenter->SetParagraphs(paragraphs);
  }
  // The input bytes of each sentence.
  Lines Written(const std::string& content) {
    // Earlier results have to go first: the span offsets index this content, and the random test
    // calls Written 2000 times on one segmenter.
    Segmenter->ClearResults();
    Segmenter->SegmentBytes(content);
    Lines written;
    // A span is half-open, from Start up to but not including End, so its length is End - Start. A
    // Start beyond the content would make substr throw.
    for (const auto& span : Segmenter->Spans())
      written.push_back(content.substr(span.Start, span.End - span.Start));
    // Spans and sentences run in parallel, and callers pair them by index.
    EXPECT_EQ(written.size(), Segmenter->SentenceList().Count());
    return written;
  }
};

// Written holds the raw input bytes, not the cleaned sentence: "We=left." keeps its equals sign
// and "(was)  late." both its blanks, while the blanks around a sentence fall outside its span.
const struct {
  const char* Name;
  TTextMode Mode;
  std::string Content;
  Lines Written;
} SpanCases[] = {
    {"UntouchedLine",
     TTextMode::Utf8,
     "It rained. We stayed home.",
     {"It rained.", "We stayed home."}},
    {"SpacesAndBrackets",
     TTextMode::Utf8,
     "  It (was)  late.   We=left. ",
     {"It (was)  late.", "We=left."}},
    {"CurlyQuotesStay",
     TTextMode::Utf8,
     "The coach said \u201cRun.\u201d Then we ran.",
     {"The coach said \u201cRun.\u201d", "Then we ran."}},
    {"FullWidthStays",
     TTextMode::Utf8,
     "\uff2f\uff4b\uff01 Then more.",
     {"\uff2f\uff4b\uff01", "Then more."}},
    {"EmDashPairStays",
     TTextMode::Utf8,
     "Wait\u2014\u2014no! Yes.",
     {"Wait\u2014\u2014no!", "Yes."}},
    {"DoubleByteFullWidth",
     TTextMode::Cp936,
     "I had tea\xA3\xA1 Cake (big) came. One.",
     {"I had tea\xA3\xA1", "Cake (big) came.", "One."}},
    {"AcrossLineEnds",
     TTextMode::Utf8,
     "It is one. Two.\r\n\r\nThree.\n",
     {"It is one.", "Two.", "Three."}},
};

TEST(Spans, GiveEachSentenceAsWritten) {
  for (const auto& c : SpanCases) {
    TSegmenter s(c.Mode);
    EXPECT_EQ(s.Written(c.Content), c.Written) << c.Name;
  }
}

TEST(Spans, CountLinesFromOne) {
  TSegmenter s(TTextMode::Utf8);
  s.Written("It is one. Two.\r\n\r\nThree.\rFour.");
  std::vector<uint64_t> lines;
  for (const auto& span : s.Segmenter->Spans()) lines.push_back(span.Line);
  EXPECT_EQ(lines, (std::vector<uint64_t>{1, 1, 3, 4}));
  EXPECT_EQ(s.Segmenter->LinesRead(), 4u);
}

// Random lines of what the clean-up works on: every span lies in the
// input, in order, and holds the sentence's printing bytes, whatever the
// clean-up did around them; and the two ways of mapping back agree.
TEST(Spans, HoldTheSentencesPrintingBytes) {
  // With a fixed seed the same lines come up in each run, so a failure can be repeated. The
  // generator is shared by both rule sets, so the second continues the sequence instead of seeing
  // the same lines again.
  std::mt19937 random(7);
  // The pieces are whole UTF-8 characters, so the content is always valid UTF-8, and none holds a
  // line end, so each round is a single line.
  const std::vector<std::string> pieces = {"a",
                                           "b",
                                           ".",
                                           " ",
                                           "!",
                                           "?",
                                           "\"",
                                           "'",
                                           "(",
                                           ")",
                                           "[",
                                           "]",
                                           "<",
                                           ">",
                                           "=",
                                           "-",
                                           "  ",
                                           "\t",
                                           "A",
                                           "\uff08",
                                           "\uff21",
                                           "\u201c",
                                           "\u2014\u2014",
                                           "\uff0e",
                                           "\uff01"};
  for (TRuleSet rules : {TRuleSet::Specified, TRuleSet::Extended}) {
    TSegmenter s(TTextMode::Utf8, rules);
    for (int round = 0; round < 2000; ++round) {
      std::string content;
      const size_t length = random() % 40;
      for (size_t i = 0; i < length; ++i) content += pieces[random() % pieces.size()];
      const Lines written = s.Written(content);
      const Lines sentences = s.Segmenter->SentenceList().ToVector();
      // End of the span before: spans may touch but must not overlap or go backwards.
      uint64_t end = 0;
      for (size_t i = 0; i < written.size(); ++i) {
        const auto& span = s.Segmenter->Spans()[i];
        EXPECT_LE(end, span.Start) << content;
        EXPECT_LE(span.Start, span.End);
        EXPECT_LE(span.End, content.size());
        end = span.End;
        // The span's text cleaned up holds what the sentence holds.
        CleanUp::TScratch scratch;
        // Blanks are left out of the comparison because the clean-up may change them. Without the
        // cast, the bytes of a multi-byte character would be negative where char is signed, and
        // would be dropped as blanks.
        auto printing = [](std::string_view text) {
          std::string kept(text);
          std::erase_if(kept, [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
          return kept;
        };
        // An empty span is compared as empty text without a call to CleanLine, so its sentence
        // must hold no printing byte either.
        const std::string cleaned =
            written[i].empty()
                ? ""
                : std::string(CleanUp::CleanLine(written[i], TTextMode::Utf8, scratch));
        EXPECT_EQ(printing(cleaned), printing(sentences[i])) << "in «" << content << "»";
      }
      // The walk over the bytes and the walk's own notes agree.
      const std::string line(TComFunc::Trim(content));
      if (line.empty()) continue;
      CleanUp::TScratch scratch;
      // Set before CleanLine runs, because the notes are made during the clean-up and MapByOrigins
      // reads them from this same scratch.
      scratch.KeepOrigins = true;
      const std::string_view cleaned = CleanUp::CleanLine(line, TTextMode::Utf8, scratch);
      // Without notes there is nothing to compare MapBack with, so such a round ends here.
      if (!scratch.OriginsKept || cleaned.empty()) continue;
      std::vector<std::pair<size_t, size_t>> stretches;
      // Each printing byte is a stretch of its own, so a disagreement about a single byte shows.
      for (size_t a = 0; a < cleaned.size(); ++a)
        if (static_cast<unsigned char>(cleaned[a]) > 0x20) stretches.emplace_back(a, a);
      // Copied before either mapping runs, so that both start from the same positions in the
      // cleaned line.
      std::vector<std::pair<size_t, size_t>> walked = stretches;
      CleanUp::MapBack(line, cleaned, TTextMode::Utf8, walked);
      CleanUp::MapByOrigins(scratch, cleaned, stretches);
      EXPECT_EQ(stretches, walked) << "in «" << content << "»";
    }
  }
}

// A line end inside a paragraph becomes one space, CR LF too. A line of blanks and tabs separates
// paragraphs just as an empty one does.
const struct {
  const char* Name;
  std::string Content;
  Lines Sentences;
} ParagraphCases[] = {
    {"WrappedSentence",
     "It was a long\nday. We left\r\nearly.\n",
     {"It was a long day. ", "We left early."}},
    {"BlankLinesSeparate", "One\n\nTwo\n \t\nThree", {"One", "Two", "Three"}},
    {"HyphenAtLineEndStays", "A well-\nknown fact.", {"A well- known fact."}},
    {"NoBlankLineAtTheEnd", "Last line\nof it", {"Last line of it"}},
};

TEST(Paragraphs, JoinLinesUntilABlankLine) {
  for (const auto& c : ParagraphCases) {
    TSegmenter s(TTextMode::Utf8, TRuleSet::Specified, true);
    s.Written(c.Content);
    EXPECT_EQ(s.Segmenter->SentenceList().ToVector(), c.Sentences) << c.Name;
  }
  TSegmenter s(TTextMode::Utf8, TRuleSet::Specified, true);
  // The sentences get spaces, but the spans still show the line ends as they were in the input.
  EXPECT_EQ(s.Written("It was a long\nday. We left\r\nearly.\n\nNext."),
            (Lines{"It was a long\nday.", "We left\r\nearly.", "Next."}));
  std::vector<uint64_t> paragraphs;
  for (const auto& span : s.Segmenter->Spans()) paragraphs.push_back(span.Line);
  // When paragraphs are joined, Line counts paragraphs: "Next." is on the fifth line of the input
  // but in paragraph 2.
  EXPECT_EQ(paragraphs, (std::vector<uint64_t>{1, 1, 2}));
}

TEST(Formats, JsonTextIsValidForAnyBytes) {
  const struct {
    std::string Text, Json;
  } cases[] = {
      {"plain", "plain"},
      {"a \"q\" \\ b", "a \\\"q\\\" \\\\ b"},
      {"line\r\nend\ttab\x01", "line\\r\\nend\\ttab\\u0001"},
      {"caf\xC3\xA9 \xE2\x80\x9C", "caf\xC3\xA9 \xE2\x80\x9C"},
      {"gbk \xD6\xD0 cut \xE2\x80", "gbk \\u00d6\\u00d0 cut \\u00e2\\u0080"},
      {"surrogate \xED\xA0\x80", "surrogate \\u00ed\\u00a0\\u0080"},
  };
  // Padded on both sides, so that each odd byte falls at every place of a
  // 64-byte word of the marks, and across words.
  for (const auto& c : cases)
    for (size_t before = 0; before <= 130; before += before < 70 ? 1 : 29)
      for (size_t after : {0, 1, 5, 15, 16, 33}) {
        // The front padding takes the lengths 0 to 70 one by one, then 99 and 128.
        const std::string pad(before, 'x'), tail(after, 'y');
        std::string out;
        SentenceFormats::AppendJsonText(out, pad + c.Text + tail);
        EXPECT_EQ(out, pad + c.Json + tail) << c.Text << " after " << before;
        // The same text inside a longer block, where it is copied in whole
        // strides that reach beyond it, into odd bytes too, by each vector
        // width this processor has.
        const std::string block = "\"\xE2" + pad + c.Text + tail + std::string(70, '"');
        // WriteJsonText is given no size for its output, so the room is made beforehand, and for
        // the whole block rather than the piece.
        std::string wide(SentenceFormats::JsonTextRoom(block.size()), '\0');
        // Skips the quote and the lone lead byte in front. Had the writer taken in either of them,
        // or the 70 quotes behind, extra escapes would show in the output.
        const std::string_view piece =
            std::string_view(block).substr(2, pad.size() + c.Text.size() + tail.size());
        for (const Isa::TKernels* kernels : Isa::Supported()) {
          // The last argument is how many bytes can be read from the start of the piece: the block
          // less the two in front. For "plain" without padding that is 75 bytes for a piece of 5.
          const char* end =
              kernels->WriteJsonText(wide.data(), piece.data(), piece.size(), block.size() - 2);
          EXPECT_EQ(std::string_view(wide.data(), static_cast<size_t>(end - wide.data())),
                    pad + c.Json + tail)
              << c.Text << " inside a block, after " << before;
        }
      }
}

// CR and LF become a space each, so "a\r\nb" prints with two, unlike joined paragraphs, where the
// pair gives one.
TEST(Formats, PlainPrintsLineEndsAsSpaces) {
  std::string out;
  SentenceFormats::AppendPlain(out, "a\r\nb\nc");
  EXPECT_EQ(out, "a  b c\n");
}

} // namespace

namespace {

TEST(Formats, NumbersAreWrittenInDecimal) {
  for (uint64_t value :
       {uint64_t{0}, uint64_t{7}, uint64_t{10}, uint64_t{99}, uint64_t{100}, uint64_t{12345},
        uint64_t{1000000007}, uint64_t{UINT32_MAX}, uint64_t{UINT32_MAX} + 1, ~uint64_t{0}}) {
    // The largest 64-bit value has 20 digits, so 24 bytes are enough. The text is taken by length,
    // up to the returned end, and needs no closing zero.
    char out[24];
    const char* end = SentenceFormats::WriteNumber(out, value);
    EXPECT_EQ(std::string(out, static_cast<size_t>(end - out)), std::to_string(value));
  }
}

// The writer that keeps upper digits must not keep them too long: across
// ten thousands, going down, and far jumps.
TEST(Formats, AscendingNumbersAreWrittenInDecimal) {
  // One writer serves all the values, because the digits it carries from one call to the next are
  // what is tested.
  SentenceFormats::TNumberWriter numbers;
  // From 120034 to 120007 the upper part, 12, stays while the last four digits fall to 0007, whose
  // zeros must be written. The next value, 10, must show nothing of that 12.
  for (uint64_t value : {uint64_t{5}, uint64_t{9999}, uint64_t{10000}, uint64_t{10001},
                         uint64_t{19999}, uint64_t{20000}, uint64_t{120034}, uint64_t{120007},
                         uint64_t{10}, uint64_t{4294967296}, ~uint64_t{0}, uint64_t{70000}}) {
    char out[24];
    const char* end = numbers.Write(out, value);
    EXPECT_EQ(std::string(out, static_cast<size_t>(end - out)), std::to_string(value));
  }
}

} // namespace
