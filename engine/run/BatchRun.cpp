#include "run/BatchRun.h"

#include "base/Errors.h"
#include "base/TextMode.h"
#include "files/ExitSignals.h"
#include "files/InputFile.h"
#include "run/RunPlan.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// What the user is told when an input cannot be read to its end.
Text ReadFailure(const Text& path, int error) {
  return path == "-" ? "Cannot read standard input. " + SysErrorText(error)
                     : EFOpenError(path, error).what();
}

struct TInput {
  std::string Path;
  TInputFile File;
  bool Opened = false;
  bool SetAside = false; // told why up front, never read
  bool FirstSent = false;
  off_t Next = 0; // a regular file: where the range still to hand out begins
  // Written by the writer only.
  uint64_t LinesDone = 0; // lines (paragraphs) of the blocks written so far
  bool Ended = false;     // a NUL ended the content: later blocks are dropped
  bool Failed = false;    // a read failed: nothing more of it is written
};

// What a job is. Every input gives its blocks or ranges in order, then one
// end; an input that cannot be read at all gives one job that says so.
enum class TJobKind {
  PipeBlock, // whole lines read in turn from a pipe or a device, in the job's Block
  FileRange, // a range of a regular file, which the job reads itself
  InputEnd,  // the input is done: its results are finished, or dropped if it failed
  NotRead,   // the input could not be opened, or was set aside; nothing is written
};

// What one job carries, made afresh each time a job is handed out, so that
// nothing of an earlier job's input can carry over.
struct TJobWork {
  TJobKind Kind = TJobKind::NotRead;
  size_t Seq = 0;
  size_t Input = 0;
  bool First = false; // the input's first job: its results begin here
  int ReadError = 0;  // reading it failed (or the file got shorter)
  unsigned long long Bytes = 0;
  std::string_view Lines; // the whole lines to segment
  // FileRange: the input, and the nominal range (TInputFile::ReadRange).
  const TInputFile* File = nullptr;
  off_t From = 0, To = 0;
  bool EndsContent = false; // a NUL ends the content in these lines
  uint64_t NulAt = 0;       // where, in the input's content
  uint64_t Origin = 0;      // where Lines begin in the input's content
  uint64_t LineCount = 0;   // the lines (paragraphs) Lines hold
};

// A worker's job: its work, and what it keeps from job to job.
struct TJob {
  TJobWork Work;
  TByteBuffer Block;
  std::unique_ptr<TSentenceSegment> Segmenter;
  // The plain or jsonl form of the sentences, and where in it the line
  // numbers go (counted from the block's first line) when they are left to
  // the writer, which knows how many lines came before.
  TByteBuffer Out;
  std::vector<std::pair<size_t, uint64_t>> LineSlots;
};

