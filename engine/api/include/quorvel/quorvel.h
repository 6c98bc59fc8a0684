// Quorvel: plain text cut into sentences, in-process.
//
//   #include <quorvel/quorvel.h>
//   quorvel::Options options;
//   options.rules = quorvel::Rules::Extended;
//   quorvel::Segmenter segmenter(options);
//   for (std::string_view s : segmenter.Split("It rained. We stayed home."))
//     std::cout << s << '\n';
//   quorvel::Options german;
//   german.language = "de";
//   quorvel::Segmenter in_german(german); // the extended rules, German's profile
//
// The cuts are the command line's and the window's, byte for byte: the
// text is cleaned to decide them, and each sentence is then given as the
// text's own bytes, trimmed (--format plain). A sentence never spans two
// lines of the text, unless Options::paragraphs joins them. The header, and
// the example, ask for C++17 only.
#pragma once

#include "quorvel/version.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

enum class Rules { Specified, Extended };
// SingleByte reads the code-page-936 full-width pairs byte by byte (the
// window's mode in a locale of any other single-byte codeset); Latin1,
// Latin9 (ISO-8859-15) and Cp1252 are text in those codesets, which have
// no full-width forms: every byte above 7F is left as it is.
enum class Encoding { Utf8, Cp936, SingleByte, Latin1, Latin9, Cp1252 };

// The entries of the shipped abbreviation list, which the library carries:
// what every door (the window, quorvel-cli, this library, Python) uses when
// it is given no list.
std::vector<std::string> ShippedAbbreviations();

struct Options {
  // None given: the language's rules, as the command line chooses them
  // when --rules is not given: the specified rules for English, the
  // extended rules for every other language and for "auto". The
  // specified rules cut English only: given with another language they
  // are a usage error (RulesOf).
  std::optional<Rules> rules = std::nullopt;
  // The text's language, by any name ParseLanguage takes: "en" (the
  // default), "de", "german", "deutsch", "pt-BR", ..., or "auto" for the
  // language found paragraph by paragraph (line by line without
  // paragraphs).
  std::string language = "en";
  Encoding encoding = Encoding::Utf8;
  // Entries as abbrev.ini holds them; the shipped list unless set. An
  // empty list means no abbreviations at all.
  std::vector<std::string> abbreviations = ShippedAbbreviations();
  // Entries added to abbreviations, as the command line's -A adds a
  // file's: the words of the user's texts that the list lacks, without
  // giving up the shipped entries.
  std::vector<std::string> extra_abbreviations = {};
  // Lines are joined into paragraphs, which blank lines separate, and a
  // sentence may span lines (the command line's --paragraphs): for
  // hard-wrapped text. A span then still gives the text's own bytes, line
  // ends and all.
  bool paragraphs = false;
};

// The names every door takes, in any letter case: "specified", "extended";
// "utf-8", "cp936", "single-byte", "latin1", "iso-8859-15", "cp1252" and
// the usual names of what they stand for ("GBK", "GB18030", "GB2312",
// "EUC-CN", "ISO-8859-1", "Latin9", "Windows-1252", ...). Nothing for any
// other name.
std::optional<Rules> ParseRules(std::string_view name);
std::optional<Encoding> ParseEncoding(std::string_view name);
// The code of a language ("de") from any of its names, in any letter
// case: the code, the code with a region ("de-AT", "pt_BR"), the English
// name as NLTK gives it ("german"), the language's own ("deutsch",
// "español", "русский") and "auto"; nothing for a language no profile
// serves.
std::optional<std::string> ParseLanguage(std::string_view name);
// The names each takes, the usual one first, for messages; the
// languages' codes with "auto" last.
std::vector<std::string> RulesNames();
std::vector<std::string> EncodingNames();
std::vector<std::string> LanguageNames();

// The rules a run of options cuts by: options.rules when given, else the
// language's (see Options::rules). Throws std::invalid_argument, in the
// command line's words, for a language no profile serves («language must
// be one of en, de, ..., not "x"») and for the specified rules given with
// any language but English («the specified rules cut English only; German
// text is cut by the extended rules»). Segmenter and SegmentFiles check
// their options so, before anything else.
Rules RulesOf(const Options& options);

struct Span {
  std::size_t begin = 0, end = 0; // byte offsets into the text given
  // Written out, so that the header asks for C++17 only.
  friend bool operator==(const Span& a, const Span& b) {
    return a.begin == b.begin && a.end == b.end;
  }
  friend bool operator!=(const Span& a, const Span& b) { return !(a == b); }
};

class Segmenter {
 public:
  // Nothing is read or written: the abbreviations are the options'.
  // Throws std::invalid_argument for options RulesOf refuses.
  explicit Segmenter(Options options = {});
  ~Segmenter();
  Segmenter(Segmenter&&) noexcept;
  Segmenter& operator=(Segmenter&&) noexcept;

  // Reads a list in the abbrev.ini format (one entry a line, CR LF or LF),
  // as every door reads one: never a named pipe, a folder or more than 64
  // MB, nor a link or a file another user planted in a shared folder
  // (/tmp). Throws std::system_error with the path and the reason (its
  // code compares equal to the nearest std::errc), and
  // std::invalid_argument for a path that holds a NUL byte.
  static std::vector<std::string> ReadAbbreviations(const std::string& path);

  // The sentences of text in order, trimmed, as --format plain prints them.
  // A UTF-8 byte-order mark at the start is no part of a sentence. A NUL is
  // a control character like any other: it never ends a string's text
  // (unlike a file's, whose first NUL ends it for every door).
  // Concurrent calls on one Segmenter are safe. A Segmenter that was moved
  // from throws std::logic_error from every call.
  std::vector<Span> Spans(std::string_view text) const;
  // The same as views into text.
  std::vector<std::string_view> Split(std::string_view text) const;

