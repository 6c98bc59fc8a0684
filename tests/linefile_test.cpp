/*
 * Checks how files become lists of lines and how such lists become files again, working on real
 * files in a scratch folder. One table of byte contents goes through two readers, the one that
 * takes a file at once and the one that takes it in blocks, so both must give the same lines;
 * random contents then set the block reader against a cursor over the whole content. The writing
 * tests cover line ends, the kind of error raised, and numbers and tags put on lines in place.
 * Tests of relative names first enter the scratch folder, since such names resolve against the
 * current one.
 */
#include "TestSupport.h"
#include "base/Errors.h"
#include "files/LineFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>

namespace {

using Lines = std::vector<std::string>;

struct TReadCase {
  const char* Name;
  std::string Content;
  Lines Expected;
};

// CR, LF and CR LF each end one line, so 0D 0D 0A is a CR and then a pair, with one empty line
// between "a" and "b". The first NUL ends the content whatever follows: UTF-16 text therefore
// stops after FF FE 41.
const TReadCase ReadCases[] = {
    {"CrLf", Bytes("61 0D 0A 62"), {"a", "b"}},
    {"LoneCr", Bytes("61 0D 62"), {"a", "b"}},
    {"LoneLf", Bytes("61 0A 62"), {"a", "b"}},
    {"LfCrIsTwoLineEnds", Bytes("61 0A 0D 62"), {"a", "", "b"}},
    {"CrCrLfIsTwoLineEnds", Bytes("61 0D 0D 0A 62"), {"a", "", "b"}},
    {"FinalLineEndAddsNoLine", Bytes("61 0D 0A"), {"a"}},
    {"EmptyLineBeforeTheEnd", Bytes("61 0D 0A 0D 0A"), {"a", ""}},
    {"OnlyALineEnd", Bytes("0D 0A"), {""}},
    {"EmptyContent", "", {}},
    {"NulEndsTheContent", Bytes("61 62 00 63 64 0D 0A 65"), {"ab"}},
    {"NulFirst", Bytes("00 61"), {}},
    {"ByteOrderMarkMidwayKept", Bytes("41 0A EF BB BF 42"), {"A", Bytes("EF BB BF 42")}},
    {"Utf16ReadAsBytes", Bytes("FF FE 41 00 42 00"), {Bytes("FF FE 41")}},
    {"LastLineWithoutEnd", "one\ntwo", {"one", "two"}},
};

class ReadTest : public testing::TestWithParam<TReadCase> {};

TEST_P(ReadTest, SplitsLines) {
  TScratchDir dir;
  WriteFile(dir / "in.txt", GetParam().Content);
  EXPECT_EQ(ReadLineFile(dir / "in.txt").ToVector(), GetParam().Expected);
}

// The lines of a file read in blocks of whole lines of the given size.
Lines BlockLines(const std::string& path, size_t block) {
  const TDescriptor fd(open(path.c_str(), O_RDONLY));
  TBlockReader reader(fd.Get(), block);
  TByteBuffer buffer;
  Lines lines;
  int error = 0;
  while (reader.Next(buffer, error)) {
    // A new cursor for each block is right only because a block ends where a line ends; a CR LF
    // pair split over two blocks would show up as an extra empty line.
    TLineCursor cursor(buffer.View());
    // Each line is copied, as the view points into the buffer that the next block refills.
    for (std::string_view line; cursor.Next(line);) lines.emplace_back(line);
  }
  // Looked at after the loop, or a read that failed midway would pass for a short file.
  EXPECT_EQ(error, 0);
  return lines;
}

TEST_P(ReadTest, BlockReaderSplitsTheSame) {
  TScratchDir dir;
  WriteFile(dir / "in.txt", GetParam().Content);
  // The small sizes put block ends inside lines and pairs: with 2, the content 61 0D 0A 62 would
  // be divided between CR and LF. 4096 takes each row in one block.
  for (size_t block : {1, 2, 3, 5, 4096})
    EXPECT_EQ(BlockLines(dir / "in.txt", block), GetParam().Expected) << "block " << block;
}

INSTANTIATE_TEST_SUITE_P(LineEnds, ReadTest, testing::ValuesIn(ReadCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// A list saved with a byte-order mark keeps its first entry: the mark at a
// list file's start is no part of it (content read in blocks keeps it; the
// engine skips it where an input's text starts).
TEST(ReadLineFile, AByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
  TScratchDir dir;
  WriteFile(dir / "in.txt", Bytes("EF BB BF 41 0A EF BB BF 42"));
  EXPECT_EQ(ReadLineFile(dir / "in.txt").ToVector(), (Lines{"A", Bytes("EF BB BF 42")}));
  std::optional<uint64_t> nulAt;
  WriteFile(dir / "nul.txt", Bytes("EF BB BF 41 0A 42 00 43"));
  EXPECT_EQ(ReadLineFile(dir / "nul.txt", &nulAt).ToVector(), (Lines{"A", "B"}));
  // The offset counts from the file's start with the mark's three bytes included: A is at 3, LF at
  // 4, B at 5, the NUL at 6.
  EXPECT_EQ(nulAt, std::optional<uint64_t>(6));
}

// Line ends, CR LF pairs and NULs falling on block boundaries: the block
// reader against the whole content split at once.
TEST(TBlockReader, BlockBoundariesChangeNothing) {
  TScratchDir dir;
  std::mt19937 random(7);
  // CR and LF stand twice so that line ends, and pairs of them, come up often in short contents.
  const char alphabet[] = {'a', 'b', '\r', '\n', '\r', '\n', ' ', '\0'};
  for (int round = 0; round < 400; ++round) {
    std::string content;
    // Odd rounds draw from the first 7 characters and so have no NUL; even rounds draw from all 8.
    // Lengths run from 0 to 39. The fixed seed repeats the same contents on every run.
    for (size_t k = random() % 40; k > 0; --k) content += alphabet[random() % (round % 2 ? 7 : 8)];
    WriteFile(dir / "in.txt", content);
    Lines whole;
    TLineCursor cursor(content);
    for (std::string_view line; cursor.Next(line);) whole.emplace_back(line);
    ASSERT_EQ(BlockLines(dir / "in.txt", 1 + random() % 6), whole)
        << "content of " << content.size() << " bytes, round " << round;
  }
}

TEST(ReadLineFile, MissingFileGivesTheOpenErrorWithTheFullPath) {
  TScratchDir dir;
  TInDirectory in(dir.Path());
  try {
    ReadLineFile("missing.txt");
    FAIL() << "no error raised";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + (dir / "missing.txt") + "\". No such file or directory");
  }
}

TEST(ReadLineFile, FolderGivesTheOpenError) {
  TScratchDir dir;
  try {
    // Linux lets a folder be opened for reading and refuses only the read, yet the caller must
    // still get the open error.
    ReadLineFile(dir.Path().string());
    FAIL() << "no error raised";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + dir.Path().string() + "\". Is a directory");
  }
}

TEST(WriteLineFile, EveryLineEndsWithCrLf) {
  TScratchDir dir;
  TLineList lines;
  for (const char* line : {"a", "", "b c"}) lines.Add(line);
  WriteLineFile(dir / "out.seg", lines);
  EXPECT_EQ(ReadFile(dir / "out.seg"), "a\r\n\r\nb c\r\n");
}

TEST(WriteLineFile, EmptyListEmptiesAnExistingFile) {
  TScratchDir dir;
  WriteFile(dir / "out.seg", "old content");
  WriteLineFile(dir / "out.seg", TLineList());
  EXPECT_TRUE(std::filesystem::exists(dir / "out.seg"));
  EXPECT_EQ(ReadFile(dir / "out.seg"), "");
}

TEST(WriteLineFile, FailuresGiveTheCreateAndWriteErrors) {
  TScratchDir dir;
  TLineList lines;
  lines.Add("x");
  try {
    WriteLineFile(dir / "no/such/folder/out.seg", lines);
    FAIL() << "no error raised";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + (dir / "no/such/folder/out.seg") +
                                         "\". No such file or directory");
  }
  EXPECT_THROW(WriteLineFile(dir.Path().string(), lines), EFCreateError);
  // /dev/full can be opened but refuses writes for want of space, which separates the write error
  // from the create error above.
  EXPECT_THROW(WriteLineFile("/dev/full", lines), EWriteError);
}

