// A program of someone else's, built against an installed Quorvel.
//   outside            the extended rules' sentences of a text, and the version
//   outside FILE       the default segmenter's sentences of FILE, one a line;
//                      then FILE segmented to FILE.seg, and whether this
//                      program's own SIGBUS handler is still the one in place
#include <csignal>
#include <fstream>
#include <iostream>
#include <quorvel/quorvel.h>
#include <sstream>

namespace {

void OwnHandler(int) {}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    quorvel::Options options;
    options.rules = quorvel::Rules::Extended;
    const quorvel::Segmenter segmenter(options);
    for (std::string_view sentence : segmenter.Split("It rained. We stayed home. i left."))
      std::cout << sentence << '\n';
    std::cout << quorvel::Version() << '\n';
    return 0;
  }
  struct sigaction mine {};
  mine.sa_handler = OwnHandler;
  sigemptyset(&mine.sa_mask);
  sigaction(SIGBUS, &mine, nullptr);

  std::ifstream file(argv[1], std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  const std::string text = content.str();
  const quorvel::Segmenter segmenter;
  for (std::string_view sentence : segmenter.Split(text)) std::cout << sentence << '\n';

  quorvel::SegmentFiles({argv[1]}, {});
  struct sigaction now {};
  sigaction(SIGBUS, nullptr, &now);
  std::cout << (now.sa_handler == OwnHandler ? "SIGBUS kept" : "SIGBUS taken over") << '\n';
}
