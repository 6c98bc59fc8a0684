// The C++ library as its callers use it: strings, not files. The Doors
// tests hold it against the command line, which they run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <quorvel/quorvel.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::vector<std::string> Sentences(const quorvel::Segmenter& segmenter, std::string_view text) {
  const std::vector<std::string_view> split = segmenter.Split(text);
  return {split.begin(), split.end()};
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// A fresh folder, removed at the end of the test.
struct TFolder {
  std::filesystem::path Path;
  TFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-XXXXXX").string();
    Path = mkdtemp(pattern.data());
  }
  ~TFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
};

// What quorvel-cli prints for the arguments, run in folder as a new user
// runs it: no list file anywhere, so the built-in list is the one used.
std::string CliOutput(const TFolder& folder, const std::string& args) {
  const std::string command = "cd '" + folder.Path.string() + "' && env XDG_DATA_HOME='" +
                              folder.Path.string() +
                              "/.data' LC_ALL=C.UTF-8 '" QUORVEL_CLI "' -q " + args;
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
  }
  return out;
}

} // namespace

// A string's NUL is a character like any other; only a file's first NUL
// ends its text.
TEST(Library, ANulNeverEndsAString) {
  const quorvel::Segmenter segmenter;
  using namespace std::string_literals;
  EXPECT_EQ(Sentences(segmenter, "First one. Second\0 hidden. Third."s),
            (std::vector<std::string>{"First one.", "Second\0 hidden."s, "Third."}));
  EXPECT_EQ(Sentences(segmenter, "Ends.\0"s), (std::vector<std::string>{"Ends."}));
}

TEST(Library, TheDefaultListIsTheShippedOneAndAnEmptyListIsNone) {
  EXPECT_EQ(Sentences(quorvel::Segmenter(), "I met Mr. Smith today."),
            (std::vector<std::string>{"I met Mr. Smith today."}));
  EXPECT_EQ(Sentences(quorvel::Segmenter({.abbreviations = {}}), "I met Mr. Smith today."),
            (std::vector<std::string>{"I met Mr.", "Smith today."}));
}

// extra_abbreviations adds to the list in use, whichever it is.
TEST(Library, ExtraAbbreviationsAddToTheList) {
  const std::string text = "I met Mr. Lee and Qz. Pim there.";
  EXPECT_EQ(Sentences(quorvel::Segmenter({.extra_abbreviations = {"Qz."}}), text),
            (std::vector<std::string>{text}));
  quorvel::Options none;
  none.abbreviations = {};
  none.extra_abbreviations = {"Qz."};
  EXPECT_EQ(Sentences(quorvel::Segmenter(none), text),
            (std::vector<std::string>{"I met Mr.", "Lee and Qz. Pim there."}));
}

// A moved-from segmenter is a valid object that says so, never a crash.
TEST(Library, AMovedFromSegmenterThrowsALogicError) {
  quorvel::Segmenter first;
  const quorvel::Segmenter second = std::move(first);
  EXPECT_EQ(second.Split("It rained. We stayed home.").size(), 2u);
  try {
    (void)first.Split(
        "It rained. We stayed home."); // NOLINT(bugprone-use-after-move): what is tested
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "quorvel::Segmenter: used after it was moved from");
  }
  EXPECT_THROW((void)first.options(), std::logic_error);
  first = quorvel::Segmenter(); // assigned again, it works again
  EXPECT_EQ(first.Split("It rained. We stayed home.").size(), 2u);
}

// A name the system would cut at its NUL read or wrote another file than
// the one named: every call that takes a file name refuses it first.
TEST(Library, ANameThatHoldsANulIsAnInvalidArgument) {
  using namespace std::string_literals;
  const std::string held = "notes\0.txt"s;
  EXPECT_THROW(quorvel::SegmentFiles({held}, {}), std::invalid_argument);
  EXPECT_THROW(quorvel::SegmentFiles({"a.txt"}, {}, {.output = held}), std::invalid_argument);
  EXPECT_THROW(quorvel::PlanResults({held}), std::invalid_argument);
  EXPECT_THROW(quorvel::JoinResults({held}, {.output = "all"}), std::invalid_argument);
  EXPECT_THROW(quorvel::Segmenter::ReadAbbreviations(held), std::invalid_argument);
  EXPECT_THROW(quorvel::TemporaryName(held, "p1.seg"), std::invalid_argument);
  try {
    quorvel::CheckFileName(held);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(),
                 "the file name \"notes\\x00.txt\" holds a NUL byte, which no file name can");
  }
}

// What is no list fails in the engine's words, and compares equal to the
// nearest errno.
TEST(Library, WhatIsNoListIsASystemErrorInItsOwnWords) {
  try {
    quorvel::Segmenter::ReadAbbreviations("/dev/zero");
    FAIL() << "no exception";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code(), std::errc::file_too_large);
    EXPECT_STREQ(e.what(), "/dev/zero: It holds more than 64 MB, which no list does");
  }
}

