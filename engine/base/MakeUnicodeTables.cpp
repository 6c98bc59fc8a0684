// Builds the character classes of base/Unicode.h from Unicode's own data
// files, at build time (the engine needs no file to find at run time):
//
//   MakeUnicodeTables UnicodeData.txt DerivedCoreProperties.txt
//                     SentenceBreakProperty.txt Scripts.txt OUT.cpp
//
// OUT.cpp holds the two-stage table Unicode::ClassesOf reads: a block
// number for each 256 code points, the distinct blocks (a byte per code
// point, the number of a class set), and the class sets. Exits non-zero,
// writing nothing, when a file is missing or a line cannot be read.
#include "base/Unicode.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr char32_t CodeCount = 0x110000;
constexpr size_t BlockSize = size_t{1} << Unicode::Detail::BlockBits;

[[noreturn]] void Fail(const std::string& why) {
  std::cerr << "MakeUnicodeTables: " << why << "\n";
  std::exit(1);
}

std::vector<std::string> ReadLines(const char* fileName) {
  std::ifstream in(fileName);
  if (!in) Fail(std::string("cannot read ") + fileName);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.empty()) Fail(std::string(fileName) + " is empty");
  return lines;
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

char32_t ParseCode(const std::string& hex, const char* fileName) {
  char* stop = nullptr;
  const unsigned long code = std::strtoul(hex.c_str(), &stop, 16);
  if (hex.empty() || *stop != '\0' || code >= CodeCount)
    Fail(std::string(fileName) + ": not a code point: " + hex);
  return static_cast<char32_t>(code);
}

// The general category of every code point, from UnicodeData.txt, where a
// range is given by its first and last lines ("<CJK Ideograph, First>").
std::vector<std::string> GeneralCategories(const char* fileName) {
  std::vector<std::string> category(CodeCount, "Cn");
  char32_t rangeFirst = 0;
  bool inRange = false;
  for (const std::string& line : ReadLines(fileName)) {
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::stringstream parts(line);
    for (std::string field; std::getline(parts, field, ';');) fields.push_back(field);
    if (fields.size() < 3) Fail(std::string(fileName) + ": short line: " + line);
    const char32_t code = ParseCode(fields[0], fileName);
    const std::string& name = fields[1];
    if (name.size() > 7 && name.compare(name.size() - 7, 7, "First>") == 0) {
      rangeFirst = code;
      inRange = true;
      continue;
    }
    const char32_t first = inRange ? rangeFirst : code;
    for (char32_t c = first; c <= code; ++c) category[c] = fields[2];
    inRange = false;
  }
  return category;
}

