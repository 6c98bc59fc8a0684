// quorvel-cli: segmentation from the command line, for batch work and
// pipelines. The same engine calls as the window's, so the results files
// are byte for byte the same; inputs are cut into blocks of whole lines and
// segmented on every core.
#include "AbbrevSearch.h"
#include "InputList.h"
#include "base/Errors.h"
#include "base/RunTiming.h"
#include "base/TextMode.h"
#include "files/ExitSignals.h"
#include "files/FileLayer.h"
#include "quorvel/version.h"
#include "rules/BuiltInLists.h"
#include "run/BatchRun.h"
#include "run/LearnAbbrev.h"
#include "run/RunSettings.h"
#include "run/unSentenceSegment.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <langinfo.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* ProgramName = "quorvel-cli";
constexpr int ExitFailure = 1, ExitUsage = 2;
// Needed twice: main refuses a «-» among the arguments, Run one that came from the list of inputs.
constexpr const char* OutputDirTakesNoStandardInput =
    "--output-dir is for files; the results of standard input go to standard output";

// CLI11 writes into these fields while parsing, and the values set here are the ones that hold
// when an option is absent. After parsing, main puts the settled rule set and language back into
// Rules and Language, so Run sees those and not the words typed.
struct TOptions {
  std::vector<std::string> Files;
  std::string FilesFrom;
  bool NulNames = false;
  bool Recursive = false;
  std::string OutputDir;
  std::string OneFile;
  bool LineNumbers = false;
  bool Tags = false;
  std::string Abbrev;
  std::vector<std::string> AddAbbrev;
  bool Learn = false;
  std::string Encoding = "auto";
  std::string Rules = "specified";
  std::string Language = "en";
  std::string Format = "seg";
  bool Paragraphs = false;
  bool LineBuffered = false;
  unsigned Jobs = AvailableProcessors();
  bool Quiet = false;
  bool Verbose = false;
};

// Standard error is a terminal, and not the one standard output writes to:
// only then can a progress line be shown without landing among sentences
// printed to the terminal (`cat big.txt | quorvel-cli -f plain`).
bool ProgressCanShow() {
  // When either fstat fails, where the two streams go is unknown, and no progress is shown.
  if (isatty(STDERR_FILENO) != 1) return false;
  struct stat out {};
  struct stat err {};
  if (fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0) return false;
  const bool sameFile = out.st_dev == err.st_dev && out.st_ino == err.st_ino;
  // Two device nodes can stand for one terminal: their inodes differ while the device number is
  // the same, so st_rdev is compared too, and only between character devices.
  const bool sameTerminal =
      S_ISCHR(out.st_mode) && S_ISCHR(err.st_mode) && out.st_rdev == err.st_rdev;
  return !sameFile && !sameTerminal;
}

// Standard error: messages, and the progress line when it can show.
// Threads take turns.
class TConsole {
 public:
  // With showProgress false, Progress returns at once and FShown stays false, so ClearLine never
  // writes escape codes into a redirected standard error.
  explicit TConsole(bool showProgress) : FShowProgress(showProgress) {}

  // Wipes the progress line first, so the message starts at the left edge and no rest of the line
  // trails it. The next Progress call then redraws without waiting, as FShown is false.
  void Say(const std::string& message) {
    std::lock_guard lock(FMutex);
    ClearLine();
    std::fprintf(stderr, "%s: %s\n", ProgramName, message.c_str());
    std::fflush(stderr);
  }