// The job's sentences in the plain or jsonl form, from the input's own
// bytes. The jsonl line numbers are written here when the lines before the
// block are known (linesBefore), or else left to the writer at LineSlots.
void Render(TJob& job, const std::string& path, TOutputFormat format, bool paragraphs,
            std::optional<uint64_t> linesBefore) {
  const std::vector<TSentenceSegment::TSpan>& spans = job.Segmenter->Spans();
  const std::string_view lines = job.Work.Lines;
  job.Out.Clear();
  job.LineSlots.clear();
  const std::string head = format == TOutputFormat::Jsonl ? SentenceFormats::JsonlHead(path) : "";
  char shortHead[64] = {};
  std::memcpy(shortHead, head.data(), std::min(head.size(), sizeof shortHead));
  // Sentences of one line share its number: it is written once.
  char number[20];
  size_t numberSize = 0;
  uint64_t numberLine = 0;
  SentenceFormats::TNumberWriter offsets, lineNumbers;
  const SentenceFormats::TJsonTextWriter writeText = SentenceFormats::JsonTextWriter();
  for (size_t i = 0; i < spans.size(); ++i) {
    const TSentenceSegment::TSpan& span = spans[i];
    const std::string_view text = lines.substr(span.Start, span.End - span.Start);
    if (format == TOutputFormat::Plain) {
      // Only a sentence of a paragraph holds line ends.
      char* out = job.Out.Room(SentenceFormats::PlainRoom(text.size()) + 1);
      out = SentenceFormats::WritePlain(out, text, paragraphs);
      if (paragraphs && (i + 1 == spans.size() || spans[i + 1].Line != span.Line)) *out++ = '\n';
      job.Out.SetSizeReserved(static_cast<size_t>(out - job.Out.Data()));
    } else {
      char* out = job.Out.Room(std::max(head.size(), sizeof shortHead) + sizeof number +
                               SentenceFormats::JsonlTailRoom(text.size()));
      // The head of a short file name is copied as 64 bytes, which takes
      // no call.
      if (head.size() <= sizeof shortHead)
        std::memcpy(out, shortHead, sizeof shortHead);
      else
        std::memcpy(out, head.data(), head.size());
      out += head.size();
      if (!linesBefore) {
        job.LineSlots.emplace_back(static_cast<size_t>(out - job.Out.Data()), span.Line);
      } else {
        if (numberSize == 0 || span.Line != numberLine) {
          numberLine = span.Line;
          numberSize =
              static_cast<size_t>(lineNumbers.Write(number, *linesBefore + span.Line) - number);
        }
        std::memcpy(out, number, sizeof number); // the room is there, and it takes no call
        out += numberSize;
      }
      out = SentenceFormats::WriteJsonlTail(out, offsets, job.Work.Origin + span.Start,
                                            job.Work.Origin + span.End, text,
                                            lines.size() - span.Start, writeText);
      job.Out.SetSizeReserved(static_cast<size_t>(out - job.Out.Data()));
    }
  }
}

// Where results go: a results file through the results writer, or
// standard output.
struct TOutput {
  std::string Name; // as the user sees it
  bool ToStandardOutput = false;
  TResultsFile File;
  bool Open = false;
  bool Failed = false;
  size_t NextNumber = 1;
  off_t Written = 0;
  // Where the input being written began, to take a failed input back out.
  off_t InputStart = 0;
  size_t InputStartNumber = 1;
};

} // namespace

struct TBatchRun::TState {
  TBatchOptions Options;
  TMessageSink Complain;
  TProgressSink Progress;
  TRunPlan Plan;

  std::mutex MessageMutex;

  // Reading: one reader at a time, in input order.
  std::mutex ReadMutex;
  std::vector<TInput> Inputs;
  size_t CurrentInput = 0;
  size_t NextSeq = 0;

  // Jobs not in use.
  std::mutex PoolMutex;
  std::condition_variable PoolChanged;
  std::vector<std::unique_ptr<TJob>> AllJobs;
  std::vector<TJob*> FreeJobs;

  // Writing: whoever hands in the next job in order writes it, and any
  // that follow it and are ready.
  std::mutex WriteMutex;
  std::map<size_t, TJob*> Ready;
  size_t NextToWrite = 0;
  bool Writing = false;

  // Touched only by the one writing.
  TTextMode Mode = TTextMode::Utf8;
  TOutput Output;
  TByteBuffer Composed;
  TBatchProgress Counts;
  size_t InputsRead = 0; // read to their end without a failure
  bool Failed = false;

  std::atomic<bool> Aborted{false};
  std::atomic<bool> AnyFailure{false};

  // The save message, with the system's reason when the options ask.
  std::string SaveMessage(const Text& name, int error) const {
    return Options.SaveReasons ? SaveResultsMessage(name, error) : SaveResultsMessage(name);
  }

  // A message about a failure.
  void Say(const std::string& message) {
    AnyFailure = true;
    Tell(message);
  }
  // A message the user should read, which is no failure.
  void Tell(const std::string& message) {
    if (!Complain) return;
    std::lock_guard lock(MessageMutex);
    Complain(message);
  }

  void Abort() {
    Aborted = true;
    std::lock_guard lock(PoolMutex);
    PoolChanged.notify_all();
  }

  // Reading side.
  bool OpenInput(TInput& input);
  void CloseInput(TInput& input);
  bool ReadNext(TJob& job);

