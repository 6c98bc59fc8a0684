#include "run/BatchRun.h"

#include "base/Errors.h"
#include "files/MappedFile.h"
#include "run/RunPlan.h"
#include "base/TextMode.h"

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
  TDescriptor Owned; // what the run opened itself (not standard input)
  int Fd = -1;
  bool Opened = false;
  bool SetAside = false; // told why up front, never read
  bool FirstSent = false;
  // A pipe or a device is read in turn, block by block; a regular file is
  // cut at fixed offsets, and each job reads its own range.
  std::unique_ptr<TBlockReader> Reader;
  off_t Start = 0, Size = 0, Next = 0; // regular files: the range still to hand out
  TMappedFile Mapped;                  // a regular file's bytes, when it could be mapped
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
  // FileRange: the descriptor or the mapped file, and the nominal range:
  // the lines that start after From's line up to those that start after
  // To's.
  int Fd = -1;
  const TMappedFile* Mapped = nullptr;
  off_t From = 0, To = 0;
  bool EndsContent = false; // a NUL ends the content in these lines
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

// Where the block that starts at nominal offset `at` begins: just after the
// first line end at or after it (an LF, or a CR that no LF follows; the
// content's first block begins at its first byte, `first`), so
// that neighbouring jobs, each working it out alone, agree on every
// boundary and never split a line or a CR LF. window holds the file's bytes
// from `base` on; false when the window does not reach far enough to tell.
bool BoundaryIn(std::string_view window, off_t base, off_t at, off_t first, off_t size,
                bool paragraphs, off_t& boundary) {
  if (at <= first || at >= size) {
    boundary = std::min(std::max(at, first), size);
    return true;
  }
  const bool final = base + static_cast<off_t>(window.size()) >= size;
  for (size_t from = static_cast<size_t>(at - base);;) {
    const LineEnds::TLineEnd end = LineEnds::Find(window, from, final);
    if (!end.Known) return false; // a line end may be just beyond: read on
    if (end.Nul) {                // no line end; what follows the first NUL is dropped anyway
      from = end.Stop + 1;
      continue;
    }
    boundary = end.Stop == window.size() ? size : base + static_cast<off_t>(end.Next);
    break;
  }
  // With paragraphs: on to the start of the next blank line, so that no
  // paragraph is cut. Neighbours still agree: that place depends only on
  // the line start found, and on nothing before it.
  if (!paragraphs || boundary == size) return true;
  const std::optional<size_t> after =
      LineEnds::NextParagraphBoundary(window, static_cast<size_t>(boundary - base), final);
  if (!after) return false;
  boundary = *after == SIZE_MAX ? size : std::min(size, base + static_cast<off_t>(*after));
  return true;
}

// Where the whole lines of the job's range lie in window, the file's bytes
// from the range's start on: false when the window does not reach far
// enough to tell. A range inside one long line holds no line of its own:
// the job whose range holds the line's start takes the line whole. So a job
// looks no further than its range (and one byte, for a CR LF) for its start.
bool LinesIn(TJobWork& work, std::string_view window, off_t first, off_t size, bool paragraphs) {
  const off_t base = work.From;
  off_t start = 0, end = 0;
  if (work.From > first && work.To < size) {
    const std::string_view head =
        window.substr(0, std::min(window.size(), static_cast<size_t>(work.To - base) + 1));
    if (!BoundaryIn(head, base, work.From, first, size, false, start) || start > work.To) {
      work.Lines = {};
      return true;
    }
    // With paragraphs, the range holds a paragraph's start only if a blank
    // line starts in it; inside a long paragraph the job looks no further.
    if (paragraphs) {
      const size_t last = static_cast<size_t>(work.To - base);
      const std::optional<size_t> blank =
          LineEnds::NextParagraphBoundary(window, static_cast<size_t>(start - base),
                                          base + static_cast<off_t>(window.size()) >= size, last);
      if (!blank) return false;
      if (*blank > last) { // none, or a NUL ends the content first
        work.Lines = {};
        return true;
      }
    }
  }
  if (!BoundaryIn(window, base, work.From, first, size, paragraphs, start) ||
      !BoundaryIn(window, base, work.To, first, size, paragraphs, end))
    return false;
  end = std::max(end, start);
  work.Lines = window.substr(static_cast<size_t>(start - base), static_cast<size_t>(end - start));
  return true;
}

