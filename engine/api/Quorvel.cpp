#include "quorvel/quorvel.h"

#include "base/Errors.h"
#include "base/TextMode.h"
#include "files/FileLayer.h"
#include "files/LineFile.h"
#include "rules/AbbrevLearner.h"
#include "rules/AbbrevList.h"
#include "rules/BuiltInLists.h"
#include "run/BatchRun.h"
#include "run/RunPlan.h"
#include "run/RunSettings.h"
#include "run/unSentenceSegment.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace quorvel {
namespace {

// The facade's encodings and the engine's text modes, one for one.
constexpr std::pair<Encoding, TTextMode> Encodings[] = {
    {Encoding::Utf8, TTextMode::Utf8},
    {Encoding::Cp936, TTextMode::Cp936},
    {Encoding::SingleByte, TTextMode::SingleByte},
    {Encoding::Latin1, TTextMode::Latin1},
    {Encoding::Latin9, TTextMode::Latin9},
    {Encoding::Cp1252, TTextMode::Cp1252},
};

TTextMode ModeOf(Encoding encoding) {
  for (const auto& [given, mode] : Encodings)
    if (given == encoding) return mode;
  return TTextMode::Utf8;
}

// The facade's forms and the engine's, one for one.
constexpr std::pair<Format, TOutputFormat> Formats[] = {
    {Format::Seg, TOutputFormat::Seg},
    {Format::Plain, TOutputFormat::Plain},
    {Format::Jsonl, TOutputFormat::Jsonl},
};

TOutputFormat OutputFormatOf(Format format) {
  for (const auto& [given, form] : Formats)
    if (given == format) return form;
  return TOutputFormat::Seg;
}

TRuleSet RuleSetOf(Rules rules) {
  return rules == Rules::Extended ? TRuleSet::Extended : TRuleSet::Specified;
}

// The options' rules and language as a run's settings, settled by the
// rules every door keeps (ApplyLanguage): rules not given are the
// language's.
TRunSettings LanguageSettingsOf(const Options& options) {
  TRunSettings settings;
  const std::optional<std::string> code = ::ParseLanguage(options.language);
  if (!code)
    throw std::invalid_argument(
        ShownName(UnknownNameMessage("language", options.language, ::LanguageNames())));
  settings.Language = *code;
  settings.Rules = RuleSetOf(options.rules.value_or(Rules::Specified));
  if (const std::optional<Text> why = ApplyLanguage(settings, options.rules.has_value()))
    throw std::invalid_argument(*why);
  return settings;
}

std::vector<std::string> Strings(const std::vector<std::string_view>& names) {
  return {names.begin(), names.end()};
}

void CheckNames(const std::vector<std::string>& names) {
  for (const std::string& name : names) CheckFileName(name);
}

// The engine's own failures (a link or a file another user planted in a
// shared folder, a list that is a named pipe or too large) in their own
// words, each equivalent to the nearest errno.
class TErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "quorvel"; }
  std::string message(int code) const override { return SysErrorText(code); }
  std::error_condition default_error_condition(int code) const noexcept override {
    return std::generic_category().default_error_condition(NearestErrno(code));
  }
};

std::error_code ErrorCodeOf(int error) {
  static const TErrorCategory category;
  if (NearestErrno(error) == error) return {error, std::generic_category()};
  return {error, category};
}

// The options' list, with their extra entries added by the run layer, as
// every door adds them.
std::shared_ptr<const TAbbrevList> ListOf(const Options& options) {
  TLineList lines;
  for (const std::string& entry : options.abbreviations) lines.Add(entry);
  return WithExtraAbbreviations(std::make_shared<TAbbrevList>(std::move(lines)),
                                options.extra_abbreviations);
}

} // namespace

void CheckFileName(const std::string& name) {
  // The system would cut the name at its first NUL and open another file.
  if (HoldsNul(name))
    throw std::invalid_argument("the file name \"" + ShownName(name) +
                                "\" holds a NUL byte, which no file name can");
}

std::vector<std::string> ShippedAbbreviations() {
  return LinesOf(::ShippedAbbreviations).ToVector();
}

std::vector<AbbreviationCandidate> LearnAbbreviations(const std::vector<std::string>& texts,
                                                      const Options& options) {
  TAbbrevLearner learner(ModeOf(options.encoding));
  for (const std::string& text : texts) {
    learner.Add(text);
    learner.Add("\n\n"); // no word runs on into the next text
  }
  const std::shared_ptr<const TAbbrevList> known = ListOf(options);
  std::vector<AbbreviationCandidate> out;
  for (TAbbrevCandidate& found : learner.Candidates(known.get()))
    out.push_back({std::move(found.Entry), found.Count, found.Without, found.Score,
                   std::move(found.Example)});
  return out;
}

std::optional<Rules> ParseRules(std::string_view name) {
  const std::optional<TRuleSet> rules = ParseRuleSet(name);
  if (!rules) return std::nullopt;
  return *rules == TRuleSet::Extended ? Rules::Extended : Rules::Specified;
}

