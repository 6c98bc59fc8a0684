// The extended rules on any content, in every text mode, with every vector
// width and with paragraphs or without: they only choose where to cut, so
// the sentences are the cleaned lines' bytes in order, none lost, none
// doubled, none empty, and each sentence's span lies inside the input,
// after the one before. On one line they look at a few times its bytes,
// however many sentences it holds.
#include "FuzzSupport.h"
#include "cleanup/CleanUp.h"
#include "files/LineFile.h"
#include "rules/ExtendedRules.h"
#include "run/unSentenceSegment.h"
#include "scan/ByteClasses.h"

#include <memory>
#include <string>

namespace {

std::shared_ptr<const TAbbrevList> Abbreviations() {
  static const auto list = [] {
    TLineList lines;
    for (const char* entry : {"Mr.", "e.g.", "U.K.", "co.", "x.", " Dr.", "v."}) lines.Add(entry);
    auto abbrevs = std::make_shared<TAbbrevList>();
    abbrevs->Assign(std::move(lines));
    return abbrevs;
  }();
  return list;
}

// The bytes of text other than blanks.
std::string Printed(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (!IsBlank(c)) out += c;
  return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static constexpr TTextMode Modes[] = {TTextMode::Cp936, TTextMode::SingleByte, TTextMode::Utf8,
                                        TTextMode::Latin1, TTextMode::Cp1252};
  static constexpr int Widths[] = {32, 16, 8};
  TFuzzInput input(data, size);
  const uint8_t flags = input.Byte();
  const TTextMode mode = Modes[(flags & 7) % 5];
  ByteClasses::SetWidth(Widths[(flags >> 5) % 3]);
  const bool paragraphs = (flags & 16) != 0;
  const std::string content(input.Rest());

  TSentenceSegment segmenter(Abbreviations(), mode);
  segmenter.SetRuleSet(TRuleSet::Extended);
  segmenter.SetKeepSpans(true);
  segmenter.SetParagraphs(paragraphs);
  segmenter.SegmentBytes(content);
  const std::vector<std::string> got = segmenter.SentenceList().ToVector();

  // What the lines hold once cleaned, up to the first NUL. (Joined into
  // paragraphs, lines are cleaned together, which the spans check below
  // covers.)
  std::string expected;
  CleanUp::TScratch scratch;
  const std::string read = content.substr(0, content.find('\0'));
  TLineCursor cursor(read);
  for (std::string_view line; !paragraphs && cursor.Next(line);)
    expected += Printed(CleanUp::CleanLine(line, mode, scratch));
  std::string printed;
  for (const std::string& sentence : got) {
    Expect(!sentence.empty() && !IsBlank(sentence.front()) && !IsBlank(sentence.back()),
           "an empty or untrimmed sentence «" + Escaped(sentence) + "» in «" + Escaped(content) +
               "»");
    printed += Printed(sentence);
  }
  if (!paragraphs)
    Expect(printed == expected, "sentences of «" + Escaped(content) + "» hold «" +
                                    Escaped(printed) + "», the cleaned lines «" +
                                    Escaped(expected) + "»");

  // One line: the cheap test of its bytes leaves out no cut. The rules on
  // the cleaned line, told to search it whatever its bytes, cut alike.
  // (A byte-order mark opening the input is no text of it.)
  if (!paragraphs && read.find_first_of("\r\n") == std::string::npos &&
      !(mode == TTextMode::Utf8 && read.starts_with("\xEF\xBB\xBF"))) {
    const std::string cleaned(CleanUp::CleanLine(read, mode, scratch));
    TOffsets marks, cuts;
    for (size_t i = 0; i < cleaned.size(); ++i)
      if (cleaned[i] == '.' || cleaned[i] == '!' || cleaned[i] == '?') {
        marks.Reserve(1);
        marks.AddReserved(i);
      }
    const TExtendedRules rules(Abbreviations());
    size_t looked = 0;
    rules.Cut(cleaned.data(), 0, cleaned.size(), marks, cuts, mode == TTextMode::Utf8, true,
              nullptr, &looked);
    // The time a line takes grows with its length, never with its length
    // times its sentences: the searches go over it a few times at most.
    Expect(looked <= 16 * cleaned.size() + 256,
           "the rules looked at " + std::to_string(looked) + " bytes for the " +
               std::to_string(cleaned.size()) + " of «" + Escaped(content) + "»");
    std::vector<std::string> searched;
    for (size_t k = 0, from = 0; k <= cuts.Count(); ++k) {
      const size_t to = k < cuts.Count() ? cuts[k] : cleaned.size();
      const std::string_view sentence =
          TrimBlanks(std::string_view(cleaned).substr(from, to - from));
      if (!sentence.empty()) searched.emplace_back(sentence);
      from = to;
    }
    Expect(searched == got, "the rules searching «" + Escaped(content) +
                                "» whatever its bytes cut otherwise than the segmenter");
  }

  const auto& spans = segmenter.Spans();
  Expect(spans.size() == got.size(), "a span for each sentence of «" + Escaped(content) + "»");
  uint64_t last = 0;
  for (const auto& span : spans) {
    Expect(span.Start < span.End && span.End <= content.size() && span.Start >= last,
           "spans of «" + Escaped(content) + "» in order and inside it");
    last = span.End;
  }
  return 0;
}