// Finds the whole lines of the job's range: in the mapped file, or else
// read into its block, each read going a little past the range's end to
// find where its last line ends. A file that ends before the size it had
// when it was opened has lost lines the results would silently lack: that
// is the read failure FileShrank.
void ReadRange(TJob& job, off_t first, off_t size, bool paragraphs) {
  TJobWork& work = job.Work;
  work.Bytes = static_cast<unsigned long long>(work.To - work.From);
  if (work.Mapped != nullptr) {
    // The map reaches the size the file had when it was opened.
    LinesIn(work, work.Mapped->View().substr(static_cast<size_t>(work.From)), first, size,
            paragraphs);
    work.Origin = static_cast<uint64_t>(work.Lines.data() - work.Mapped->View().data() - first);
    return;
  }
  constexpr off_t Margin = 64 << 10;
  const off_t base = work.From;
  off_t want = std::min(work.To + Margin, size) - base;
  job.Block.Clear();
  for (;;) {
    job.Block.Reserve(static_cast<size_t>(want));
    while (job.Block.Size() < static_cast<size_t>(want)) {
      const ssize_t got = ReadSome(work.Fd, job.Block.Data() + job.Block.Size(),
                                   static_cast<size_t>(want) - job.Block.Size(),
                                   base + static_cast<off_t>(job.Block.Size()));
      if (got <= 0) {
        work.ReadError = got < 0 ? errno : FileShrank;
        return;
      }
      job.Block.Resize(job.Block.Size() + static_cast<size_t>(got));
    }
    if (LinesIn(work, job.Block.View(), first, size, paragraphs)) {
      work.Origin = static_cast<uint64_t>(work.From - first) +
                    static_cast<uint64_t>(work.Lines.data() - job.Block.Data());
      return;
    }
    want = std::min<off_t>(want * 2, size - base); // a long line: read further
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
  bool Failed = false;

  std::atomic<bool> Aborted{false};
  std::atomic<bool> AnyFailure{false};

  // The save message, with the system's reason when the options ask.
  std::string SaveMessage(const Text& name, int error) const {
    return Options.SaveReasons ? SaveResultsMessage(name) + ": " + SysErrorText(error)
                               : SaveResultsMessage(name);
  }

  void Say(const std::string& message) {
    AnyFailure = true;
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
  void FinishInput(TInput& input);

  void WorkerLoop();
};

bool TBatchRun::TState::OpenInput(TInput& input) {
  if (input.SetAside) return false; // the user was told why up front
  struct stat info {};
  if (input.Path == "-") {
    input.Fd = STDIN_FILENO;
    if (fstat(input.Fd, &info) != 0) info.st_mode = 0;
  } else {
    try {
      input.Owned = OpenLineFile(input.Path, info);
      input.Fd = input.Owned.Get();
    } catch (const EFileError& e) {
      Say(e.what());
      return false;
    }
  }
  const off_t at = S_ISREG(info.st_mode) ? lseek(input.Fd, 0, SEEK_CUR) : -1;
  if (at >= 0) {
    input.Start = input.Next = at;
    input.Size = std::max<off_t>(info.st_size, at);
    if (Options.MapFiles) input.Mapped.Map(input.Fd, static_cast<size_t>(input.Size)); // or read
  } else {
    input.Reader = std::make_unique<TBlockReader>(input.Fd, Options.BlockSize);
    input.Reader->SetParagraphs(Options.Paragraphs);
    input.Reader->SetLineBuffered(Options.LineBuffered);
  }
  return true;
}

void TBatchRun::TState::CloseInput(TInput& input) {
  input.Mapped.Unmap();
  input.Owned.Close();
  input.Fd = -1;
  input.Reader.reset();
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
  if (!input.Reader && input.Next < input.Size) {
    // The range is read by the job, outside this lock.
    work.Kind = TJobKind::FileRange;
    work.Fd = input.Fd;
    if (input.Mapped.IsMapped()) work.Mapped = &input.Mapped;
    work.From = input.Next;
    work.To = std::min<off_t>(input.Next + static_cast<off_t>(Options.BlockSize), input.Size);
    input.Next = work.To;
    return true;
  }
  if (input.Reader && input.Reader->Next(job.Block, work.ReadError)) {
    work.Kind = TJobKind::PipeBlock;
    work.Bytes = job.Block.Size();
    work.Lines = job.Block.View();
    work.Origin = input.Reader->BlockStart();
    return true;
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
    if (work.Kind == TJobKind::InputEnd)
      FinishInput(input);
    else
      WriteSentences(job, input);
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
  if (job.Work.EndsContent) input.Ended = true;
}

void TBatchRun::TState::FinishInput(TInput& input) {
  // A mapped file that got shorter reads as zeros where its lines were,
  // which would pass for a NUL that ends its content: its size, now that
  // every job is done with it, tells.
  if (input.Mapped.IsMapped() && !input.Failed) {
    struct stat now {};
    if (input.Mapped.Cut() || (fstat(input.Fd, &now) == 0 && now.st_size < input.Size)) {
      input.Failed = true;
      Say(ReadFailure(input.Path, FileShrank));
    }
  }
  CloseInput(input);
  if (!input.Failed) {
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
      if (work.Kind == TJobKind::FileRange)
        ReadRange(*job, Inputs[work.Input].Start, Inputs[work.Input].Size, Options.Paragraphs);
      if ((work.Kind == TJobKind::FileRange || work.Kind == TJobKind::PipeBlock) &&
          work.ReadError == 0) {
        job->Segmenter->ClearResults();
        if (work.Origin == 0) {
          const size_t mark = ByteOrderMarkLength(work.Lines, Mode);
          work.Lines.remove_prefix(mark);
          work.Origin += mark;
        }
        const TMappedFile* mapped = work.Lines.empty() ? nullptr : work.Mapped;
        const size_t at =
            mapped == nullptr ? 0 : static_cast<size_t>(work.Lines.data() - mapped->View().data());
        // Faulting in pages one at a time is slow, above all for threads
        // that share a mapping; one call per job is not.
        if (mapped != nullptr) mapped->Bring(at, at + work.Lines.size());
        // A NUL ends the input's content: what follows it is dropped.
        work.EndsContent = !job->Segmenter->SegmentBytes(work.Lines);
        work.LineCount = job->Segmenter->LinesRead();
        if (Options.Format != TOutputFormat::Seg)
          Render(*job, Inputs[work.Input].Path, Options.Format, Options.Paragraphs,
                 LinesBefore(work));
        if (work.Mapped != nullptr && work.Mapped->Cut()) work.ReadError = FileShrank;
        if (mapped != nullptr) mapped->Done(at, at + work.Lines.size());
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

TBatchRun::TBatchRun(const TAbbrevList& abbreviations, TTextMode mode, TBatchOptions options,
                     TMessageSink complain, TProgressSink progress)
    : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  s.Options = std::move(options);
  s.Options.Mode = s.Mode = mode;
  s.Options.Jobs = std::max(1u, s.Options.Jobs);
  s.Complain = std::move(complain);
  s.Progress = std::move(progress);
  const size_t pool = s.Options.Jobs == 1 ? 1 : 2 * size_t{s.Options.Jobs};
  for (size_t i = 0; i < pool; ++i) {
    auto job = std::make_unique<TJob>();
    job->Segmenter = std::make_unique<TSentenceSegment>(abbreviations, mode);
    job->Segmenter->SetKeepPieces(false);
    job->Segmenter->SetRuleSet(s.Options.Rules);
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
  s.Plan = PlanRun(s.Options.Inputs, s.Options);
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
    if (s.Aborted)
      s.DiscardOutput(s.Output);
    else
      s.FinishOutput(s.Output);
    // Results that never reached the disk segmented nothing.
    if (s.Aborted || s.Output.Failed) s.Counts.FilesSegmented = 0;
  }
  s.DiscardOutput(s.Output); // what an aborted run left open
  for (TInput& input : s.Inputs) s.CloseInput(input);
  return !s.AnyFailure;
}

TBatchProgress TBatchRun::Counts() const {
  return FState->Counts;
}

unsigned AvailableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}