std::optional<Encoding> ParseEncoding(std::string_view name) {
  const std::optional<TTextMode> parsed = ParseTextMode(name);
  for (const auto& [encoding, mode] : Encodings)
    if (parsed == mode) return encoding;
  return std::nullopt;
}

std::optional<Format> ParseFormat(std::string_view name) {
  const std::optional<TOutputFormat> parsed = ParseOutputFormat(name);
  for (const auto& [format, form] : Formats)
    if (parsed == form) return format;
  return std::nullopt;
}

std::vector<std::string> FormatNames() {
  return Strings(OutputFormatNames());
}

std::string ResultsSuffix(Format format) {
  return std::string(::ResultsSuffix(OutputFormatOf(format)));
}

std::vector<std::string> RulesNames() {
  return Strings(RuleSetNames());
}

std::vector<std::string> EncodingNames() {
  return Strings(TextModeNames());
}

std::optional<std::string> ParseLanguage(std::string_view name) {
  return ::ParseLanguage(name);
}

std::vector<std::string> LanguageNames() {
  return Strings(::LanguageNames());
}

Rules RulesOf(const Options& options) {
  return LanguageSettingsOf(options).Rules == TRuleSet::Extended ? Rules::Extended
                                                                 : Rules::Specified;
}

// A segmenter keeps buffers from call to call and serves one call at a
// time: concurrent calls each take one from the pool, made on demand.
struct Segmenter::TState {
  Options Given;
  TRunSettings Settled;                             // the rules and the language that cut
  std::shared_ptr<const TAbbrevList> Abbreviations; // shared by the pool's segmenters
  std::mutex PoolMutex;
  std::vector<std::unique_ptr<TSentenceSegment>> Pool;

  std::unique_ptr<TSentenceSegment> Take() {
    {
      std::lock_guard lock(PoolMutex);
      if (!Pool.empty()) {
        auto segmenter = std::move(Pool.back());
        Pool.pop_back();
        return segmenter;
      }
    }
    auto segmenter = std::make_unique<TSentenceSegment>(Abbreviations, ModeOf(Given.encoding));
    segmenter->SetKeepPieces(false);
    segmenter->SetKeepSentences(false);
    segmenter->SetKeepSpans(true);
    segmenter->SetRuleSet(Settled.Rules);
    segmenter->SetLanguage(Settled.Language);
    segmenter->SetParagraphs(Given.paragraphs);
    return segmenter;
  }

  void Give(std::unique_ptr<TSentenceSegment> segmenter) {
    segmenter->ClearResults();
    std::lock_guard lock(PoolMutex);
    Pool.push_back(std::move(segmenter));
  }

  // One segmenter for one call, back to the pool however the call ends.
  struct TLease {
    TState& State;
    std::unique_ptr<TSentenceSegment> Segmenter = State.Take();
    ~TLease() { State.Give(std::move(Segmenter)); }
  };
};

Segmenter::Segmenter(Options options) : FState(std::make_unique<TState>()) {
  FState->Settled = LanguageSettingsOf(options);
  FState->Abbreviations = ListOf(options);
  FState->Given = std::move(options);
}

Segmenter::~Segmenter() = default;
Segmenter::Segmenter(Segmenter&&) noexcept = default;
Segmenter& Segmenter::operator=(Segmenter&&) noexcept = default;

Segmenter::TState& Segmenter::State() const {
  if (!FState) throw std::logic_error("quorvel::Segmenter: used after it was moved from");
  return *FState;
}

const Options& Segmenter::options() const {
  return State().Given;
}

std::vector<std::string> Segmenter::ReadAbbreviations(const std::string& path) {
  CheckFileName(path);
  try {
    return ReadLineFile(path).ToVector();
  } catch (const EFileError& e) {
    throw std::system_error(ErrorCodeOf(e.ErrorCode()), path);
  }
}

std::vector<Span> Segmenter::Spans(std::string_view text) const {
  const TState::TLease lease{State()};
  TSentenceSegment& segmenter = *lease.Segmenter;
  const size_t mark = ByteOrderMarkLength(text, segmenter.TextMode());
  if (!segmenter.SegmentBytes(text.substr(mark))) {
    // A file's first NUL ends its text; a string's NUL is a character like
    // any other control byte. Only a text that holds one (the engine said
    // so) is cut again, from a copy with each NUL as 01: the offsets stay
    // the text's.
    std::string withoutNul(text);
    std::replace(withoutNul.begin(), withoutNul.end(), '\0', '\x01');
    segmenter.ClearResults();
    segmenter.SegmentBytes(std::string_view(withoutNul).substr(mark));
  }
  std::vector<Span> spans;
  spans.reserve(segmenter.Spans().size());
  for (const TSentenceSegment::TSpan& span : segmenter.Spans())
    spans.push_back({mark + static_cast<size_t>(span.Start), mark + static_cast<size_t>(span.End)});
  return spans;
}