  // Job pool.
  TJob* AcquireJob();
  void ReleaseJob(TJob* job);
  void Deposit(TJob* job);
  std::optional<uint64_t> LinesBefore(const TJobWork& work);

  // Writing side.
  bool OpenOutput(TOutput& output, const std::string& name);
  bool WriteOutput(TOutput& output, std::string_view bytes);
  void FinishOutput(TOutput& output);
  void DiscardOutput(TOutput& output);
  // Writes a job's part in input order: begins an input's results with its
  // first job, writes its sentences, finishes or drops the results at its
  // end.
  void Write(TJob& job);
  void BeginInput(const TInput& input);
  void WriteSentences(TJob& job, TInput& input);
  // Tells of the NUL that ends an input's content, once.
  void NoteNul(const TJobWork& work, TInput& input);
  void FinishInput(TInput& input);

  void WorkerLoop();
};

bool TBatchRun::TState::OpenInput(TInput& input) {
  if (input.SetAside) return false; // the user was told why up front
  try {
    input.File.Open(input.Path, Options.MapFiles, Mode, Options.BlockSize);
  } catch (const EFileError& e) {
    Say(e.what());
    return false;
  }
  if (input.File.Ranged()) {
    input.Next = input.File.Start();
  } else {
    input.File.Reader().SetParagraphs(Options.Paragraphs);
    input.File.Reader().SetLineBuffered(Options.LineBuffered);
  }
  return true;
}

void TBatchRun::TState::CloseInput(TInput& input) {
  input.File.Close();
}

bool TBatchRun::TState::ReadNext(TJob& job) {
  std::lock_guard lock(ReadMutex);
  if (Aborted || CurrentInput == Inputs.size()) return false;
  TInput& input = Inputs[CurrentInput];
  TJobWork& work = job.Work;
  work = TJobWork{};
  work.Input = CurrentInput;
  work.Seq = NextSeq++;
  work.First = !input.FirstSent;
  input.FirstSent = true;
  if (!input.Opened) {
    input.Opened = true;
    if (!OpenInput(input)) {
      // The writer still hears of it, in order, to count it done.
      work.Kind = TJobKind::NotRead;
      ++CurrentInput;
      return true;
    }
  }
  if (input.File.Ranged() && input.Next < input.File.Size()) {
    // The range is read by the job, outside this lock.
    work.Kind = TJobKind::FileRange;
    work.File = &input.File;
    work.From = input.Next;
    work.To =
        std::min<off_t>(input.Next + static_cast<off_t>(Options.BlockSize), input.File.Size());
    input.Next = work.To;
    return true;
  }
  if (TInputLines lines; !input.File.Ranged() && input.File.NextBlock(job.Block, lines)) {
    work.Kind = TJobKind::PipeBlock;
    work.Bytes = job.Block.Size();
    work.Lines = lines.Lines;
    work.Origin = lines.Origin;
    return true;
  } else if (!input.File.Ranged()) {
    work.ReadError = lines.Error;
    // The reader leaves out the NUL that ends a pipe's content and all
    // after it: the user hears of it as of a file's.
    if (input.File.Reader().EndedAtNul()) {
      work.EndsContent = true;
      work.NulAt = input.File.Reader().BlockStart();
    }
  }
  // The descriptor stays open until the writer has this end: jobs still
  // reading their ranges use it.
  work.Kind = TJobKind::InputEnd;
  ++CurrentInput;
  return true;
}

TJob* TBatchRun::TState::AcquireJob() {
  std::unique_lock lock(PoolMutex);
  PoolChanged.wait(lock, [this] { return Aborted || !FreeJobs.empty(); });
  if (Aborted) return nullptr;
  TJob* job = FreeJobs.back();
  FreeJobs.pop_back();
  return job;
}

void TBatchRun::TState::ReleaseJob(TJob* job) {
  std::lock_guard lock(PoolMutex);
  FreeJobs.push_back(job);
  PoolChanged.notify_one();
}

// The lines (paragraphs) of the input before the job's block, when every
// earlier job is written already, as is always so with one job.
std::optional<uint64_t> TBatchRun::TState::LinesBefore(const TJobWork& work) {
  std::lock_guard lock(WriteMutex);
  if (NextToWrite != work.Seq) return std::nullopt;
  return Inputs[work.Input].LinesDone;
}