TEST(LineList, DecorateNumbersThenTagsInPlace) {
  TLineList lines;
  for (int i = 1; i <= 10; ++i) lines.Add("S" + std::to_string(i));
  lines.Decorate(true, true);
  EXPECT_EQ(lines[0], "1.\t<s>S1</s>");
  EXPECT_EQ(lines[9], "10.\t<s>S10</s>");
  // The first line takes 12 bytes and its CR LF 2, so 16 bytes reach just past the next line's
  // "2.".
  EXPECT_EQ(lines.FileBytes().substr(0, 16), "1.\t<s>S1</s>\r\n2.");

  TLineList tagsOnly, numbersOnly, plain;
  tagsOnly.Add("Hi.");
  numbersOnly.Add("Hi.");
  plain.Add("Hi.");
  tagsOnly.Decorate(false, true);
  numbersOnly.Decorate(true, false);
  plain.Decorate(false, false);
  EXPECT_EQ(tagsOnly.FileBytes(), "<s>Hi.</s>\r\n");
  EXPECT_EQ(numbersOnly.FileBytes(), "1.\tHi.\r\n");
  EXPECT_EQ(plain.FileBytes(), "Hi.\r\n");
}

TEST(FullPath, ResolvesRelativeNamesByName) {
  TScratchDir dir;
  TInDirectory in(dir.Path());
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(FullPath("a.txt"), here + "/a.txt");
  // No folder x is made here: "x/.." is dropped by name alone, without asking the disk.
  EXPECT_EQ(FullPath("./x/../b.txt"), here + "/b.txt");
  EXPECT_EQ(FullPath("/c//d/./e"), "/c/d/e");
  EXPECT_EQ(FullPath("/.."), "/");
}

} // namespace