std::vector<std::string_view> Segmenter::Split(std::string_view text) const {
  std::vector<std::string_view> sentences;
  for (const Span& span : Spans(text))
    sentences.push_back(text.substr(span.begin, span.end - span.begin));
  return sentences;
}

namespace {

// The file options as a run's settings, refused as the command line
// refuses them, with the names they have here.
TRunSettings SettingsOf(const FileOptions& files) {
  CheckFileName(files.output);
  CheckFileName(files.outputDir);
  if (!files.output.empty() && !files.outputDir.empty())
    throw std::invalid_argument("outputDir excludes output");
  if (files.format != Format::Seg && (files.lineNumbers || files.tags))
    throw std::invalid_argument("lineNumbers and tags apply to format seg only");
  TRunSettings settings;
  settings.OneFile = !files.output.empty();
  settings.OneFileName = files.output;
  settings.OutputDir = files.outputDir;
  settings.Format = OutputFormatOf(files.format);
  settings.LineNumbers = files.lineNumbers;
  settings.Tags = files.tags;
  return settings;
}

} // namespace

std::vector<std::string> SegmentFiles(const std::vector<std::string>& paths, const Options& options,
                                      const FileOptions& files) {
  CheckNames(paths);
  TBatchOptions batch;
  static_cast<TRunSettings&>(batch) = SettingsOf(files);
  const TRunSettings settled = LanguageSettingsOf(options);
  if (!batch.OutputDir.empty())
    if (const int error = MakeFolders(batch.OutputDir))
      throw std::runtime_error(OutputFolderMessage(batch.OutputDir, error));
  batch.Inputs = paths;
  batch.Jobs = std::max(1u, files.jobs);
  batch.Rules = settled.Rules;
  batch.Language = settled.Language;
  batch.Paragraphs = options.paragraphs;
  batch.SaveReasons = true;
  // Read, not mapped: mapping would take SIGBUS over from the caller.
  batch.MapFiles = false;
  std::string messages;
  batch.Mode = ModeOf(options.encoding);
  batch.Abbreviations = ListOf(options);
  TBatchRun run(batch, [&messages](const std::string& message) {
    messages += messages.empty() ? message : "\n" + message;
  });
  if (!run.Run()) throw std::runtime_error(messages.empty() ? "segmenting failed" : messages);
  if (batch.OneFile) return {run.Plan().OneFile};
  std::vector<std::string> names;
  for (const TPlannedInput& input : run.Plan().Inputs) names.push_back(input.Results);
  return names;
}

ResultsPlan PlanResults(const std::vector<std::string>& paths, const FileOptions& files) {
  CheckNames(paths);
  const TRunPlan plan = PlanRun(paths, SettingsOf(files));
  ResultsPlan out;
  for (const TPlannedInput& input : plan.Inputs) {
    out.names.push_back(input.Results);
    out.refused.push_back(input.SetAside ? input.Why : std::string());
  }
  return out;
}

std::string JoinResults(const std::vector<std::string>& parts, const FileOptions& files,
                        const std::vector<std::string>& protect) {
  CheckNames(parts);
  CheckNames(protect);
  CheckFileName(files.output);
  TRunSettings settings = SettingsOf(files);
  settings.OneFile = true;
  // Named by the run's own plan, as SegmentFiles names its one file.
  const std::string name = PlanRun({}, settings).OneFile;
  std::vector<TFileId> protectedFiles;
  for (const std::vector<std::string>* paths : {&protect, &parts})
    for (const std::string& path : *paths)
      if (TFileId id; FileIdOf(path, id) == 0) protectedFiles.push_back(id);
  const auto saveFailure = [&name](int error) {
    return std::runtime_error(SaveResultsMessage(name, error));
  };
  TResultsFile file;
  if (name != "-")
    if (const int error = file.Open(name, protectedFiles)) throw saveFailure(error);
  size_t nextNumber = 1;
  for (const std::string& part : parts) {
    TByteBuffer content;
    try {
      content = ReadFileBytes(part);
    } catch (const EFileError& e) {
      throw std::runtime_error(e.what());
    }
    // A part is written as it is; only numbers on across parts need its
    // sentences one by one.
    TLineList sentences;
    std::string_view bytes = content.View();
    if (files.lineNumbers) {
      sentences = LinesOf(bytes);
      sentences.Decorate(true, false, nextNumber);
      nextNumber += sentences.Count();
      bytes = sentences.FileBytes();
    }
    if (const int error = name == "-" ? WriteAll(1, bytes) : file.Write(bytes))
      throw saveFailure(error);
  }
  if (name != "-")
    if (const int error = file.Commit()) throw saveFailure(error);
  return name;
}

std::string TemporaryName(const std::string& target, const std::string& tail) {
  CheckFileName(target);
  if (tail.size() > 32 || tail.find_first_of("-/") != std::string::npos || HoldsNul(tail))
    throw std::invalid_argument("the tail of a temporary name is at most 32 bytes, with no - or /");
  return MarkedTemporaryName(target, tail);
}

const char* Version() {
  return QUORVEL_VERSION;
}

} // namespace quorvel