void TBatchRun::TState::Deposit(TJob* job) {
  std::unique_lock lock(WriteMutex);
  Ready.emplace(job->Work.Seq, job);
  if (Writing) return; // the one writing takes it up when its turn comes
  Writing = true;
  for (auto next = Ready.find(NextToWrite); next != Ready.end(); next = Ready.find(NextToWrite)) {
    TJob* ready = next->second;
    Ready.erase(next);
    lock.unlock();
    if (!Aborted) Write(*ready);
    ReleaseJob(ready);
    lock.lock();
    ++NextToWrite;
  }
  Writing = false;
}

bool TBatchRun::TState::OpenOutput(TOutput& output, const Text& name) {
  DiscardOutput(output);
  output.Name = name;
  output.Failed = false;
  output.NextNumber = 1;
  output.Written = output.InputStart = 0;
  output.InputStartNumber = 1;
  output.ToStandardOutput = name == "-";
  if (const int error = output.ToStandardOutput ? 0 : output.File.Open(name, Plan.Protected)) {
    // A results name that leads to an input of the run is refused here too.
    output.Failed = true;
    Say(SaveMessage(name, error));
    return false;
  }
  output.Open = true;
  return true;
}

bool TBatchRun::TState::WriteOutput(TOutput& output, std::string_view bytes) {
  if (output.Failed) return false;
  const int error =
      output.ToStandardOutput ? WriteAll(STDOUT_FILENO, bytes) : output.File.Write(bytes);
  // A reader of standard output that has had enough ends a program as it
  // always has; a results file's reader (a named pipe) that quits is a
  // failed write like any.
  if (error == EPIPE && output.ToStandardOutput) StandardOutputBroken();
  if (error != 0) {
    output.Failed = true;
    Say(output.ToStandardOutput ? "Cannot write standard output. " + SysErrorText(error)
                                : SaveMessage(output.Name, error));
    return false;
  }
  output.Written += static_cast<off_t>(bytes.size());
  return true;
}

void TBatchRun::TState::FinishOutput(TOutput& output) {
  if (!output.Open) return;
  output.Open = false;
  if (output.ToStandardOutput) return;
  if (output.Failed) {
    output.File.Discard();
    return;
  }
  if (const int error = output.File.Commit()) {
    output.Failed = true;
    Say(SaveMessage(output.Name, error));
  }
}

void TBatchRun::TState::DiscardOutput(TOutput& output) {
  output.File.Discard();
  output.Open = false;
}

void TBatchRun::TState::Write(TJob& job) {
  const TJobWork& work = job.Work;
  TInput& input = Inputs[work.Input];
  if (work.ReadError != 0 && !input.Failed && !input.Ended) {
    input.Failed = true;
    Say(ReadFailure(input.Path, work.ReadError));
  }
  if (work.Kind == TJobKind::NotRead) {
    ++Counts.FilesDone;
  } else {
    if (work.First) BeginInput(input);
    if (work.Kind == TJobKind::InputEnd) {
      NoteNul(work, input);
      FinishInput(input);
    } else {
      WriteSentences(job, input);
    }
  }
  Counts.BytesDone += work.Bytes;
  if (Progress) Progress(Counts);
}

void TBatchRun::TState::BeginInput(const TInput& input) {
  if (!Options.OneFile) {
    OpenOutput(Output, Plan.Inputs[static_cast<size_t>(&input - Inputs.data())].Results);
  } else {
    Output.InputStart = Output.Written;
    Output.InputStartNumber = Output.NextNumber;
  }
}