// Every name of a language the command line takes, and the rules each
// language takes when none are given.
TEST(Library, ALanguageGoesByItsNamesAndTakesItsRules) {
  const struct {
    const char* Name;
    std::optional<std::string> Code;
  } names[] = {
      {"de", "de"},         {"German", "de"}, {"deutsch", "de"}, {"pt-BR", "pt"},
      {"portuguese", "pt"}, {"中文", "zh"},   {"AUTO", "auto"},  {"klingon", std::nullopt},
  };
  for (const auto& name : names)
    EXPECT_EQ(quorvel::ParseLanguage(name.Name), name.Code) << name.Name;
  EXPECT_EQ(quorvel::LanguageNames(),
            (std::vector<std::string>{"en", "de", "fr", "es", "pt", "ru", "zh", "ja", "auto"}));
  using quorvel::Rules;
  EXPECT_EQ(quorvel::RulesOf({}), Rules::Specified);
  EXPECT_EQ(quorvel::RulesOf({.rules = Rules::Extended}), Rules::Extended);
  EXPECT_EQ(quorvel::RulesOf({.language = "german"}), Rules::Extended);
  EXPECT_EQ(quorvel::RulesOf({.language = "auto"}), Rules::Extended);
  EXPECT_EQ(quorvel::RulesOf({.rules = Rules::Extended, .language = "zh"}), Rules::Extended);
}

// The specified rules cut English only: asked for with another language
// they are the command line's usage error, and so is an unknown language,
// before anything is read or written.
TEST(Library, RulesThatCannotCutTheLanguageAreAnInvalidArgument) {
  const struct {
    quorvel::Options Given;
    const char* Said;
  } refused[] = {
      {{.rules = quorvel::Rules::Specified, .language = "de"},
       "the specified rules cut English only; German text is cut by the extended rules"},
      {{.rules = quorvel::Rules::Specified, .language = "chinese"},
       "the specified rules cut English only; Chinese text is cut by the extended rules"},
      {{.language = "klingon"},
       "language must be one of en, de, fr, es, pt, ru, zh, ja, auto, not \"klingon\""},
  };
  const TFolder folder;
  const std::string input = (folder.Path / "a.txt").string();
  std::ofstream(input) << "Ja. Nein.\n";
  for (const auto& c : refused) {
    for (const auto& attempt : std::vector<std::function<void()>>{
             [&] { quorvel::Segmenter{c.Given}; }, [&] { quorvel::RulesOf(c.Given); },
             [&] { quorvel::SegmentFiles({input}, c.Given); }}) {
      try {
        attempt();
        ADD_FAILURE() << "no exception: " << c.Said;
      } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), c.Said);
      }
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path / "a.seg"));
}

// The same sentences as the command line, German and Chinese, from a
// string (--format plain) and from a file (the results file).
TEST(Doors, TheLibraryCutsEachLanguageAsTheCommandLine) {
  for (const char* code : {"de", "zh"}) {
    const TFolder folder;
    const std::string fixture = std::string(QUORVEL_FIXTURES) + "/language-" + code + ".txt";
    const std::string text = ReadAll(fixture);
    std::string plain;
    for (const std::string& sentence : Sentences(quorvel::Segmenter({.language = code}), text))
      plain += sentence + "\n";
    EXPECT_EQ(plain,
              CliOutput(folder, std::string("-l ") + code + " -f plain -o - '" + fixture + "'"))
        << code;
    const std::string ours = (folder.Path / "ours").string();
    quorvel::SegmentFiles({fixture}, {.language = code}, {.output = ours});
    EXPECT_EQ(ReadAll(ours),
              CliOutput(folder, std::string("-l ") + code + " -o - '" + fixture + "'"))
        << code;
  }
}

