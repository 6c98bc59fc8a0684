// What the fuzz targets share: reading the fuzzer's bytes as parameters and
// stopping loudly when a property fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Takes parameters off the front of the fuzzer's input; what is left is the
// subject.
class TFuzzInput {
 public:
  TFuzzInput(const uint8_t* data, size_t size) : FRest(reinterpret_cast<const char*>(data), size) {}

  // One byte, 0 when the input is used up.
  uint8_t Byte() {
    if (FRest.empty()) return 0;
    const auto b = static_cast<uint8_t>(FRest.front());
    FRest.remove_prefix(1);
    return b;
  }
  // Up to n bytes.
  std::string_view Take(size_t n) {
    const std::string_view part = FRest.substr(0, n);
    FRest.remove_prefix(part.size());
    return part;
  }
  std::string_view Rest() const { return FRest; }

 private:
  std::string_view FRest;
};

// Shows bytes with everything outside printable ASCII as \xHH.
inline std::string Escaped(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

// Ends the run with the property that failed; the fuzzer keeps the input.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "property failed: %s\n", what.c_str());
  std::abort();
}

inline void Expect(bool holds, const std::string& what) {
  if (!holds) Fail(what);
}
