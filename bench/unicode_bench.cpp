// What the character model (base/Unicode.h) costs a rule: its ASCII path
// beside the plain «c >= 'A' && c <= 'Z'» test the rules used before, and
// its walk over text beyond ASCII. Prints MB/s; checks nothing.
#include "base/Unicode.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>
#include <vector>

namespace {

// English-like text: words of lower-case letters, a capital now and then,
// spaces, digits and end marks.
std::string AsciiText(size_t size) {
  std::mt19937 random(5);
  std::string text;
  while (text.size() < size) {
    const size_t length = 1 + random() % 9;
    for (size_t i = 0; i < length; ++i) {
      const char letter = static_cast<char>('a' + random() % 26);
      text += i == 0 && random() % 6 == 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
    }
    text += random() % 12 == 0 ? ". " : random() % 20 == 0 ? " 42 " : " ";
  }
  return text;
}

// German and Russian words in UTF-8, mixed with ASCII ones.
std::string MixedText(size_t size) {
  const char* const words[] = {"Ärger", "über", "Straße", "Дом", "стоит", "Ёлка", "the", "Évian"};
  std::mt19937 random(7);
  std::string text;
  while (text.size() < size) {
    text += words[random() % 8];
    text += random() % 10 == 0 ? ". " : " ";
  }
  return text;
}

// A random place in the text for each look, as a rule looks at the
// character after a mark: the lookups that dominate a rule's cost.
std::vector<size_t> Places(const std::string& text) {
  std::mt19937 random(3);
  std::vector<size_t> places(4096);
  for (size_t& at : places) at = random() % text.size();
  return places;
}

void PlainAsciiTestAtPlaces(benchmark::State& state) {
  const std::string text = AsciiText(1 << 20);
  const std::vector<size_t> places = Places(text);
  for (auto _ : state) {
    size_t upper = 0;
    for (const size_t at : places) {
      const char c = text[at];
      upper += c >= 'A' && c <= 'Z';
    }
    benchmark::DoNotOptimize(upper);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * places.size()));
}
BENCHMARK(PlainAsciiTestAtPlaces);

void IsUpperAtAtPlaces(benchmark::State& state) {
  const std::string text = AsciiText(1 << 20);
  const std::vector<size_t> places = Places(text);
  for (auto _ : state) {
    size_t upper = 0;
    for (const size_t at : places) upper += Unicode::IsUpperAt(text.data(), at, text.size());
    benchmark::DoNotOptimize(upper);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * places.size()));
}
BENCHMARK(IsUpperAtAtPlaces);

void PlainAsciiTestOverText(benchmark::State& state) {
  const std::string text = AsciiText(1 << 20);
  for (auto _ : state) {
    size_t upper = 0;
    for (const char c : text) upper += c >= 'A' && c <= 'Z';
    benchmark::DoNotOptimize(upper);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(PlainAsciiTestOverText);

void IsUpperAtOverText(benchmark::State& state) {
  const std::string text = AsciiText(1 << 20);
  for (auto _ : state) {
    size_t upper = 0;
    for (size_t at = 0; at < text.size(); ++at)
      upper += Unicode::IsUpperAt(text.data(), at, text.size());
    benchmark::DoNotOptimize(upper);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(IsUpperAtOverText);

void DecodeAtOverMixedText(benchmark::State& state) {
  const std::string text = MixedText(1 << 20);
  for (auto _ : state) {
    size_t upper = 0;
    for (size_t at = 0; at < text.size();) {
      const Unicode::TChar c = Unicode::DecodeAt(text.data(), at, text.size());
      upper += (c.Classes & Unicode::Upper) != 0;
      at += c.Length;
    }
    benchmark::DoNotOptimize(upper);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DecodeAtOverMixedText);

} // namespace

BENCHMARK_MAIN();