// File options the command line refuses as a usage error, in its words
// with the fields' names, before anything is read, made or written.
TEST(Library, FileOptionsTheCommandLineRefusesAreAnInvalidArgument) {
  const TFolder folder;
  const std::string input = (folder.Path / "a.txt").string();
  std::ofstream(input) << "One. Two.\n";
  const std::string out = (folder.Path / "out").string();
  const struct {
    const char* Name;
    quorvel::FileOptions Given;
    const char* Said;
  } refused[] = {
      {"one file and a folder",
       {.output = out + ".seg", .outputDir = out},
       "outputDir excludes output"},
      {"numbers with plain",
       {.lineNumbers = true, .format = quorvel::Format::Plain},
       "lineNumbers and tags apply to format seg only"},
      {"tags with jsonl",
       {.tags = true, .format = quorvel::Format::Jsonl},
       "lineNumbers and tags apply to format seg only"},
  };
  for (const auto& c : refused) {
    for (const auto& attempt :
         std::vector<std::function<void()>>{[&] { quorvel::SegmentFiles({input}, {}, c.Given); },
                                            [&] { quorvel::PlanResults({input}, c.Given); },
                                            [&] { quorvel::JoinResults({}, c.Given); }}) {
      try {
        attempt();
        ADD_FAILURE() << c.Name << ": no exception";
      } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), c.Said) << c.Name;
      }
    }
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(Library, FormsGoByTheCommandLineNames) {
  const struct {
    const char* Name;
    quorvel::Format Form;
    const char* Suffix;
  } forms[] = {{"SEG", quorvel::Format::Seg, ".seg"},
               {"plain", quorvel::Format::Plain, ".sent"},
               {"Jsonl", quorvel::Format::Jsonl, ".jsonl"}};
  for (const auto& c : forms) {
    EXPECT_EQ(quorvel::ParseFormat(c.Name), c.Form) << c.Name;
    EXPECT_EQ(quorvel::ResultsSuffix(c.Form), c.Suffix) << c.Name;
  }
  EXPECT_EQ(quorvel::ParseFormat("html"), std::nullopt);
  EXPECT_EQ(quorvel::FormatNames(), (std::vector<std::string>{"seg", "plain", "jsonl"}));
}

// Each form into an output folder, made when missing, and into one file,
// joined from parts as the Dask helper joins them: the command line's
// bytes, and the names PlanResults gave before.
TEST(Doors, EachFormIntoAFolderAndIntoOneFileAsTheCommandLine) {
  const struct {
    const char* Name;
    quorvel::Format Form;
    const char* Suffix;
  } forms[] = {{"seg", quorvel::Format::Seg, ".seg"},
               {"plain", quorvel::Format::Plain, ".sent"},
               {"jsonl", quorvel::Format::Jsonl, ".jsonl"}};
  for (const auto& c : forms) {
    const TFolder folder;
    std::vector<std::string> inputs;
    for (const char* name : {"a.txt", "b.txt"}) {
      inputs.push_back((folder.Path / name).string());
      std::ofstream(inputs.back()) << "It rained. Mr. Smith stayed home.\nWe left at noon!\n";
    }
    const std::string below = (folder.Path / "out" / "below").string();
    const quorvel::FileOptions toFolder{.format = c.Form, .outputDir = below};
    const std::vector<std::string> names = quorvel::SegmentFiles(inputs, {}, toFolder);
    EXPECT_EQ(names, (std::vector<std::string>{below + "/a" + c.Suffix, below + "/b" + c.Suffix}))
        << c.Name;
    EXPECT_EQ(quorvel::PlanResults(inputs, toFolder).names, names) << c.Name;
    const std::string form = std::string("-f ") + c.Name + " -o - ";
    for (size_t i = 0; i < inputs.size(); ++i)
      EXPECT_EQ(ReadAll(names[i]), CliOutput(folder, form + "'" + inputs[i] + "'")) << c.Name;
    const std::string all = (folder.Path / "all").string() + c.Suffix;
    const std::string whole = CliOutput(folder, form + "'" + inputs[0] + "' '" + inputs[1] + "'");
    EXPECT_EQ(quorvel::JoinResults(names, {.output = all, .format = c.Form}, inputs), all);
    EXPECT_EQ(ReadAll(all), whole) << c.Name;
  }
}

// Entries added and entries learned are the command line's: -A against
// extra_abbreviations (strings and files), --learn-abbreviations against
// LearnAbbreviations.
TEST(Doors, AddedAndLearnedAbbreviationsAreTheCommandLines) {
  const TFolder folder;
  std::string text;
  for (int i = 0; i < 30; ++i)
    text += "Dr. Amos moved qtrl. nine crates and Qz. Pim two. They rested.\n";
  const std::string input = (folder.Path / "log.txt").string();
  std::ofstream(input, std::ios::binary) << text;
  std::ofstream(folder.Path / "added.ini", std::ios::binary) << "Qz.\n";
  const quorvel::Options options{.extra_abbreviations = {"Qz."}};
  std::string plain;
  for (const std::string& sentence : Sentences(quorvel::Segmenter(options), text))
    plain += sentence + "\n";
  EXPECT_EQ(plain, CliOutput(folder, "-A added.ini -f plain -o - log.txt"));
  const std::string ours = (folder.Path / "ours").string();
  quorvel::SegmentFiles({input}, options, {.output = ours});
  EXPECT_EQ(ReadAll(ours), CliOutput(folder, "-A added.ini -o - log.txt"));

  std::string learned;
  for (const quorvel::AbbreviationCandidate& c : quorvel::LearnAbbreviations({text}, options))
    learned += c.entry + "\t" + std::to_string(c.count) + "\t" + c.example + "\n";
  EXPECT_EQ(learned, CliOutput(folder, "-A added.ini --learn-abbreviations log.txt"));
  EXPECT_NE(learned.find("qtrl.\t30\t"), std::string::npos) << learned;
}
