// A program of someone else's, built against an installed Quorvel.
#include <iostream>
#include <quorvel/quorvel.h>

int main() {
  const quorvel::Segmenter segmenter({.rules = quorvel::Rules::Extended});
  for (std::string_view sentence : segmenter.Split("It rained. We stayed home. i left."))
    std::cout << sentence << '\n';
  std::cout << quorvel::Version() << '\n';
}
