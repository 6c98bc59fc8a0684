// The hand-written clean-up and the two passes against the pattern engine
// running the real patterns, on any line, in every text mode and with both
// vector widths.
#include "FuzzSupport.h"
#include "ReferenceSegmenter.h"
#include "SegmentationChecks.h"
#include "cleanup/CleanUp.h"
#include "files/LineFile.h"
#include "run/unSentenceSegment.h"
#include "scan/ByteClasses.h"

#include <memory>
#include <string>

namespace {

// Built once, on the first call, and shared by the segmenters and the reference, so both sides
// look words up in the same list. The entries include an empty one, one with a leading space and
// one that starts with a control byte.
const TAbbrevList& Abbreviations() {
  static const TAbbrevList list = [] {
    TLineList lines;
    for (const char* entry : {"Mr.", "e.g.", "U.S.", "x.", "\x0BM.", "", " Dr."}) lines.Add(entry);
    TAbbrevList abbrevs;
    abbrevs.Assign(std::move(lines));
    return abbrevs;
  }();
  return list;
}

// The marks around each sentence keep empty ones and edge spaces visible: "a" and "" print as «a»
// «».
std::string Joined(const Reference::Lines& lines) {
  std::string out;
  for (const auto& line : lines) out += "«" + Escaped(line) + "» ";
  return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // These live on from one input to the next, which is why ClearResults comes before each
  // SegmentBytes below: got must hold this input's sentences only.
  static TSentenceSegment segmenters[] = {{Abbreviations(), TTextMode::Cp936},
                                          {Abbreviations(), TTextMode::SingleByte},
                                          {Abbreviations(), TTextMode::Utf8}};
  TFuzzInput input(data, size);
  const uint8_t flags = input.Byte();
  // One byte makes all three choices. For 22, 22 % 3 = 1 picks SingleByte, (22 >> 2) % 3 = 2 picks
  // width 8, and bit 16 is set, so the content is taken whole.
  TSentenceSegment& segmenter = segmenters[flags % 3];
  const TTextMode mode = segmenter.TextMode();
  static constexpr int Widths[] = {32, 16, 8};
  ByteClasses::SetWidth(Widths[(flags >> 2) % 3]);
  // Whole content with its line ends and NULs now and then, to walk the
  // scan's line ends; else one line, for the clean-up's oracle.
  const bool whole = (flags & 16) != 0;

  std::string line(input.Rest());
  if (whole) {
    segmenter.ClearResults();
    segmenter.SegmentBytes(line);
    Reference::Lines expected;
    TLineCursor cursor(line);
    // The reference takes one line at a time, so its sentences are appended in reading order to
    // form the one flat list that the segmenter gives for the whole content.
    for (std::string_view read; cursor.Next(read);)
      for (auto& sentence : Reference::Sentences(std::string(read), mode, Abbreviations()))
        expected.push_back(std::move(sentence));
    const Reference::Lines got = segmenter.SentenceList().ToVector();
    Expect(got == expected, "sentences of the content «" + Escaped(line) + "» in mode " +
                                std::string(TextModeName(mode)) + ": " + Joined(got) +
                                "against the engine's " + Joined(expected));
    return 0;
  }
  // A read line never holds a line end or 00.
  for (char& c : line)
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';

  CleanUp::TScratch scratch;
  const std::string cleaned(CleanUp::CleanLine(line, mode, scratch));
  const std::string expectedClean = Reference::Clean(line, mode);
  // Compared before any splitting, so that a clean-up difference is reported as one and not as
  // differing sentences.
  Expect(cleaned == expectedClean, "clean-up of «" + Escaped(line) + "» gives «" +
                                       Escaped(cleaned) + "», the engine «" +
                                       Escaped(expectedClean) + "»");

  segmenter.ClearResults();
  segmenter.SegmentBytes(line);
  const Reference::Lines got = segmenter.SentenceList().ToVector();
  const Reference::Lines expected = Reference::Sentences(line, mode, Abbreviations());
  const std::string trimmed(TComFunc::Trim(cleaned));
  // A line of spaces cleans to nothing and has no pieces to check; the last comparison still
  // demands that got is empty.
  if (!trimmed.empty()) {
    const std::string problem = CheckSegmentation(segmenter, trimmed, Abbreviations());
    Expect(problem.empty(), problem);
  }
  Expect(got == expected, "sentences of «" + Escaped(line) + "» in mode " +
                              std::string(TextModeName(mode)) + ": " + Joined(got) +
                              "against the engine's " + Joined(expected));
  return 0;
}