  // Redraws the progress line in place, at most ten times a second.
  void Progress(const TBatchProgress& p) {
    // Read before the lock is taken: the flag does not change after construction.
    if (!FShowProgress) return;
    std::lock_guard lock(FMutex);
    const auto now = std::chrono::steady_clock::now();
    // The call that reports every file done is drawn even within the tenth of a second, so the
    // last figures shown are the final ones.
    const bool last = p.FilesDone == p.FilesTotal;
    if (!last && FShown && now - FLastDraw < std::chrono::milliseconds(100)) return;
    FLastDraw = now;
    const double seconds = std::chrono::duration<double>(now - FStart).count();
    const double megabytes = static_cast<double>(p.BytesDone) / 1e6;
    const double rate = seconds > 0 ? megabytes / seconds : 0;
    char left[32] = "";
    if (p.BytesTotal > 0 && rate > 0) {
      // With 300 of 1250 MB done in 30 seconds the rate is 10 MB/s, the remaining 950 MB take 95
      // seconds, and the text is «, 1:35 left». The min keeps the difference from going below zero
      // when more bytes are done than the total foresaw.
      const auto remaining = static_cast<long long>(
          static_cast<double>(p.BytesTotal - std::min(p.BytesDone, p.BytesTotal)) / 1e6 / rate);
      std::snprintf(left, sizeof left, ", %lld:%02lld left", remaining / 60, remaining % 60);
    }
    // The carriage return goes back over the old line and the escape code erases what a longer one
    // left behind. No line end is written, so the next draw lands on the same line.
    std::fprintf(stderr, "\r%s: %zu/%zu files, %.1f MB, %.1f MB/s%s\x1b[K", ProgramName,
                 p.FilesDone, p.FilesTotal, megabytes, rate, left);
    std::fflush(stderr);
    FShown = true;
  }

  // Run calls this once the batch is over, so that whatever is written next starts on an empty
  // line.
  void EndProgress() {
    std::lock_guard lock(FMutex);
    ClearLine();
  }

 private:
  // The caller must hold FMutex. It is not locked here, since a std::mutex locked again by the
  // thread that holds it is undefined behaviour.
  void ClearLine() {
    if (!FShown) return;
    std::fputs("\r\x1b[K", stderr);
    FShown = false;
  }

  // Guards FShown and FLastDraw, and keeps a message and a progress line from mixing on standard
  // error.
  std::mutex FMutex;
  bool FShowProgress;
  bool FShown = false;
  // The clock starts with the console, so the rate shown also counts the time spent reading lists
  // and gathering inputs before the first file.
  std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point FLastDraw;
};

// --learn-abbreviations: the candidates the inputs hold, one a line, as
// «entry<TAB>count<TAB>example», and with -v the evidence after them:
// `cut -f1` makes abbrev.ini lines of them.
template <class Say>
int Learn(const TInputList& inputs, TTextMode mode, const TAbbrevList& known, bool verbose,
          Say& say) {
  // One learner takes in all the inputs, so the candidates are drawn from them together and not
  // file by file.
  TAbbrevLearner learner(mode);
  bool failed = inputs.Failed;
  for (const Text& path : inputs.Paths) {
    try {
      LearnFromFile(learner, path, mode);
    } catch (const EFileError&) {
      // An input that fails is told and passed over: the candidates of the others are still
      // printed, and only the exit status keeps the failure.
      say(CurrentFailureText());
      failed = true;
    }
  }
  std::string out;
  for (const TAbbrevCandidate& candidate : learner.Candidates(&known)) {
    out += candidate.Entry;
    out += '\t';
    out += std::to_string(candidate.Count);
    out += '\t';
    // A tab or line end inside the example would break the one line, fixed columns form that cut
    // relies on, so each becomes a blank.
    for (const char c : candidate.Example) out += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
    if (verbose) {
      // The score comes first, with three decimals, then the uses without a period; a count of 12
      // with a score of 0.5 ends the line with 0.500 and 12.
      char evidence[64];
      std::snprintf(evidence, sizeof evidence, "\t%.3f\t%llu", candidate.Score,
                    static_cast<unsigned long long>(candidate.Without));
      out += evidence;
    }
    out += '\n';
  }
  // The flush belongs to the check: fwrite may only fill the buffer, and a full disk would then
  // show only when the buffer is written out.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    say("Can't write to standard output: " + SysErrorText(errno));
    return ExitFailure;
  }
  return failed ? ExitFailure : EXIT_SUCCESS;
}