// Calls take(first, last, value) for each "XXXX..YYYY ; Value # ..." line.
template <class TTake> void ReadPropertyLines(const char* fileName, TTake take) {
  for (const std::string& line : ReadLines(fileName)) {
    const std::string data = Trim(line.substr(0, line.find('#')));
    if (data.empty()) continue;
    const size_t semicolon = data.find(';');
    if (semicolon == std::string::npos) Fail(std::string(fileName) + ": no value: " + line);
    const std::string range = Trim(data.substr(0, semicolon));
    const std::string value = Trim(data.substr(semicolon + 1));
    const size_t dots = range.find("..");
    const char32_t first = ParseCode(range.substr(0, dots), fileName);
    const char32_t last =
        dots == std::string::npos ? first : ParseCode(range.substr(dots + 2), fileName);
    if (last < first) Fail(std::string(fileName) + ": backward range: " + line);
    take(first, last, value);
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 6)
    Fail("usage: MakeUnicodeTables UnicodeData.txt DerivedCoreProperties.txt "
         "SentenceBreakProperty.txt Scripts.txt OUT.cpp");
  using namespace Unicode;
  std::vector<TClasses> classes(CodeCount, 0);

  // Titlecase letters (Lt) count as upper case: a sentence that opens with
  // one opens with a capital, as the sentence-break rules read it too.
  const std::vector<std::string> category = GeneralCategories(argv[1]);
  for (char32_t c = 0; c < CodeCount; ++c) {
    const std::string& gc = category[c];
    if (gc == "Nd") classes[c] |= Digit;
    if (gc == "Lt") classes[c] |= Upper;
    if (gc == "Mn" || gc == "Mc" || gc == "Me") classes[c] |= Mark;
  }
  const std::map<std::string, TClasses> coreProperties = {
      {"Alphabetic", Letter}, {"Uppercase", Upper}, {"Lowercase", Lower}};
  ReadPropertyLines(argv[2], [&](char32_t first, char32_t last, const std::string& value) {
    const auto found = coreProperties.find(value);
    if (found == coreProperties.end()) return;
    for (char32_t c = first; c <= last; ++c) classes[c] |= found->second;
  });
  const std::map<std::string, TClasses> sentenceBreaks = {
      {"STerm", STerm}, {"ATerm", ATerm}, {"Close", Close}, {"Sp", Sp}};
  size_t sentenceLines = 0;
  ReadPropertyLines(argv[3], [&](char32_t first, char32_t last, const std::string& value) {
    ++sentenceLines;
    const auto found = sentenceBreaks.find(value);
    if (found == sentenceBreaks.end()) return;
    for (char32_t c = first; c <= last; ++c) classes[c] |= found->second;
  });
  if (sentenceLines == 0) Fail(std::string(argv[3]) + " holds no property line");
  // Hiragana and katakana are one class: either tells Japanese.
  const std::map<std::string, TClasses> scripts = {{"Latin", Latin},
                                                   {"Cyrillic", Cyrillic},
                                                   {"Han", Han},
                                                   {"Hiragana", Kana},
                                                   {"Katakana", Kana}};
  size_t scriptLines = 0;
  ReadPropertyLines(argv[4], [&](char32_t first, char32_t last, const std::string& value) {
    ++scriptLines;
    const auto found = scripts.find(value);
    if (found == scripts.end()) return;
    for (char32_t c = first; c <= last; ++c) classes[c] |= found->second;
  });
  if (scriptLines == 0) Fail(std::string(argv[4]) + " holds no property line");

  // The header's inline path answers for ASCII without the table: the two
  // must agree, or the build stops here.
  for (char32_t c = 0; c < 0x80; ++c)
    if (classes[c] != Detail::AsciiClasses[c])
      Fail("the header's ASCII classes differ from Unicode's at " + std::to_string(c));

  std::vector<TClasses> sets;
  std::map<TClasses, uint8_t> setNumber;
  // A block's set numbers as the bytes of a string: a key the map compares
  // as bytes.
  std::vector<std::string> blocks;
  std::map<std::string, size_t> blockNumber;
  std::vector<size_t> blockOf;
  for (char32_t start = 0; start < CodeCount; start += BlockSize) {
    std::string block(BlockSize, '\0');
    for (size_t i = 0; i < BlockSize; ++i) {
      const TClasses set = classes[start + i];
      auto found = setNumber.find(set);
      if (found == setNumber.end()) {
        if (sets.size() == 256) Fail("more than 256 class sets");
        found = setNumber.emplace(set, static_cast<uint8_t>(sets.size())).first;
        sets.push_back(set);
      }
      block[i] = static_cast<char>(found->second);
    }
    auto found = blockNumber.find(block);
    if (found == blockNumber.end()) {
      found = blockNumber.emplace(block, blocks.size()).first;
      blocks.push_back(block);
    }
    blockOf.push_back(found->second);
  }
  if (blocks.size() > 256) Fail("more than 256 distinct blocks: BlockOf holds a byte each");

  const std::string outName = argv[5];
  const std::string tmpName = outName + ".tmp";
  {
    std::ofstream out(tmpName);
    if (!out) Fail("cannot write " + tmpName);
    out << "// Made by MakeUnicodeTables from Unicode's data files; not edited by hand.\n"
        << "// " << blocks.size() << " distinct blocks of " << BlockSize << ", " << sets.size()
        << " class sets: " << blockOf.size() + blocks.size() * BlockSize + sets.size() * 2
        << " bytes.\n"
        << "#include \"base/Unicode.h\"\n\nnamespace Unicode::Detail {\n\n"
        << "const uint8_t BlockOf[" << blockOf.size() << "] = {";
    for (size_t i = 0; i < blockOf.size(); ++i) out << (i % 16 ? " " : "\n  ") << blockOf[i] << ",";
    out << "\n};\n\nconst uint8_t BlockSets[" << blocks.size() * BlockSize << "] = {";
    size_t n = 0;
    for (const auto& block : blocks)
      for (const char set : block)
        out << (n++ % 32 ? " " : "\n  ") << int{static_cast<uint8_t>(set)} << ",";
    out << "\n};\n\nconst TClasses ClassSets[256] = {";
    for (size_t i = 0; i < sets.size(); ++i) out << (i % 16 ? " " : "\n  ") << sets[i] << ",";
    out << "\n};\n\n} // namespace Unicode::Detail\n";
    if (!out.flush()) Fail("cannot write " + tmpName);
  }
  if (std::rename(tmpName.c_str(), outName.c_str()) != 0) Fail("cannot rename to " + outName);
  std::cout << "Unicode classes: " << blocks.size() << " distinct blocks of " << BlockSize << ", "
            << sets.size() << " class sets, "
            << blockOf.size() + blocks.size() * BlockSize + sets.size() * 2 << " bytes\n";
  return 0;
}
