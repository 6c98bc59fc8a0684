// A window run's engine calls in a process of their own, for tests that
// watch or fault its system calls:
//   segment_probe ABBREV INPUT RESULTS
// makes a segmenter from ABBREV (as a run makes it from "abbrev.ini"),
// segments INPUT and saves the results to RESULTS. The messages the
// segmenter shows, and any error that would reach the error box, go to
// standard output, one per line. Exit status 0 when the results were saved.
#include "base/Errors.h"
#include "run/unSentenceSegment.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: segment_probe ABBREV INPUT RESULTS\n");
    return 2;
  }
  try {
    TSentenceSegment segmenter(argv[1], TTextMode::Utf8, [](const std::string& message) {
      std::printf("%s\n", message.c_str());
    });
    std::printf("entries: %zu\n", segmenter.AbbrevList().Count());
    segmenter.SegmentFile(argv[2]);
    return segmenter.SaveResults(argv[3], false, false) ? 0 : 1;
  } catch (...) {
    std::printf("%s\n", CurrentFailureText().c_str());
    return 1;
  }
}
