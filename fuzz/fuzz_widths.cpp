// The byte scan at every vector width the processor has, the plain-byte
// path among them, against itself: the width only changes how fast the
// bytes are sorted into classes (scan/Isa.h), so the segmenter must give
// the same sentences, and the same spans, at each. Both rule sets, with
// paragraphs and without, and the text at other places: behind a blank
// line that moves it by 1 to 31 bytes, which must change nothing, and
// further along a longer line, where each width must still agree with the
// plain bytes.
//
// Input: a flags byte (bits 0-2 the text mode, bit 3 spans kept, bits 4-7
// the language: English, the other profiles' in turn, then auto), a byte
// for the shift, then the text.
#include "FuzzSupport.h"
#include "run/RunSettings.h"
#include "run/unSentenceSegment.h"
#include "scan/ByteClasses.h"
#include "scan/Isa.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::shared_ptr<const TAbbrevList> Abbreviations() {
  static const auto list = [] {
    TLineList lines;
    for (const char* entry : {"Mr.", "Dr.", "e.g.", "etc.", "approx.", "St.", " vs."})
      lines.Add(entry);
    return std::make_shared<const TAbbrevList>(std::move(lines));
  }();
  return list;
}

struct TResult {
  std::vector<std::string> Sentences;
  std::vector<TSentenceSegment::TSpan> Spans;
};

bool SameSpans(const TResult& a, const TResult& b) {
  if (a.Spans.size() != b.Spans.size()) return false;
  for (size_t i = 0; i < a.Spans.size(); ++i)
    if (a.Spans[i].Start != b.Spans[i].Start || a.Spans[i].End != b.Spans[i].End ||
        a.Spans[i].Line != b.Spans[i].Line)
      return false;
  return true;
}

struct TWay {
  TRuleSet Rules;
  bool Paragraphs;
  TTextMode Mode;
  bool KeepSpans;
  std::string_view Language;
};

TResult Segment(std::string_view text, const TWay& way) {
  TSentenceSegment segmenter(Abbreviations(), way.Mode);
  segmenter.SetRuleSet(way.Rules);
  segmenter.SetLanguage(way.Language);
  segmenter.SetParagraphs(way.Paragraphs);
  segmenter.SetKeepPieces(false);
  segmenter.SetKeepSpans(way.KeepSpans);
  segmenter.SegmentBytes(text);
  return {segmenter.SentenceList().ToVector(), segmenter.Spans()};
}

std::string Described(const TWay& way, std::string_view where, std::string_view text) {
  return std::string(way.Rules == TRuleSet::Extended ? "extended" : "specified") + " rules, " +
         std::string(way.Language) + (way.Paragraphs ? ", paragraphs" : "") +
         (way.KeepSpans ? ", spans" : "") + ", " + std::string(where) + ": «" + Escaped(text) + "»";
}

// Words to put the text further along a line: ordinary lower-case prose,
// so that the text's own first bytes decide what happens where it starts.
std::string Lead(size_t length) {
  static constexpr std::string_view Words = "so we kept on talking for a while and then ";
  std::string lead;
  while (lead.size() < length) lead += Words;
  lead.resize(length);
  return lead;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static constexpr TTextMode Modes[] = {TTextMode::Utf8, TTextMode::Cp936, TTextMode::SingleByte,
                                        TTextMode::Latin1, TTextMode::Cp1252};
  TFuzzInput input(data, size);
  const uint8_t flags = input.Byte();
  const size_t shift = 1 + input.Byte() % 31;
  std::string_view text = input.Rest();
  // A byte-order mark counts only at the very start of the input: behind
  // a prefix it would be text.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

  // Behind a blank line the text is the same text, shift bytes on.
  const std::string shifted = std::string(shift - 1, ' ') + "\n" + std::string(text);
  const std::string inLine = Lead(shift) + std::string(text) + " " + Lead(shift + 40);

  // Plain bytes last: every wider row is held against it.
  const std::vector<const Isa::TKernels*> rows = Isa::Supported();
  const int widest = ByteClasses::Width();
  for (const TRuleSet rules : {TRuleSet::Specified, TRuleSet::Extended})
    for (const bool paragraphs : {false, true}) {
      static const std::vector<std::string_view> languages = LanguageNames();
      const TWay way{rules, paragraphs, Modes[(flags & 7) % 5], (flags & 8) != 0,
                     languages[(flags >> 4) % languages.size()]};
      ByteClasses::SetWidth(8);
      const TResult plain = Segment(text, way);
      const TResult plainInLine = Segment(inLine, way);
      for (const Isa::TKernels* row : rows) {
        Expect(ByteClasses::SetWidth(row->Width) == row->Width,
               std::string("the ") + row->Name + " row could not be chosen");
        const std::string width = std::string(row->Name) + " (" + std::to_string(row->Width) +
                                  " bytes) against plain bytes, ";
        const TResult here = Segment(text, way);
        Expect(here.Sentences == plain.Sentences && SameSpans(here, plain),
               width + Described(way, "the text alone", text));
        const TResult moved = Segment(shifted, way);
        Expect(moved.Sentences == plain.Sentences,
               width + Described(way, "moved by " + std::to_string(shift), shifted));
        const TResult along = Segment(inLine, way);
        Expect(along.Sentences == plainInLine.Sentences && SameSpans(along, plainInLine),
               width + Described(way, "along a line", inLine));
      }
    }
  ByteClasses::SetWidth(widest);
  return 0;
}