void TBatchRun::TState::WriteSentences(TJob& job, TInput& input) {
  if (!Output.Failed && !input.Failed && !input.Ended) {
    std::string_view bytes;
    if (Options.Format == TOutputFormat::Seg) {
      const size_t count = job.Segmenter->SentenceList().Count();
      bytes = job.Segmenter->DecorateResults(Options.LineNumbers, Options.Tags, Output.NextNumber);
      Output.NextNumber += count;
    } else if (job.LineSlots.empty()) {
      bytes = job.Out.View();
    } else {
      // The line numbers, now that the lines before the block are counted.
      const std::string_view out = job.Out.View();
      Composed.Clear();
      char* p = Composed.Room(out.size() + 20 * job.LineSlots.size());
      size_t copied = 0;
      for (const auto& [at, line] : job.LineSlots) {
        std::memcpy(p, out.data() + copied, at - copied);
        p = SentenceFormats::WriteNumber(p + (at - copied), input.LinesDone + line);
        copied = at;
      }
      std::memcpy(p, out.data() + copied, out.size() - copied);
      p += out.size() - copied;
      Composed.SetSizeReserved(static_cast<size_t>(p - Composed.Data()));
      bytes = Composed.View();
    }
    if (!WriteOutput(Output, bytes) && Options.OneFile) Abort();
  }
  input.LinesDone += job.Work.LineCount;
  NoteNul(job.Work, input);
}

void TBatchRun::TState::NoteNul(const TJobWork& work, TInput& input) {
  if (!work.EndsContent) return;
  if (!input.Ended && !input.Failed && Options.TellNul) Tell(NulMessage(input.Path, work.NulAt));
  input.Ended = true;
}

void TBatchRun::TState::FinishInput(TInput& input) {
  // Now that every job is done with it: nothing went missing unseen.
  if (!input.Failed && input.File.Shrank()) {
    input.Failed = true;
    Say(ReadFailure(input.Path, FileShrank));
  }
  CloseInput(input);
  if (!input.Failed) {
    ++InputsRead;
    if (!Options.OneFile) FinishOutput(Output);
    if (!Output.Failed) ++Counts.FilesSegmented;
  } else if (!Options.OneFile) {
    DiscardOutput(Output);
  } else if (Output.Open && !Output.ToStandardOutput && !Output.File.InPlace()) {
    // The input's sentences come out again, as if it had never been read.
    if (const int error = Output.File.Truncate(Output.InputStart)) {
      Output.Failed = true;
      Say(SaveMessage(Output.Name, error));
      Abort();
    }
    Output.Written = Output.InputStart;
    Output.NextNumber = Output.InputStartNumber;
  }
  ++Counts.FilesDone;
}

void TBatchRun::TState::WorkerLoop() {
  try {
    while (TJob* job = AcquireJob()) {
      if (!ReadNext(*job)) {
        ReleaseJob(job);
        return;
      }
      TJobWork& work = job->Work;
      if (work.Kind == TJobKind::FileRange) {
        work.Bytes = static_cast<unsigned long long>(work.To - work.From);
        const TInputLines lines =
            work.File->ReadRange(work.From, work.To, job->Block, Options.Paragraphs);
        work.Lines = lines.Lines;
        work.Origin = lines.Origin;
        work.ReadError = lines.Error;
      }
      if ((work.Kind == TJobKind::FileRange || work.Kind == TJobKind::PipeBlock) &&
          work.ReadError == 0) {
        job->Segmenter->ClearResults();
        // Faulting in pages one at a time is slow, above all for threads
        // that share a mapping; one call per job is not.
        if (work.File != nullptr) work.File->Bring(work.Lines);
        // A NUL ends the input's content: what follows it is dropped.
        work.EndsContent = !job->Segmenter->SegmentBytes(work.Lines);
        if (work.EndsContent) work.NulAt = work.Origin + job->Segmenter->NulAt().value_or(0);
        work.LineCount = job->Segmenter->LinesRead();
        if (Options.Format != TOutputFormat::Seg)
          Render(*job, Inputs[work.Input].Path, Options.Format, Options.Paragraphs,
                 LinesBefore(work));
        if (work.File != nullptr) {
          if (work.File->Cut()) work.ReadError = FileShrank;
          work.File->Done(work.Lines);
        }
      }
      Deposit(job);
    }
  } catch (...) {
    // Out of memory, say: the run ends, and says why if it still can. No
    // failure may leave the thread, where it would end the program.
    const std::string text = CurrentFailureText();
    try {
      Say(text);
    } catch (...) {
    }
    Abort();
  }
}

