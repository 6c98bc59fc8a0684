/*
 * Connects the public segmenting calls to the engine. Text in memory goes through a Segmenter,
 * which borrows a TSentenceSegment from a mutex-guarded pool, runs it and shifts the resulting
 * spans to offsets in the caller's text; Split then cuts views from those spans. Files go through
 * SegmentFiles, which turns the options into one TBatchRun and derives the returned names
 * separately, after the run succeeds.
 */
#include "quorvel/quorvel.h"

#include "AbbrevList.h"
#include "BatchRun.h"
#include "Errors.h"
#include "LineFile.h"
#include "OutputNames.h"
#include "TextMode.h"
#include "unSentenceSegment.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace quorvel {
namespace {

TTextMode ModeOf(Encoding encoding) {
  switch (encoding) {
  case Encoding::Cp936:
    return TTextMode::Cp936;
  case Encoding::SingleByte:
    return TTextMode::SingleByte;
  case Encoding::Utf8:
    break;
  }
  // Also reached by a value outside the enumeration, which is thus treated as UTF-8.
  return TTextMode::Utf8;
}

TRuleSet RuleSetOf(Rules rules) {
  return rules == Rules::Extended ? TRuleSet::Extended : TRuleSet::Specified;
}

TAbbrevList ListOf(const std::vector<std::string>& entries) {
  TLineList lines;
  for (const std::string& entry : entries) lines.Add(entry);
  TAbbrevList list;
  list.Assign(std::move(lines));
  return list;
}

} // namespace

// A segmenter keeps buffers from call to call and serves one call at a
// time: concurrent calls each take one from the pool, made on demand.
struct Segmenter::TState {
  // Set once by the constructor and not changed afterwards, so a pooled segmenter, configured from
  // it when made, fits every later call.
  Options Given;
  TAbbrevList Abbreviations;
  std::mutex PoolMutex;
  // Never trimmed: it grows to the largest number of calls that overlapped, so three at once leave
  // three segmenters here.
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
    // Built after the lock is released, so a slow construction does not hold up other calls.
    auto segmenter = std::make_unique<TSentenceSegment>(Abbreviations, ModeOf(Given.encoding));
    segmenter->SetKeepPieces(false);
    segmenter->SetKeepSentences(false);
    segmenter->SetKeepSpans(true);
    segmenter->SetRuleSet(RuleSetOf(Given.rules));
    return segmenter;
  }

  void Give(std::unique_ptr<TSentenceSegment> segmenter) {
    // Cleared before the lock is taken, which keeps the locked section down to the push.
    segmenter->ClearResults();
    std::lock_guard lock(PoolMutex);
    Pool.push_back(std::move(segmenter));
  }

  // One segmenter for one call, back to the pool however the call ends.
  struct TLease {
    // Must stay declared before Segmenter, whose initializer calls State.Take(); members are
    // initialized in declaration order.
    TState& State;
    std::unique_ptr<TSentenceSegment> Segmenter = State.Take();
    ~TLease() { State.Give(std::move(Segmenter)); }
  };
};

Segmenter::Segmenter(Options options) : FState(std::make_unique<TState>()) {
  // The list is built before options is moved from; the other order would read a moved-from
  // vector.
  FState->Abbreviations = ListOf(options.abbreviations);
  FState->Given = std::move(options);
}

Segmenter::~Segmenter() = default;
Segmenter::Segmenter(Segmenter&&) noexcept = default;
Segmenter& Segmenter::operator=(Segmenter&&) noexcept = default;

const Options& Segmenter::options() const {
  return FState->Given;
}

std::vector<std::string> Segmenter::ReadAbbreviations(const std::string& path) {
  try {
    const TLineList lines = ReadLineFile(path);
    std::vector<std::string> entries;
    entries.reserve(lines.Count());
    for (size_t i = 0; i < lines.Count(); ++i) entries.emplace_back(lines[i]);
    return entries;
  } catch (const EFileError& e) {
    throw std::system_error(e.ErrorCode(), std::generic_category(), path);
  }
}

std::vector<Span> Segmenter::Spans(std::string_view text) const {
  const TState::TLease lease{*FState};
  TSentenceSegment& segmenter = *lease.Segmenter;
  const size_t mark = ByteOrderMarkLength(text, segmenter.TextMode());
  segmenter.SegmentBytes(text.substr(mark));
  std::vector<Span> spans;
  spans.reserve(segmenter.Spans().size());
  // The segmenter saw the text without its byte order mark, so mark is added back: with a mark of
  // 3 bytes, span 0 to 5 becomes 3 to 8.
  for (const TSentenceSegment::TSpan& span : segmenter.Spans())
    spans.push_back({mark + static_cast<size_t>(span.Start), mark + static_cast<size_t>(span.End)});
  return spans;
}

// The views point into the caller's text, which must outlive them.
std::vector<std::string_view> Segmenter::Split(std::string_view text) const {
  std::vector<std::string_view> sentences;
  for (const Span& span : Spans(text))
    sentences.push_back(text.substr(span.begin, span.end - span.begin));
  return sentences;
}

std::vector<std::string> SegmentFiles(const std::vector<std::string>& paths, const Options& options,
                                      const FileOptions& files) {
  TBatchOptions batch;
  batch.Inputs = paths;
  batch.OneFile = !files.output.empty();
  batch.OneFileName = files.output;
  batch.LineNumbers = files.lineNumbers;
  batch.Tags = files.tags;
  // A job count of 0 is raised to 1.
  batch.Jobs = std::max(1u, files.jobs);
  batch.Rules = RuleSetOf(options.rules);
  batch.SaveReasons = true;
  // Declared before run because the callback holds a reference to it.
  std::string messages;
  TBatchRun run(ListOf(options.abbreviations), ModeOf(options.encoding), batch,
                [&messages](const std::string& message) {
                  messages += messages.empty() ? message : "\n" + message;
                });
  if (!run.Run()) throw std::runtime_error(messages.empty() ? "segmenting failed" : messages);
  std::vector<std::string> names;
  if (batch.OneFile) {
    names.push_back(files.output == "-" ? "-" : OneFileResultsName(files.output));
  } else {
    // One name per path, in the order given, so results can be matched to inputs by index.
    for (const std::string& path : paths)
      names.push_back(path == "-" ? "-" : PerFileResultsName(path));
  }
  return names;
}

const char* Version() {
  return QUORVEL_VERSION;
}

} // namespace quorvel
