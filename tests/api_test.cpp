// The C++ library as its callers use it: strings, not files.
#include <gtest/gtest.h>
#include <quorvel/quorvel.h>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::vector<std::string> Sentences(const quorvel::Segmenter& segmenter, std::string_view text) {
  const std::vector<std::string_view> split = segmenter.Split(text);
  return {split.begin(), split.end()};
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