TBatchRun::TBatchRun(TBatchOptions options, TMessageSink complain, TProgressSink progress)
    : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  s.Options = std::move(options);
  s.Mode = s.Options.Mode;
  // One list for every job's segmenter, shared, never copied.
  const std::shared_ptr<const TAbbrevList> abbreviations = AbbreviationsOf(s.Options);
  s.Options.Jobs = std::max(1u, s.Options.Jobs);
  s.Complain = std::move(complain);
  s.Progress = std::move(progress);
  const size_t pool = s.Options.Jobs == 1 ? 1 : 2 * size_t{s.Options.Jobs};
  for (size_t i = 0; i < pool; ++i) {
    auto job = std::make_unique<TJob>();
    job->Segmenter = std::make_unique<TSentenceSegment>(abbreviations, s.Mode);
    job->Segmenter->SetKeepPieces(false);
    job->Segmenter->SetRuleSet(s.Options.Rules);
    job->Segmenter->SetLanguage(s.Options.Language);
    job->Segmenter->SetKeepSpans(s.Options.Format != TOutputFormat::Seg);
    job->Segmenter->SetKeepSentences(s.Options.Format == TOutputFormat::Seg);
    job->Segmenter->SetParagraphs(s.Options.Paragraphs);
    s.FreeJobs.push_back(job.get());
    s.AllJobs.push_back(std::move(job));
  }
}

TBatchRun::~TBatchRun() {
  if (FState) FState->DiscardOutput(FState->Output);
}

bool TBatchRun::Run() {
  TState& s = *FState;
  s.Counts.FilesTotal = s.Options.Inputs.size();
  s.Plan = PlanRun(s.Options.Inputs, s.Options, s.Options.NamesUnderOutputDir);
  s.Counts.BytesTotal = s.Plan.BytesTotal;
  s.Inputs.resize(s.Plan.Inputs.size());
  for (size_t i = 0; i < s.Inputs.size(); ++i) {
    const TPlannedInput& planned = s.Plan.Inputs[i];
    s.Inputs[i].Path = planned.Path;
    s.Inputs[i].SetAside = planned.SetAside;
    if (planned.SetAside) s.Say(planned.Why);
  }
  if (s.Options.OneFile && !s.OpenOutput(s.Output, s.Plan.OneFile)) return false;

  if (s.Options.Jobs == 1) {
    s.WorkerLoop();
  } else {
    std::vector<std::jthread> workers;
    try {
      for (unsigned i = 0; i < s.Options.Jobs; ++i) workers.emplace_back([&s] { s.WorkerLoop(); });
    } catch (...) {
      // No thread to be had: the ones started stop, and the run says why.
      s.Say(CurrentFailureText());
      s.Abort();
    }
  }
  if (s.Options.OneFile) {
    // Results of no input at all would only empty the earlier ones.
    const bool noneRead = s.InputsRead == 0 && !s.Inputs.empty() && s.Output.Open &&
                          !s.Output.ToStandardOutput && !s.Output.File.InPlace();
    if (s.Aborted || noneRead)
      s.DiscardOutput(s.Output);
    else
      s.FinishOutput(s.Output);
    if (noneRead && !s.Aborted) s.Tell(NothingReadMessage(s.Plan.OneFile));
    // Results that never reached the disk segmented nothing.
    if (s.Aborted || s.Output.Failed) s.Counts.FilesSegmented = 0;
  }
  s.DiscardOutput(s.Output); // what an aborted run left open
  for (TInput& input : s.Inputs) s.CloseInput(input);
  return !s.AnyFailure;
}

const TRunPlan& TBatchRun::Plan() const {
  return FState->Plan;
}

TBatchProgress TBatchRun::Counts() const {
  return FState->Counts;
}

Text NothingReadMessage(const Text& results) {
  return "No input could be read; " + ShownName(results) + " is left as it was";
}

Text NulMessage(const Text& path, uint64_t offset) {
  return (path == "-" ? Text("standard input") : ShownName(path)) + ": a NUL byte at offset " +
         std::to_string(offset) + " ends the text; the rest is not read";
}

unsigned AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}