// Carries out a parsed command line: the text mode, the abbreviation lists, the names, the inputs,
// the output folders, then the batch. Each stage that fails returns before the next, so a bad list
// stops the run before a folder is made. Encoding, Rules, Language and Format must already have
// passed their checks in main, because the parsed values are dereferenced here without a test.
int Run(const TOptions& options, TConsole& console) {
  // Taken before the lists are loaded, so the time in the summary covers the whole run and not the
  // segmenting alone.
  const std::uint32_t startTick = TickCount();
  const TTextMode mode =
      options.Encoding == "auto" ? LocaleTextMode() : *ParseTextMode(options.Encoding);
  auto say = [&console](const std::string& message) { console.Say(message); };
  if (options.Verbose)
    say("text mode " + std::string(TextModeName(mode)) +
        (options.Encoding == "auto"
             ? " (the locale's codeset is " + std::string(nl_langinfo(CODESET)) + ")"
             : " (given with -e)"));

  if (options.Verbose)
    say("language " + std::string(LanguageTitle(options.Language)) +
        (options.Language != AutoLanguage ? " (" + options.Language + ")"
         : options.Paragraphs             ? ", found paragraph by paragraph"
                                          : ", found line by line") +
        ", rules " + options.Rules);
  const TAbbrevChoice choice = ChooseAbbrevList(options.Abbrev);
  if (options.Verbose)
    say(choice.Path.empty()
            ? "abbreviations from " + std::string(ShippedListName) + " (" + choice.Origin + ")"
            : "abbreviations from " + ShownName(choice.Path) + " (" + choice.Origin + ")");
  TBatchOptions batch;
  // A list that is there but cannot be read stops the run before any
  // input is read: results cut without the list meant would replace good
  // ones, and are not the results asked for.
  auto readList = [&say](const std::string& path, TLineList& lines) {
    // A NUL in a list is told but does not stop the run: the lines read are used all the same.
    // Only a failure to read returns false.
    std::optional<uint64_t> nulAt;
    try {
      lines = ReadLineFile(path, &nulAt);
    } catch (const EFileError& e) {
      say(LoadFailureMessage(path) + " " + SysErrorText(e.ErrorCode()));
      return false;
    }
    if (nulAt) say(NulMessage(path, *nulAt));
    return true;
  };
  // An empty path means the built-in list: batch.Abbreviations is then left as TBatchOptions set
  // it up.
  if (!choice.Path.empty()) {
    TLineList lines;
    if (!readList(choice.Path, lines)) return ExitFailure;
    batch.Abbreviations = std::make_shared<TAbbrevList>(std::move(lines));
  }
  // -A adds to whichever list the run would use otherwise.
  if (!options.AddAbbrev.empty()) {
    // Entries are copied into strings of their own, in the order the files were given, because
    // each file's lines are gone at the end of its pass through the loop.
    std::vector<std::string> extra;
    for (const std::string& path : options.AddAbbrev) {
      if (options.Verbose) say("abbreviations added from " + ShownName(path) + " (given with -A)");
      TLineList lines;
      if (!readList(path, lines)) return ExitFailure;
      for (size_t i = 0; i < lines.Count(); ++i) extra.emplace_back(lines[i]);
    }
    batch.Abbreviations = WithExtraAbbreviations(batch.Abbreviations, extra);
  }

  // Arguments come first and listed names after them, and listedFrom marks the border: with two
  // arguments and three listed names it is 2, and GatherInputs treats indexes 2 to 4 as listed.
  std::vector<std::string> names = options.Files;
  const size_t listedFrom = names.size();
  if (!options.FilesFrom.empty()) {
    try {
      for (std::string& name : ReadNameList(options.FilesFrom, options.NulNames))
        names.push_back(std::move(name));
    } catch (const EFileError& e) {
      say("Can't read the list of inputs \"" + ShownName(options.FilesFrom) +
          "\": " + SysErrorText(e.ErrorCode()));
      return ExitFailure;
    }
    // NUL-separated names read as lines would run together into one name,
    // which the system would cut at its first NUL: a wrong file read, and
    // results named after another.
    if (!options.NulNames && std::any_of(names.begin(), names.end(),
                                         [](const std::string& name) { return HoldsNul(name); })) {
      // Only a listed name can lead here, since an argument ends at its first NUL.
      say((options.FilesFrom == "-"
               ? std::string("The list of inputs on standard input")
               : "The list of inputs \"" + ShownName(options.FilesFrom) + "\"") +
          " holds a NUL byte, which no file name can; for names ended by NUL, give -0");
      return ExitUsage;
    }
    // Must come before the empty check further down, which would turn an empty list into a read of
    // standard input.
    if (names.empty()) return EXIT_SUCCESS; // an empty list asks for nothing
    // ReadNameList has by now read standard input to its end, so nothing would be left for a «-»
    // input.
    if (options.FilesFrom == "-" && std::find(names.begin(), names.end(), "-") != names.end()) {
      say("Standard input holds the list of inputs; it cannot be an input as well");
      return ExitUsage;
    }
    // The arguments were checked for this in main; the names in a list are known only now, and
    // still before the output folder is made.
    if (!options.OutputDir.empty() && std::find(names.begin(), names.end(), "-") != names.end()) {
      say(OutputDirTakesNoStandardInput);
      return ExitUsage;
    }
  }
  // Reached with no names only when neither a FILE nor a list was given.
  if (names.empty()) names.push_back("-");
  const TInputList inputs = GatherInputs(names, options.Recursive, listedFrom, say);
  // Learning leaves here, before any output folder is made. The list handed over includes the -A
  // entries, so those are not suggested again.
  if (options.Learn) return Learn(inputs, mode, *AbbreviationsOf(batch), options.Verbose, say);
  // Every name failed (said): a run of no input would only replace a one
  // results file with an empty one.
  if (inputs.Failed && inputs.Paths.empty()) return ExitFailure;
  if (!options.OutputDir.empty() && !MakeOutputFolders(options.OutputDir, inputs.NamesUnder, say))
    return ExitFailure;

  batch.Mode = mode;
  // Paths and names under the output folder belong together by index; dropping or reordering one
  // list without the other would give results the wrong names.
  batch.Inputs = inputs.Paths;
  batch.NamesUnderOutputDir = inputs.NamesUnder;
  batch.OutputDir = options.OutputDir;
  batch.OneFile = !options.OneFile.empty();
  batch.OneFileName = options.OneFile;
  batch.LineBuffered = options.LineBuffered;
  batch.SaveReasons = true;
  batch.TellNul = true;
  batch.LineNumbers = options.LineNumbers;
  batch.Tags = options.Tags;
  batch.Jobs = options.Jobs;
  batch.Rules = *ParseRuleSet(options.Rules);
  batch.Language = *ParseLanguage(options.Language);
  batch.Format = *ParseOutputFormat(options.Format);
  batch.Paragraphs = options.Paragraphs;
  // Both callbacks use the console by reference, and its methods lock, so they may be called from
  // several threads. The console is main's and outlives the run.
  TBatchRun run(batch, say, [&console](const TBatchProgress& p) { console.Progress(p); });
  const bool ok = run.Run();
  console.EndProgress();
  // Quiet on success, as other tools are: the count only when asked for.
  if (!options.Quiet && options.Verbose)
    console.Say(CompletionMessage(static_cast<long long>(run.Counts().FilesSegmented),
                                  ElapsedSecondsText(startTick, TickCount())));
  // A folder or name that failed while inputs were gathered makes the exit status 1 even when
  // every file in the batch went well.
  return ok && !inputs.Failed ? EXIT_SUCCESS : ExitFailure;
}