  // The options as given (rules and language as named, not as RulesOf
  // settles them).
  const Options& options() const;

 private:
  struct TState;
  TState& State() const;
  std::unique_ptr<TState> FState;
};

// An abbreviation that texts suggest (LearnAbbreviations).
struct AbbreviationCandidate {
  std::string entry;         // as abbrev.ini holds it: "approx."
  std::uint64_t count = 0;   // times it was seen with its period
  std::uint64_t without = 0; // times the word was seen without one
  double score = 0;          // the evidence that it is an abbreviation; higher is surer
  std::string example;       // a short piece of text around one use, on one line
};

// The abbreviations texts suggest, learned without supervision as the
// command line's --learn-abbreviations learns them: a word that is seen
// before a period far more often than a word is, is short, and is mostly
// followed by what goes on a sentence (a word in lower case, a name it
// goes with) rather than by what starts one. Surest first. The texts are
// read in options.encoding, each as a text of its own; the entries of the
// list options give (abbreviations with extra_abbreviations) are left out.
// Many megabytes take a few seconds; memory grows with the vocabulary.
std::vector<AbbreviationCandidate> LearnAbbreviations(const std::vector<std::string>& texts,
                                                      const Options& options = {});

// The forms results are written in (the command line's -f): seg, the
// results file form (CR LF, numbers and tags); plain, the sentences as the
// text holds them, one a line, LF; jsonl, one JSON object a sentence, with
// its byte offsets.
enum class Format { Seg, Plain, Jsonl };
// "seg", "plain", "jsonl", in any letter case; nothing for any other name.
std::optional<Format> ParseFormat(std::string_view name);
std::vector<std::string> FormatNames();
// What results of the form are named with beside their inputs: ".seg",
// ".sent" (plain) and ".jsonl".
std::string ResultsSuffix(Format format);

// How results files are written (the command line's options). New fields
// come last, so that braces listing the earlier ones keep their meaning.
struct FileOptions {
  // One results file for all (-o), named exactly so (no suffix is added);
  // "-" is standard output. Empty: the results of each input beside it,
  // named by form (a.txt gives a.seg, a.sent or a.jsonl).
  std::string output = {};
  bool lineNumbers = false; // "1.<TAB>" before each sentence (seg only)
  bool tags = false;        // "<s>…</s>" around each sentence (seg only)
  unsigned jobs = 1;        // threads
  Format format = Format::Seg;
  // Each input's results in this folder instead of beside it, under the
  // input's file name, named by form (--output-dir): the folder (and those
  // above it) is made when missing. Cannot go with output.
  std::string outputDir = {};
};

// Segments files and writes their results files exactly as the command
// line does; returns their names, in the order of paths (one name when
// output is given). Throws std::invalid_argument, with nothing read or
// written, for options RulesOf refuses, and for file options the command
// line refuses as a usage error (output with outputDir; lineNumbers or tags
// with a form but seg); std::runtime_error with the
// messages the command line prints when any input or result fails: a
// failed input gets no results, and no input is ever overwritten; with
// output, when no input could be read, the earlier results file stays as
// it was. Throws std::invalid_argument, with nothing read or written,
// when a path or output holds a NUL byte (as do PlanResults and
// JoinResults). Files are read, never mapped, and nothing of the process
// (signal handlers, memory kept for later) changes: a file cut short while
// it is read is a failure like any.
std::vector<std::string> SegmentFiles(const std::vector<std::string>& paths, const Options& options,
                                      const FileOptions& files = {});

// Where SegmentFiles would write, settled before anything is read or
// made (an output folder included): for distributing a run (the Dask
// helper). names holds the results name of each path (the one file's for
// each in one-file mode: output as the command line names it by form, or
// as it is for "-", an existing device or named pipe); refused holds, for
// each path that would be set aside, what the command line says of it
// (its results would replace an earlier input's, or it cannot be told
// apart), and an empty text for the others.
struct ResultsPlan {
  std::vector<std::string> names;
  std::vector<std::string> refused;
};
ResultsPlan PlanResults(const std::vector<std::string>& paths, const FileOptions& files = {});

// Joins parts, each one input's results in files.format (seg without
// numbers), into one results file, in order, as SegmentFiles with
// files.output writes it: the sentences are numbered on across the parts
// when files.lineNumbers; plain and jsonl parts follow one another as they
// are. The file is named as PlanResults names it and written through the
// results writer (the earlier one stays whole until the new one is), and
// never over a file of protect. Returns its name; throws std::runtime_error
// with the command line's message.
std::string JoinResults(const std::vector<std::string>& parts, const FileOptions& files,
                        const std::vector<std::string>& protect = {});

// Throws std::invalid_argument when name holds a NUL byte, which no file
// name can: the system would take the bytes before it for the name, and
// read or write another file. Every call here that takes a file name
// checks it so first; front ends check names they gather themselves.
void CheckFileName(const std::string& name);

// A hidden name beside target, for a part of its results that another
// process writes (the Dask helper's parts), marked as this process's
// temporary in the way the results writer marks its own: once this process
// is gone, the next run of any door that writes in that folder removes it.
// It fits the folder's name limit however long target's name is. tail ends
// it and should make it unique (at most 32 bytes, no '-' or '/'; end it in
// ".seg" so that SegmentFiles takes it as it is).
std::string TemporaryName(const std::string& target, const std::string& tail);

// The library's version, QUORVEL_VERSION of the headers it was built with.
const char* Version();

} // namespace quorvel
