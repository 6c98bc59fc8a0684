// A run's plan, settled before any input is read: where each input's
// results go, which files no results may replace, and which inputs are set
// aside and why. The window, the command line's batch run, the library's
// SegmentFiles and the Dask helper all plan by this one function, so the
// same inputs get the same results names and the same refusals through
// every door.
//
//  - Each input's results go beside it, named by their form
//    (PerFileResultsName with ResultsSuffix: a.txt gives a.seg, a.jsonl or
//    a.sent), or, in one-file mode, all into OneFileName exactly as given
//    (the command line's -o, the library's output; the window names its
//    one file by OneFileTarget).
//    Standard input ("-") has standard output as its results.
//  - Every input that exists is protected: no results file of the run may
//    replace it, through a link included.
//  - An input whose results name leads to the same file as an earlier
//    input's (a.txt and a.TXT, notes and notes.txt) is set aside: its
//    results would replace the earlier ones. So is an input that cannot be
//    told apart from another (stat failing other than for a missing file),
//    since it could not be kept from being overwritten either, and one
//    whose name holds a NUL byte, which the system would cut there. A
//    missing input is not set aside: reading it says so, in order.
//  - Every results name named after its input is made here, from the bytes
//    the input is opened by, and must end in its form's suffix, or the input
//    is set aside.
#pragma once

#include "base/Text.h"
#include "files/FileLayer.h"
#include "run/RunSettings.h"

#include <vector>

struct TPlannedInput {
  Text Path;    // "-" stands for standard input
  Text Results; // where its results go; "-" for standard output
  // Set aside, never read; Why says so in the command line's words.
  bool SetAside = false;
  Text Why;
  // The earlier input whose results this one's would replace, or -1.
  long SameResultsAs = -1;
};

struct TRunPlan {
  std::vector<TPlannedInput> Inputs;
  std::vector<TFileId> Protected; // the inputs' files
  Text OneFile;                   // one-file mode: the name written; "" otherwise
  // The bytes of all inputs, when every one is a regular file; else 0.
  unsigned long long BytesTotal = 0;
};

// With settings.OutputDir, an input's results go there, named after its
// name under that folder: namesUnder[i] when given and not empty (a path
// relative to the folder, «sub/b.txt», which the caller has made sure
// exists), else the input's file name.
TRunPlan PlanRun(const std::vector<Text>& inputs, const TRunSettings& settings,
                 const std::vector<Text>& namesUnder = {});

// The window's one results file for the name typed in its Save As dialog:
// "-" (standard output) and an existing device or named pipe (/dev/null, a
// FIFO) as they are, which take the results where they stand; else
// OneFileResultsName with the form's suffix («all» gives «all.seg»). The
// command line and the library write the name given as it is.
Text OneFileTarget(const Text& nameGiven, std::string_view suffix = ".seg");

// «Can't make the folder "out" for the results: Permission denied»: what
// the user is told when an output folder (--output-dir) cannot be made.
Text OutputFolderMessage(const Text& folder, int error);
