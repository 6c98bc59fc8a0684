// The scan, written once over a vector type V of V::Width bytes. Each of
// ByteClassesAvx2.cpp, ByteClassesSsse3.cpp and ByteClassesBytes.cpp
// defines V and includes this inside a namespace of its own; no standard
// header may be included from here.
//
// V offers: Load(p); Table(16 bytes), a TTable for Lookup(table, index),
// which looks each byte's nibble up; LowNibble() and HighNibble(); And;
// and byte tests, Equals(byte), NoneOf(bits), AtLeast(value) and LowBit()
// (bit 0 is set). A test's result (a V whose bytes have their top bit set
// where it holds) offers And, Or, and Mask(), which gives one bit per byte,
// V::Width of them.

// The bits of the 64-byte block at p. Pairs and triples are found with the
// bytes one and two further on, loaded as they are; so p[0, 66) must be
// readable.
template <bool Everything, bool Mail>
inline TBitBlock ScanBlock(const char* p, const V::TTable& low, const V::TTable& high) {
  TBitBlock block;
  // The Mail class is wanted block by block only: its bytes' class bits
  // and the hyphen triples are gathered over the block, and tested once.
  V mail{}, mailTriples{};
  constexpr uint64_t lanes = (uint64_t{1} << V::Width) - 1;
  for (unsigned k = 0; k < 64 / V::Width; ++k) {
    const char* q = p + k * V::Width;
    const V x = V::Load(q);
    const V bits = V::Lookup(low, x.LowNibble()).And(V::Lookup(high, x.HighNibble()));
    const unsigned shift = k * V::Width;
    block.Marks |= static_cast<uint64_t>(bits.AtLeast(Rules::MarkLow).Mask()) << shift;
    if constexpr (Everything) {
      static_assert(Rules::LineEnd == 1, "LowBit reads it");
      const V next = V::Load(q + 1), nextButOne = V::Load(q + 2);
      const auto pairs = x.Equals(Rules::Space).And(next.Equals(Rules::Space));
      const auto triples = x.Equals(Rules::Hyphen)
                               .And(next.Equals(Rules::Hyphen))
                               .And(nextButOne.Equals(Rules::Hyphen));
      block.LineEnds |= static_cast<uint64_t>(bits.LowBit().Mask()) << shift;
      const uint64_t changes =
          (~bits.NoneOf(Rules::ChangeBits).Mask() & lanes) | pairs.Or(triples).Mask();
      block.Changes |= static_cast<uint64_t>(changes) << shift;
      if constexpr (Mail) {
        mail = mail.Or(bits);
        mailTriples = mailTriples.Or(triples);
      }
    }
  }
  if constexpr (Everything && Mail)
    if ((~mail.NoneOf(Rules::MailBits).Mask() & lanes) != 0 || mailTriples.Mask() != 0)
      block.Mail = ~uint64_t{0};
  return block;
}

// The block at byte `at`; one that the two bytes after it would run past
// size is scanned from a copy padded with zeros, whose bits past size are
// then dropped.
template <bool Everything, bool Mail>
inline TBitBlock ScanAt(const char* text, size_t size, size_t at, const V::TTable& low,
                        const V::TTable& high) {
  if (at + 66 <= size) return ScanBlock<Everything, Mail>(text + at, low, high);
  char padded[64 + 2 + V::Width] = {};
  __builtin_memcpy(padded, text + at, size - at < 66 ? size - at : 66);
  TBitBlock block = ScanBlock<Everything, Mail>(padded, low, high);
  if (size - at < 64) {
    const uint64_t kept = (uint64_t{1} << (size - at)) - 1;
    block.LineEnds &= kept;
    block.Changes &= kept;
    block.Marks &= kept; // the Mail flag is the block's, not its bytes'
  }
  return block;
}

template <bool Mail>
void ClassifyEach(const char* text, size_t size, size_t first, size_t last, TBitBlock* out,
                  const V::TTable& low, const V::TTable& high) {
  for (size_t w = first; w < last; ++w) {
    // A page ahead: the processor's own prefetching stops at the end of a
    // page, and the next page of a mapped file is seldom the next in memory.
    __builtin_prefetch(text + w * 64 + 4096);
    out[w] = ScanAt<true, Mail>(text, size, w * 64, low, high);
  }
}

void ClassifyBlocks(const char* text, size_t size, TTextMode mode, bool mail, size_t first,
                    size_t last, TBitBlock* out) {
  const Rules::TNibbleTables& tables = Rules::TablesFor(mode);
  const V::TTable low = V::Table(tables.Low.data()), high = V::Table(tables.High.data());
  if (mail)
    ClassifyEach<true>(text, size, first, last, out, low, high);
  else
    ClassifyEach<false>(text, size, first, last, out, low, high);
}

void ClassifyMarkBlocks(const char* text, size_t size, size_t first, size_t last, uint64_t* out) {
  const Rules::TNibbleTables& tables = Rules::Utf8Tables; // marks are the same in every mode
  const V::TTable low = V::Table(tables.Low.data()), high = V::Table(tables.High.data());
  for (size_t w = first; w < last; ++w)
    out[w] = ScanAt<false, false>(text, size, w * 64, low, high).Marks;
}
