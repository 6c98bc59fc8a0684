// quorvel-cli: the segmentation run from the command line. One segmenter
// serves the whole invocation, driven exactly as the window drives it.
#include "Errors.h"
#include "LineFile.h"
#include "OutputNames.h"
#include "TextMode.h"
#include "unSentenceSegment.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <unistd.h>

namespace {

constexpr const char* ProgramName = "quorvel-cli";
constexpr int ExitFailure = 1, ExitUsage = 2;

struct TOptions {
  std::vector<std::string> Files;
  std::string OneFile;
  bool LineNumbers = false;
  bool Tags = false;
  std::string Abbrev;
  std::string Encoding = "auto";
};

void Complain(const std::string& message) {
  std::cerr << ProgramName << ": " << message << std::endl;
}

// Segments one input, "-" being standard input. False when it cannot be read.
bool Segment(TSentenceSegment& segmenter, const std::string& file) {
  try {
    if (file != "-") {
      segmenter.SegmentFile(file);
      return true;
    }
    TByteBuffer content;
    if (const int error = ReadAll(STDIN_FILENO, content); error != 0) {
      Complain("Cannot read standard input. " + SysErrorText(error));
      return false;
    }
    segmenter.SegmentBytes(content.View());
    return true;
  } catch (const EFileError& e) {
    Complain(e.what());
    return false;
  }
}

bool WriteToStandardOutput(std::string_view bytes) {
  if (const int error = WriteAll(STDOUT_FILENO, bytes); error != 0) {
    Complain("Cannot write standard output. " + SysErrorText(error));
    return false;
  }
  return true;
}

int Run(const TOptions& options) {
  const auto mode =
      options.Encoding == "auto" ? DetectTextMode() : *ParseTextMode(options.Encoding);
  SetTextMode(mode);

  TSentenceSegment segmenter(options.Abbrev.empty() ? "abbrev.ini" : options.Abbrev, Complain);
  const std::vector<std::string> files =
      options.Files.empty() ? std::vector<std::string>{"-"} : options.Files;
  bool failed = false;
  if (options.OneFile.empty()) {
    for (const auto& file : files) {
      if (!Segment(segmenter, file)) {
        failed = true;
        continue;
      }
      if (file == "-")
        failed |=
            !WriteToStandardOutput(segmenter.DecoratedResults(options.LineNumbers, options.Tags));
      else
        failed |=
            !segmenter.SaveResults(PerFileResultsName(file), options.LineNumbers, options.Tags);
      segmenter.ClearResults();
    }
  } else {
    for (const auto& file : files) failed |= !Segment(segmenter, file);
    failed |= !segmenter.SaveResults(OneFileResultsName(options.OneFile), options.LineNumbers,
                                     options.Tags);
  }
  return failed ? ExitFailure : EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv) {
  TOptions options;
  CLI::App app{"Cuts English plain-text files into one sentence per line. Each FILE gets a\n"
               "results file beside it (a.txt gives a.seg); with no FILE, or FILE -,\n"
               "standard input is segmented to standard output.",
               ProgramName};
  app.add_option("FILE", options.Files, "input text files")->type_name("");
  app.add_option("-o,--one-file", options.OneFile,
                 "put every file's sentences into one results file NAME\n"
                 "(\".seg\" is appended unless NAME ends in it)")
      ->type_name("NAME");
  app.add_flag("-n,--line-numbers", options.LineNumbers, "number the sentences (\"1.<TAB>\")");
  app.add_flag("-t,--tags", options.Tags, "enclose each sentence in <s> and </s>");
  app.add_option("-a,--abbrev", options.Abbrev,
                 "abbreviation file (default: abbrev.ini in the current\n"
                 "directory, created empty when missing)")
      ->type_name("FILE")
      ->check(CLI::ExistingFile.description(""));
  app.add_option("-e,--encoding", options.Encoding,
                 "text encoding: auto (from the locale), cp936, utf-8\n"
                 "or single-byte")
      ->type_name("MODE")
      ->check(CLI::IsMember({"auto", "cp936", "utf-8", "single-byte"}).description(""))
      ->capture_default_str();
  app.set_version_flag("--version", std::string(ProgramName) + " " + QUORVEL_VERSION);
  app.footer("Example:\n  quorvel-cli -n -t corpus/*.txt\n  quorvel-cli < book.txt > book.seg\n\n"
             "Exit status: 0 all read and written, 1 an input or result failed, 2 usage error.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    Complain(e.what());
    std::cerr << "Run with --help for more information." << std::endl;
    return ExitUsage;
  }
  try {
    return Run(options);
  } catch (const std::exception& e) {
    Complain(e.what());
    return ExitFailure;
  }
}
