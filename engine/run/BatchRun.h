// A whole run over many inputs, segmented on several threads, for the
// command line and pipelines.
//
// Each input (a file, or "-" for standard input) is cut into blocks of whole
// lines (TBlockReader); the blocks are segmented side by side, each by a
// segmenter of its own with the run's abbreviation list, and their results
// are written strictly in input order, numbered on across blocks. A sentence
// never spans two lines, so this changes no byte: every results file holds
// exactly what SegmentFile and SaveResults write for the same input and
// options. Memory stays bounded by the block size and the number of jobs,
// whatever the size of the inputs (a single line longer than a block makes
// its block longer).
//
// Where results go is the run's plan (RunPlan.h): inputs set aside there
// are reported before anything is read, and never read. A one-file run
// that could read none of its inputs leaves the earlier results file as it
// was, and says so. Results files go
// through the results writer (FileLayer.h): a failed input leaves no
// partial results, and earlier results stay until the new ones are whole
// and on the disk. No results file ever replaces an input of the run: such
// a write is refused with the save message. An input that fails or gets
// shorter while it is read is reported and gets no results.
#pragma once

#include "base/Text.h"
#include "files/LineFile.h"
#include "rules/AbbrevList.h"
#include "run/RunPlan.h"
#include "run/RunSettings.h"
#include "run/unSentenceSegment.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the run does (TRunSettings: rules, text mode, abbreviations,
// paragraphs, form, numbers, tags, one-file output), and how it goes about
// it.
struct TBatchOptions : TRunSettings {
  std::vector<Text> Inputs; // "-" stands for standard input
  // With OutputDir: each input's name under it (PlanRun), or none.
  std::vector<Text> NamesUnderOutputDir;
  unsigned Jobs = 1; // 1: everything on the calling thread
  size_t BlockSize = TBlockReader::DefaultBlock;
  // Standard input and pipes are segmented as soon as whole lines come,
  // not a block at a time, and their results written at once: for
  // interactive use.
  bool LineBuffered = false;
  // Messages about a results file that cannot be saved end with the
  // system's reason (the window's text stays as it is).
  bool SaveReasons = false;
  // Where a NUL ends an input's text, the user is told so (NulMessage), in
  // order; it is no failure: the text before it is the input's content.
  bool TellNul = false;
  // Regular files are mapped, which saves copying their bytes, where the
  // system lets them be; false reads every file, as one that cannot be
  // mapped is read.
  bool MapFiles = true;
};

struct TBatchProgress {
  size_t FilesDone = 0, FilesTotal = 0;
  size_t FilesSegmented = 0; // read to their end, and their results written
  unsigned long long BytesDone = 0;
  unsigned long long BytesTotal = 0; // 0: not known (standard input, a pipe)
};

class TBatchRun {
 public:
  using TProgressSink = std::function<void(const TBatchProgress&)>;

  // Complain receives every message for the user (the engine's own texts:
  // open errors, the save message), one call at a time. Progress is called
  // after each block is written, one call at a time.
  TBatchRun(TBatchOptions options, TMessageSink complain, TProgressSink progress = {});
  ~TBatchRun();
  TBatchRun(const TBatchRun&) = delete;
  TBatchRun& operator=(const TBatchRun&) = delete;

  // Segments every input and writes the results. True when every input was
  // read to its end and every result written; otherwise the user has been
  // told why. Never throws for bad input or a failing disk.
  bool Run();

  // The counts so far (after Run, the run's own).
  TBatchProgress Counts() const;
  // The run's plan (RunPlan.h), once Run has made it.
  const TRunPlan& Plan() const;

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// «No input could be read; all.seg is left as it was»: what the user is
// told when a one-file run read none of its inputs, so that its results,
// which would hold nothing, do not replace the earlier ones.
Text NothingReadMessage(const Text& results);

// «a.txt: a NUL byte at offset 120 ends the text; the rest is not read»:
// what the command line says of an input whose text a NUL ends.
Text NulMessage(const Text& path, uint64_t offset);

// The number of processors this process may run on (at least 1).
unsigned AvailableProcessors();