// CLI11 puts the option's name before a check's message, and the engine's
// messages name it already: «--rules: --rules must be one of …».
std::string NamedOnce(const std::string& message) {
  // In «--rules: --rules must be one of» the first colon is at 7, the rest starts with the same
  // name and a blank, and the rest alone is returned. «--jobs: x is not a number» stays whole. The
  // blank is required so that a longer word that merely begins with the name does not count.
  const size_t colon = message.find(": ");
  if (colon == std::string::npos || colon == 0) return message;
  const std::string_view rest = std::string_view(message).substr(colon + 2);
  const std::string_view name = std::string_view(message).substr(0, colon);
  return rest.starts_with(name) && rest.substr(name.size()).starts_with(' ') ? std::string(rest)
                                                                             : message;
}

// A check of a name the engine reads (RunSettings.h), in any letter case.
template <class Known>
CLI::Validator NameCheck(std::string option, std::vector<std::string_view> names, Known known) {
  // CLI11 takes an empty string as a pass and any other as the error message. The captures are
  // copies, because the validator is run long after NameCheck has returned.
  return CLI::Validator(
      [option, names, known](const std::string& name) {
        return known(name) ? std::string() : UnknownNameMessage(option, name, names);
      },
      "");
}

// A usage error when the file given with -a plainly is not there; when
// stat fails otherwise, reading it says what is wrong. (Names in usage
// errors stand as given: main shows the whole message safely.)
std::string ListGivenProblem(const std::string& path) {
  // Only a missing file and a folder are refused, so /dev/null and a named pipe pass.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return IsMissing(errno) ? "File does not exist: " + path : "";
  return S_ISDIR(info.st_mode) ? "Is a folder, not a file: " + path : "";
}

} // namespace

