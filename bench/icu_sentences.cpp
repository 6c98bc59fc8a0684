// The peer for speed and accuracy figures: ICU's sentence break iterator
// (English rules) over a UTF-8 file, one sentence per output line.
//   icu_sentences FILE > OUT
// Each sentence is written without the whitespace and line ends around it;
// an empty one is skipped.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>
#include <unistd.h>

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icu_sentences FILE > OUT\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) {
    std::fprintf(stderr, "icu_sentences: cannot open %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  const size_t size = static_cast<size_t>(info.st_size);
  const char* text = "";
  if (size > 0) {
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
      std::fprintf(stderr, "icu_sentences: cannot map %s\n", argv[1]);
      return 1;
    }
    madvise(mapped, size, MADV_SEQUENTIAL);
    text = static_cast<const char*>(mapped);
  }

  UErrorCode status = U_ZERO_ERROR;
  UText* utext = utext_openUTF8(nullptr, text, static_cast<int64_t>(size), &status);
  std::unique_ptr<icu::BreakIterator> sentences(
      icu::BreakIterator::createSentenceInstance(icu::Locale::getEnglish(), status));
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "icu_sentences: %s\n", u_errorName(status));
    return 1;
  }
  sentences->setText(utext, status);

  std::string out;
  out.reserve(size_t{1} << 20);
  // Over UTF-8 text the iterator's positions are byte offsets.
  for (int32_t start = sentences->first(), end = sentences->next(); end != icu::BreakIterator::DONE;
       start = end, end = sentences->next()) {
    size_t from = static_cast<size_t>(start), to = static_cast<size_t>(end);
    while (from < to && IsSpace(text[from])) ++from;
    while (to > from && IsSpace(text[to - 1])) --to;
    if (from == to) continue;
    out.append(text + from, to - from);
    out.push_back('\n');
    if (out.size() >= (size_t{1} << 20)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  utext_close(utext);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