// Sets up the process, parses, checks what single options cannot check on their own, settles
// language and rules, and hands over to Run. The checks between options come before Run so that a
// usage error leaves no folder or result behind.
int main(int argc, char** argv) {
  OpenStandardDescriptors();
  // First, before any thread: an interrupted run removes its temporaries.
  HandleExitSignals();
  TakeOverBrokenPipes();
  TakeOverProcessHelpers();
  // Without this call the program stays in the C locale, and nl_langinfo would not give the user's
  // codeset. Only LC_CTYPE is set, so printf keeps writing a decimal point in scores and rates,
  // whatever the user's locale.
  std::setlocale(LC_CTYPE, "");
  TOptions options;
  CLI::App app{"Cuts plain text into one sentence per line: each FILE gets its results\n"
               "beside it, named by form (a.txt gives a.seg, with -f jsonl a.jsonl, with -f plain\n"
               "a.sent); standard input (no FILE, or -) streams to output. For pipelines, give\n"
               "-f plain: a sentence a line, LF. The default form, seg, is the results file the\n"
               "window writes, kept byte for byte: CRLF line ends, and a sentence keeps the\n"
               "blank that followed its period.",
               ProgramName};
  // Added before option_defaults, whose policy applies only to options added after it: FILE goes
  // on collecting every name.
  app.add_option("FILE", options.Files, "input text files")->type_name("");
  // An option given again overrides the earlier one, as with other tools.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_flag("-R,--recursive", options.Recursive,
               "a folder FILE stands for every .txt below it (any case, hidden ones too;\n"
               "links to folders are not followed), in name order");
  app.add_option("--files-from", options.FilesFrom,
                 "read more FILE names from LIST, one a line (- : standard input)")
      ->type_name("LIST");
  app.add_flag("-0,--null", options.NulNames,
               "the names in LIST are ended by NUL, not by line ends (with --files-from)");
  auto* outputDir =
      app.add_option("--output-dir", options.OutputDir,
                     "results into DIR (made when missing) instead of beside each input,\n"
                     "under their file names; with -R, in the folders below; names from\n"
                     "--files-from keep their folders (a leading / and a .. that would\n"
                     "climb out of DIR are dropped: /a/b.txt and ../a/b.txt give DIR/a/b.seg)")
          ->type_name("DIR");
  auto* oneFile = app.add_option("-o,--one-file", options.OneFile,
                                 "all results into NAME, exactly as given (- : standard output)")
                      ->type_name("NAME");
  // Giving both is refused by the parser, so Run never has to choose between a folder and one
  // file.
  outputDir->excludes(oneFile);
  app.add_flag("-n,--line-numbers", options.LineNumbers, "number the sentences (\"1.<TAB>\")");
  app.add_flag("-t,--tags", options.Tags, "enclose each sentence in <s> and </s>");
  app.add_option("-a,--abbrev", options.Abbrev, "abbreviation file (default: see below)")
      ->type_name("FILE")
      ->check([](const std::string& path) { return ListGivenProblem(path); });
  // TakeAll replaces the TakeLast set as default above, since every -A file is to add its entries.
  app.add_option("-A,--add-abbreviations", options.AddAbbrev,
                 "add the entries of FILE to the list the run uses (repeatable)")
      ->type_name("FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->check([](const std::string& path) { return ListGivenProblem(path); });
  auto* learn = app.add_flag("--learn-abbreviations", options.Learn,
                             "segment nothing: print the abbreviations the inputs suggest, surest\n"
                             "first, one a line as ENTRY<TAB>COUNT<TAB>EXAMPLE (cut -f1 gives\n"
                             "abbrev.ini lines; -v adds the score and the uses without a period),\n"
                             "leaving out those of the list the run uses");
  // It writes no results: where they would go is no question to answer.
  learn->excludes(oneFile)->excludes(outputDir);
  app.add_option("-e,--encoding", options.Encoding,
                 "auto (from the locale), utf-8, cp936, latin1, iso-8859-15,\n"
                 "cp1252, single-byte; any case, and the usual names: GBK,\n"
                 "GB18030, UTF8, ISO-8859-1, Windows-1252, ...")
      ->type_name("MODE")
      ->check(CLI::Validator(
          [](const std::string& name) {
            // «auto» is accepted beside the mode names and Run tests for it before parsing, so the
            // dereference there is reached only with a name that parsed.
            return ParseTextMode(name) || name == "auto" ? std::string()
                                                         : name + " is no text mode";
          },
          ""))
      ->capture_default_str();
  app.add_option("-r,--rules", options.Rules,
                 "specified (the two passes), extended (more accurate; see the rules\n"
                 "below; the default for every language but English)")
      ->type_name("SET")
      ->check(NameCheck("--rules", RuleSetNames(),
                        [](const std::string& name) { return ParseRuleSet(name).has_value(); }))
      ->capture_default_str();
  app.add_option("-l,--lang", options.Language,
                 "the text's language: en, de, fr, es, pt, ru, zh, ja (or its name:\n"
                 "german, deutsch, ...), or auto, found line by line (by paragraph\n"
                 "with -p); every language but English is cut by the extended rules")
      ->type_name("CODE")
      ->check(NameCheck("--lang", LanguageNames(),
                        [](const std::string& name) { return ParseLanguage(name).has_value(); }))
      ->capture_default_str();
  app.add_option("-f,--format", options.Format,
                 "seg (the results file form), plain (the sentences as written, LF),\n"
                 "jsonl (one object per sentence, with byte offsets)")
      ->type_name("FORM")
      ->check(
          NameCheck("--format", OutputFormatNames(),
                    [](const std::string& name) { return ParseOutputFormat(name).has_value(); }))
      ->capture_default_str();
  app.add_flag("-p,--paragraphs", options.Paragraphs,
               "join lines into paragraphs (blank lines between): sentences may span lines");
  app.add_flag("-b,--line-buffered", options.LineBuffered,
               "write each input line's sentences at once (for interactive use)");
  app.add_option("-j,--jobs", options.Jobs, "segment on N threads (default: all cores)")
      ->type_name("N")
      ->check(CLI::Validator(
          [](const std::string& value) {
            // Runs before the range check, so «4x» or an empty value gets a plain message; 0 and
            // 2000 are all digits, pass here, and are refused by the range of 1 to 1024.
            return !value.empty() && value.find_first_not_of("0123456789") == std::string::npos
                       ? std::string()
                       : value + " is not a number";
          },
          ""))
      ->check(CLI::Range(1u, 1024u).description(""));
  // With -v as well, the lines on text mode, language and lists still appear: only the summary
  // gives way to -q.
  app.add_flag("-q,--quiet", options.Quiet,
               "no progress line, no hint when standard input is a terminal, no summary");
  app.add_flag("-v,--verbose", options.Verbose,
               "say which abbreviation list, text mode, language and rules the run uses,\n"
               "and how many files it segmented");
  app.set_version_flag("--version", std::string(ProgramName) + " " + QUORVEL_VERSION);
  app.footer("Abbreviations: -a FILE, else ./abbrev.ini, else the user's list\n"
             "  ${XDG_DATA_HOME:-~/.local/share}/quorvel/abbrev.ini, else the built-in list;\n"
             "  -a /dev/null for none; each -A FILE adds its entries to that list. None is\n"
             "  ever created; -v says which ones a run uses.\n"
             "Progress: a line on standard error when it is a terminal that standard output\n"
             "  is not; nothing else is said on success.\n"
             "Examples:\n"
             "  zcat dump.txt.gz | quorvel-cli -f plain | wc -l   count sentences\n"
             "  quorvel-cli -n -t corpus/*.txt      numbered, tagged corpus/*.seg\n"
             "The rules: rules.md in " QUORVEL_DOC_DIR " (docs/ in the source tree).\n"
             "Exit status: 0 done, 1 an input or a result failed, 2 usage. See quorvel-cli(1).");
  // Returns the exit status as well as printing, so a caller can write return usageError(...) in
  // one step.
  const auto usageError = [](const std::string& message) {
    std::cerr << ProgramName << ": " << message << "\n"
              << "Run with --help for more information." << std::endl;
    return ExitUsage;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version as exceptions too, with exit code 0; app.exit prints
    // their text and gives back that 0.
    if (e.get_exit_code() == 0) return app.exit(e);
    return usageError(ShownName(NamedOnce(e.what())));
  }
  // The dereference holds because Format is either the default or a name its check accepted.
  if (*ParseOutputFormat(options.Format) != TOutputFormat::Seg &&
      (options.LineNumbers || options.Tags))
    return usageError("--line-numbers and --tags apply to --format seg only");
  // Taken silently, -0 would leave the user sure the list was read by NUL.
  if (options.NulNames && options.FilesFrom.empty())
    return usageError("-0 applies to --files-from only");
  // True with neither FILE nor list, or with «-» among the arguments. A «-» inside a list is not
  // seen here; Run looks for it once the list is read.
  const bool standardInput =
      (options.Files.empty() && options.FilesFrom.empty()) ||
      std::find(options.Files.begin(), options.Files.end(), "-") != options.Files.end();
  // Before the folder is made: it would stay empty.
  if (!options.OutputDir.empty() && standardInput) return usageError(OutputDirTakesNoStandardInput);
  {
    // ApplyLanguage is told whether --rules was typed, because the value alone cannot show it:
    // «specified» is also the default. So -l de without -r can get the extended rules, while a
    // reason returned ends the run as a usage error.
    TRunSettings chosen;
    chosen.Rules = *ParseRuleSet(options.Rules);
    chosen.Language = *ParseLanguage(options.Language);
    if (const std::optional<Text> why = ApplyLanguage(chosen, app.count("--rules") > 0)) {
      std::cerr << ProgramName << ": " << *why << "\n"
                << "Run with --help for more information." << std::endl;
      return ExitUsage;
    }
    // Written back as names, since Run parses these strings again.
    options.Rules = std::string(RuleSetName(chosen.Rules));
    options.Language = chosen.Language;
  }
  // Made outside the try below, so the handler can still use it to tell what went wrong.
  TConsole console(!options.Quiet && ProgressCanShow());
  // A user who typed no name would otherwise face a silent wait.
  if (!options.Quiet && options.Files.empty() && options.FilesFrom.empty() &&
      isatty(STDIN_FILENO) == 1 && isatty(STDERR_FILENO) == 1)
    console.Say("reading standard input; --help for usage");
  try {
    return Run(options, console);
  } catch (...) {
    // Fetched while the exception is still being handled. Telling it can itself throw, with memory
    // short for instance, so the inner try swallows that and the exit status is 1 either way.
    const std::string text = CurrentFailureText();
    try {
      console.Say(text);
    } catch (...) {
    }
    return ExitFailure;
  }
}
