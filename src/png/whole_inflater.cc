#include "png/whole_inflater.h"

#include <array>
#include <cstring>
#include <memory>

#include "png/checksums.h"

namespace png {

namespace {

// ---- Decoding tables ---------------------------------------------------------------------
//
// A code is decoded by looking up the next bits of the stream, least significant first, in a
// primary table of 2^p entries (p: 11 bits for literals and lengths, 8 for distances, 7 for
// the code lengths' code). Codes longer than p bits continue in a subtable of 2^(15 - p)
// entries, found through the entry of their first p bits. Each entry is 32 bits:
//   bits 0-7    bits to take from the stream: the code and, for lengths and distances, the
//               extra bits after it
//   bits 8-11   the code's own length
//   bit 12      a literal byte
//   bit 13      a link to a subtable (value: where it starts)
//   bit 14      the end of the block
//   bit 15      a code that zlib refuses (or none at all, in a set zlib lets stay incomplete)
//   bits 16-31  the value: the literal, the base length or distance, the subtable's start

constexpr std::uint32_t kLiteral = 1u << 12;
constexpr std::uint32_t kSubtable = 1u << 13;
constexpr std::uint32_t kEndOfBlock = 1u << 14;
constexpr std::uint32_t kInvalid = 1u << 15;
constexpr std::uint32_t kSpecial = kSubtable | kEndOfBlock | kInvalid;

constexpr unsigned kMaxCodeBits = 15;
constexpr unsigned kLiteralBits = 11;
constexpr unsigned kDistanceBits = 8;
constexpr unsigned kCodeLengthBits = 7;

// A subtable for each code longer than the primary bits at most.
constexpr std::size_t TableSize(unsigned primary_bits, unsigned symbols) {
  return (std::size_t{1} << primary_bits) +
         std::size_t{symbols} * (std::size_t{1} << (kMaxCodeBits - primary_bits));
}
constexpr std::size_t kLiteralTableSize = TableSize(kLiteralBits, 288);
constexpr std::size_t kDistanceTableSize = TableSize(kDistanceBits, 32);

constexpr std::uint32_t Entry(std::uint32_t value, std::uint32_t extra_bits, std::uint32_t flags) {
  return value << 16 | flags | extra_bits;
}

// What each literal/length symbol stands for, before its code length is added. zlib's fixed
// table leaves out 286 and 287.
constexpr std::array<std::uint32_t, 288> kLiteralSymbols = [] {
  constexpr std::uint16_t kBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
  constexpr std::uint8_t kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  std::array<std::uint32_t, 288> symbols{};
  for (unsigned s = 0; s < 256; ++s) symbols[s] = Entry(s, 0, kLiteral);
  symbols[256] = Entry(0, 0, kEndOfBlock);
  for (unsigned s = 257; s < 286; ++s) symbols[s] = Entry(kBase[s - 257], kExtra[s - 257], 0);
  symbols[286] = symbols[287] = kInvalid;
  return symbols;
}();

// What each distance symbol stands for; zlib's fixed table leaves out 30 and 31.
constexpr std::array<std::uint32_t, 32> kDistanceSymbols = [] {
  constexpr std::uint16_t kBase[30] = {
      1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
      193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  std::array<std::uint32_t, 32> symbols{};
  for (unsigned s = 0; s < 30; ++s) {
    const std::uint32_t extra = s < 4 ? 0 : s / 2 - 1;
    symbols[s] = Entry(kBase[s], extra, 0);
  }
  symbols[30] = symbols[31] = kInvalid;
  return symbols;
}();

constexpr std::array<std::uint32_t, 19> kCodeLengthSymbols = [] {
  std::array<std::uint32_t, 19> symbols{};
  for (unsigned s = 0; s < 19; ++s) symbols[s] = Entry(s, 0, 0);
  return symbols;
}();

// Each byte with its bits in the opposite order.
constexpr std::array<std::uint8_t, 256> kReversed = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = 0;
    for (unsigned b = 0; b < 8; ++b) r |= ((i >> b) & 1u) << (7 - b);
    table[i] = static_cast<std::uint8_t>(r);
  }
  return table;
}();

unsigned Reverse(unsigned code, unsigned length) {
  const unsigned reversed = unsigned{kReversed[code & 0xFF]} << 8 | kReversed[(code >> 8) & 0xFF];
  return reversed >> (16 - length);
}

// What zlib lets an incomplete set of codes be.
enum class Incomplete : std::uint8_t {
  kRefused,          // the code lengths' own code
  kSingleCode,       // literal/length codes: one code of one bit
  kSingleCodeOrNone  // distance codes: that, or no code at all
};

// Fills `table` for the code lengths `lengths` of `symbols` (each symbol's meaning taken from
// `meanings`). False where zlib refuses the set: over-subscribed, or incomplete beyond what
// `incomplete` allows.
bool BuildTable(const std::uint8_t* lengths, unsigned count, const std::uint32_t* meanings,
                unsigned primary_bits, Incomplete incomplete, std::uint32_t* table) {
  // Counted in four interleaved tallies: in one, each count would wait for the one before
  // whenever neighbouring symbols share a length, as most do.
  unsigned tallies[4][kMaxCodeBits + 1] = {};
  unsigned s = 0;
  for (; s + 4 <= count; s += 4) {
    ++tallies[0][lengths[s]];
    ++tallies[1][lengths[s + 1]];
    ++tallies[2][lengths[s + 2]];
    ++tallies[3][lengths[s + 3]];
  }
  for (; s < count; ++s) ++tallies[0][lengths[s]];
  unsigned counts[kMaxCodeBits + 1] = {};
  for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
    counts[length] =
        tallies[0][length] + tallies[1][length] + tallies[2][length] + tallies[3][length];
  }
  int left = 1;
  unsigned longest = 0;
  for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
    left = (left << 1) - static_cast<int>(counts[length]);
    if (left < 0) return false;
    if (counts[length] != 0) longest = length;
  }
  if (left > 0) {
    const bool allowed = (longest == 1 && incomplete != Incomplete::kRefused) ||
                         (longest == 0 && incomplete == Incomplete::kSingleCodeOrNone);
    if (!allowed) return false;
  }

  // The first code of each length, as the canonical assignment gives them.
  unsigned next[kMaxCodeBits + 2] = {};
  unsigned code = 0;
  for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
    code = (code + counts[length - 1]) << 1;
    next[length] = code;
  }
  // Codes go in order of length and, within a length, of symbol.
  unsigned offsets[kMaxCodeBits + 2] = {};
  for (unsigned length = 1; length <= kMaxCodeBits; ++length) {
    offsets[length + 1] = offsets[length] + counts[length];
  }
  std::uint16_t sorted[288];
  for (s = 0; s < count; ++s) {
    if (lengths[s] != 0) sorted[offsets[lengths[s]]++] = static_cast<std::uint16_t>(s);
  }
  const unsigned coded = offsets[kMaxCodeBits];
  const auto entry_of = [&](unsigned symbol, unsigned length) {
    const std::uint32_t meaning = meanings[symbol];
    return (meaning & kInvalid) != 0 ? kInvalid : meaning + length + (length << 8);
  };

  // The primary table grows by doubling: the table for codes of up to n bits, copied onto
  // its upper half, serves those codes at n + 1 bits, and each code of n + 1 bits then takes
  // one entry. Lookups that no code answers (in a set zlib lets stay incomplete) keep the
  // first entries' mark of a code zlib refuses.
  table[0] = table[1] = kInvalid;
  unsigned i = 0;
  for (unsigned length = 1; length <= primary_bits; ++length) {
    const std::size_t size = std::size_t{1} << length;
    if (length > 1) std::memcpy(table + size / 2, table, size / 2 * sizeof(std::uint32_t));
    for (; i < coded && lengths[sorted[i]] == length; ++i) {
      table[Reverse(next[length]++, length)] = entry_of(sorted[i], length);
    }
  }

  const std::size_t primary_size = std::size_t{1} << primary_bits;
  const unsigned sub_bits = kMaxCodeBits - primary_bits;
  const std::size_t sub_size = std::size_t{1} << sub_bits;
  std::size_t next_subtable = primary_size;
  // Codes longer than the primary bits that begin alike follow one another in canonical
  // order, so each run of them gets the subtable opened at its first.
  unsigned open_prefix = ~0u;
  std::uint32_t* subtable = nullptr;
  for (; i < coded; ++i) {
    const unsigned symbol = sorted[i];
    const unsigned length = lengths[symbol];
    const unsigned reversed = Reverse(next[length]++, length);
    const unsigned prefix = reversed & (primary_size - 1);
    if (prefix != open_prefix) {
      open_prefix = prefix;
      table[prefix] = Entry(static_cast<std::uint32_t>(next_subtable), 0, kSubtable);
      subtable = table + next_subtable;
      std::fill(subtable, subtable + sub_size, kInvalid);
      next_subtable += sub_size;
    }
    const std::uint32_t entry = entry_of(symbol, length);
    for (std::size_t at = reversed >> primary_bits; at < sub_size;
         at += std::size_t{1} << (length - primary_bits)) {
      subtable[at] = entry;
    }
  }
  return true;
}

struct Tables {
  std::uint32_t literals[kLiteralTableSize];
  std::uint32_t distances[kDistanceTableSize];
};

const Tables& FixedTables() {
  static const std::unique_ptr<Tables> fixed = [] {
    auto tables = std::make_unique<Tables>();
    std::uint8_t lengths[288];
    std::fill(lengths, lengths + 144, 8);
    std::fill(lengths + 144, lengths + 256, 9);
    std::fill(lengths + 256, lengths + 280, 7);
    std::fill(lengths + 280, lengths + 288, 8);
    BuildTable(lengths, 288, kLiteralSymbols.data(), kLiteralBits, Incomplete::kRefused,
               tables->literals);
    std::fill(lengths, lengths + 32, 5);
    BuildTable(lengths, 32, kDistanceSymbols.data(), kDistanceBits, Incomplete::kRefused,
               tables->distances);
    return tables;
  }();
  return *fixed;
}

// ---- Decoding ----------------------------------------------------------------------------

// Output room below which each copy is bounded exactly; above it, copies may write whole
// words past their end.
constexpr std::size_t kFastRoom = 258 + 16;

// For a distance under 8, the smallest multiple of it that is at least 8: words copied from
// that far back repeat the pattern.
constexpr std::uint8_t kPatternStride[8] = {0, 8, 8, 9, 8, 10, 12, 14};

inline std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

inline void Store64(std::uint8_t* p, std::uint64_t word) { std::memcpy(p, &word, 8); }

// Tops up `bits` (with `held` of them counting) to at least 56 from the next eight bytes
// at `in`, which must be there; the bits above the held ones are then the bytes at `in`.
inline void RefillFromWord(const std::uint8_t*& in, std::uint64_t& bits, unsigned& held) {
  bits |= Load64(in) << held;
  in += (63 - held) >> 3;
  held |= 56;
}

inline std::uint64_t LowBits(std::uint64_t value, unsigned count) {
  return value & ((std::uint64_t{1} << count) - 1);
}

class Inflation {
 public:
  Inflation(std::span<const std::span<const std::uint8_t>> pieces, std::uint8_t* out,
            std::size_t size)
      : pieces_(pieces), out_begin_(out), out_(out), out_end_(out + size) {}

  bool Run();

 private:
  // Makes at least 56 bits available. Past the end of the stream, zero bytes stand in for
  // the missing ones; taking any of them is found at the next refill or at the end.
  bool Refill() {
    if (in_end_ - in_ >= 8) {
      RefillFromWord(in_, bits_, held_);
      return true;
    }
    return RefillSlowly();
  }
  // Byte by byte, from one piece into the next.
  bool RefillSlowly();
  // Moves on to the next piece that holds bytes; false after the last.
  bool NextPiece();
  void Drop(unsigned count) {
    bits_ >>= count;
    held_ -= count;
  }
  unsigned Take(unsigned count) {
    const auto value = static_cast<unsigned>(LowBits(bits_, count));
    Drop(count);
    return value;
  }
  // The whole bytes held that come from the stream, not from past its end.
  unsigned RealBytesHeld() const {
    return held_ / 8 > phantom_bytes_ ? held_ / 8 - phantom_bytes_ : 0;
  }

  bool Stored();
  bool ReadDynamicTables();
  bool Codes(const std::uint32_t* literals, const std::uint32_t* distances);

  const std::span<const std::span<const std::uint8_t>> pieces_;
  std::size_t next_piece_ = 0;
  const std::uint8_t* in_ = nullptr;
  const std::uint8_t* in_end_ = nullptr;
  // The next bits of the stream, least significant first: `held_` of them count, and any
  // above them are zero or the bytes at in_, as the last refill found them.
  std::uint64_t bits_ = 0;
  unsigned held_ = 0;
  unsigned phantom_bytes_ = 0;  // zero bytes held from past the end of the stream
  std::uint8_t* const out_begin_;
  std::uint8_t* out_;
  std::uint8_t* const out_end_;
  std::unique_ptr<Tables> dynamic_;
};

bool Inflation::NextPiece() {
  while (next_piece_ < pieces_.size()) {
    const std::span<const std::uint8_t> piece = pieces_[next_piece_++];
    if (!piece.empty()) {
      in_ = piece.data();
      in_end_ = piece.data() + piece.size();
      return true;
    }
  }
  return false;
}

bool Inflation::RefillSlowly() {
  if (phantom_bytes_ * 8 > held_) return false;
  while (held_ <= 56) {
    if (in_ < in_end_ || NextPiece()) {
      bits_ |= std::uint64_t{*in_++} << held_;
    } else {
      ++phantom_bytes_;
    }
    held_ += 8;
  }
  return true;
}

bool Inflation::Run() {
  if (!Refill() || RealBytesHeld() < 2) return false;
  const unsigned method = Take(8);
  const unsigned flags = Take(8);
  // Deflate with a window of at most 32 KiB, a sound check, no preset dictionary.
  if ((method & 0x0F) != 8 || (method >> 4) > 7 || (method << 8 | flags) % 31 != 0 ||
      (flags & 0x20) != 0) {
    return false;
  }
  bool final_block = false;
  while (!final_block) {
    if (!Refill()) return false;
    final_block = Take(1) != 0;
    switch (Take(2)) {
      case 0:
        if (!Stored()) return false;
        break;
      case 1: {
        const Tables& fixed = FixedTables();
        if (!Codes(fixed.literals, fixed.distances)) return false;
        break;
      }
      case 2:
        if (!ReadDynamicTables() || !Codes(dynamic_->literals, dynamic_->distances)) return false;
        break;
      default:
        return false;
    }
  }
  if (out_ != out_end_) return false;
  // The checksum, most significant byte first, from the next byte boundary.
  Drop(held_ & 7);
  if (!Refill() || RealBytesHeld() < 4) return false;
  std::uint32_t expected = 0;
  for (int i = 0; i < 4; ++i) expected = expected << 8 | Take(8);
  return Adler32({out_begin_, out_end_}) == expected;
}

bool Inflation::Stored() {
  Drop(held_ & 7);
  if (!Refill() || RealBytesHeld() < 4) return false;
  std::size_t length = Take(16);
  if ((length ^ 0xFFFF) != Take(16)) return false;
  if (static_cast<std::size_t>(out_end_ - out_) < length) return false;
  // First the whole bytes held, then straight from the pieces.
  while (length > 0 && held_ > 0) {
    if (RealBytesHeld() == 0) return false;
    *out_++ = static_cast<std::uint8_t>(Take(8));
    --length;
  }
  if (held_ == 0) bits_ = 0;
  while (length > 0) {
    if (in_ == in_end_ && !NextPiece()) return false;
    const std::size_t count = std::min(length, static_cast<std::size_t>(in_end_ - in_));
    std::memcpy(out_, in_, count);
    out_ += count;
    in_ += count;
    length -= count;
  }
  return true;
}

bool Inflation::ReadDynamicTables() {
  if (!Refill()) return false;
  const unsigned literal_count = Take(5) + 257;
  const unsigned distance_count = Take(5) + 1;
  const unsigned code_length_count = Take(4) + 4;
  if (literal_count > 286 || distance_count > 30) return false;

  constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                       11, 4,  12, 3, 13, 2, 14, 1, 15};
  std::uint8_t code_lengths[19] = {};
  for (unsigned i = 0; i < code_length_count; ++i) {
    if (held_ < 3 && !Refill()) return false;
    code_lengths[kOrder[i]] = static_cast<std::uint8_t>(Take(3));
  }
  std::uint32_t code_length_table[1u << kCodeLengthBits];
  if (!BuildTable(code_lengths, 19, kCodeLengthSymbols.data(), kCodeLengthBits,
                  Incomplete::kRefused, code_length_table)) {
    return false;
  }

  std::uint8_t lengths[286 + 30] = {};
  const unsigned total = literal_count + distance_count;
  unsigned n = 0;
  while (n < total) {
    if (!Refill()) return false;
    const std::uint32_t entry = code_length_table[LowBits(bits_, kCodeLengthBits)];
    Drop(entry & 0xFF);
    const unsigned symbol = entry >> 16;
    if (symbol < 16) {
      lengths[n++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    unsigned repeat = 0;
    std::uint8_t value = 0;
    if (symbol == 16) {
      if (n == 0) return false;
      value = lengths[n - 1];
      repeat = 3 + Take(2);
    } else if (symbol == 17) {
      repeat = 3 + Take(3);
    } else {
      repeat = 11 + Take(7);
    }
    if (repeat > total - n) return false;
    std::memset(lengths + n, value, repeat);
    n += repeat;
  }
  // A block must be able to end.
  if (lengths[256] == 0) return false;
  // Left uninitialised: building a table writes every entry a lookup can reach.
  if (dynamic_ == nullptr) dynamic_.reset(new Tables);
  return BuildTable(lengths, literal_count, kLiteralSymbols.data(), kLiteralBits,
                    Incomplete::kSingleCode, dynamic_->literals) &&
         BuildTable(lengths + literal_count, distance_count, kDistanceSymbols.data(), kDistanceBits,
                    Incomplete::kSingleCodeOrNone, dynamic_->distances);
}

bool Inflation::Codes(const std::uint32_t* literals, const std::uint32_t* distances) {
  constexpr std::uint64_t kLiteralMask = (1u << kLiteralBits) - 1;
  constexpr std::uint64_t kDistanceMask = (1u << kDistanceBits) - 1;
  constexpr unsigned kLiteralSubMask = (1u << (kMaxCodeBits - kLiteralBits)) - 1;
  constexpr unsigned kDistanceSubMask = (1u << (kMaxCodeBits - kDistanceBits)) - 1;
  // The state in locals while the block lasts: kept in members, every byte stored to the
  // output could change them as far as the compiler knows, and each would be reloaded.
  const std::uint8_t* in = in_;
  const std::uint8_t* in_end = in_end_;
  std::uint64_t bits = bits_;
  unsigned held = held_;
  std::uint8_t* out = out_;
  std::uint8_t* const out_begin = out_begin_;
  std::uint8_t* const out_end = out_end_;
  const auto save = [&] {
    in_ = in;
    bits_ = bits;
    held_ = held;
    out_ = out;
  };
  const auto refill = [&] {
    if (in_end - in >= 8) {
      RefillFromWord(in, bits, held);
      return true;
    }
    save();
    const bool refilled = RefillSlowly();
    in = in_;
    in_end = in_end_;
    bits = bits_;
    held = held_;
    return refilled;
  };
  // Takes the bits an entry names: its low six bits (the totals never reach 64).
  const auto drop = [&](std::uint32_t entry) {
    bits >>= (entry & 0x3F);
    held -= entry & 0x3F;
  };
  // At the top of the loop at least 56 bits are held and `entry` is the primary lookup of
  // the next bits (a lookup made before a refill stays right: refilling only adds bits
  // above the ones held).
  if (!refill()) return false;
  std::uint32_t entry = literals[bits & kLiteralMask];
  for (;;) {
    const bool fast = static_cast<std::size_t>(out_end - out) >= kFastRoom;
    if (fast && (entry & kLiteral) != 0) {
      // Up to three literals from one refill: 45 bits at most, leaving the 11 of the next
      // lookup.
      drop(entry);
      *out++ = static_cast<std::uint8_t>(entry >> 16);
      entry = literals[bits & kLiteralMask];
      if ((entry & kLiteral) != 0) {
        drop(entry);
        *out++ = static_cast<std::uint8_t>(entry >> 16);
        entry = literals[bits & kLiteralMask];
        if ((entry & kLiteral) != 0) {
          drop(entry);
          *out++ = static_cast<std::uint8_t>(entry >> 16);
          entry = literals[bits & kLiteralMask];
        }
      }
      if (!refill()) return false;
      continue;
    }
    if ((entry & kSubtable) != 0) {
      entry = literals[(entry >> 16) + ((bits >> kLiteralBits) & kLiteralSubMask)];
    }
    if ((entry & kLiteral) != 0) {
      if (out == out_end) return false;
      drop(entry);
      *out++ = static_cast<std::uint8_t>(entry >> 16);
      if (!refill()) return false;
      entry = literals[bits & kLiteralMask];
      continue;
    }
    if ((entry & kSpecial) != 0) {
      if ((entry & kEndOfBlock) == 0) return false;
      drop(entry);
      save();
      return true;
    }
    // A length (at most 20 bits), then its distance (at most 28): within the 56 refilled.
    const std::size_t length =
        (entry >> 16) + (LowBits(bits, entry & 0x3F) >> ((entry >> 8) & 0xF));
    drop(entry);
    entry = distances[bits & kDistanceMask];
    if ((entry & kSubtable) != 0) {
      entry = distances[(entry >> 16) + ((bits >> kDistanceBits) & kDistanceSubMask)];
    }
    if ((entry & kInvalid) != 0) return false;
    const std::size_t distance =
        (entry >> 16) + (LowBits(bits, entry & 0x3F) >> ((entry >> 8) & 0xF));
    drop(entry);
    if (distance > static_cast<std::size_t>(out - out_begin)) return false;
    if (!refill()) return false;
    entry = literals[bits & kLiteralMask];

    std::uint8_t* to = out;
    const std::uint8_t* from = out - distance;
    if (!fast) {
      if (length > static_cast<std::size_t>(out_end - out)) return false;
      for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
      out += length;
      continue;
    }
    // Whole words, which may run up to 15 bytes past the copy's end within kFastRoom.
    std::uint8_t* const end = to + length;
    if (distance >= 16) {
      do {
        const std::uint64_t first = Load64(from);
        const std::uint64_t second = Load64(from + 8);
        Store64(to, first);
        Store64(to + 8, second);
        to += 16;
        from += 16;
      } while (to < end);
    } else if (distance >= 8) {
      do {
        Store64(to, Load64(from));
        to += 8;
        from += 8;
      } while (to < end);
    } else if (distance == 1) {
      const std::uint64_t word = from[0] * std::uint64_t{0x0101010101010101};
      do {
        Store64(to, word);
        Store64(to + 8, word);
        to += 16;
      } while (to < end);
    } else {
      for (unsigned i = 0; i < 8; ++i) to[i] = from[i];
      to += 8;
      from = to - kPatternStride[distance];
      while (to < end) {
        Store64(to, Load64(from));
        to += 8;
        from += 8;
      }
    }
    out = end;
  }
}

}  // namespace

bool InflateWhole(std::span<const std::span<const std::uint8_t>> pieces, std::uint8_t* out,
                  std::size_t size) {
  return Inflation(pieces, out, size).Run();
}

bool InflateWhole(std::span<const std::uint8_t> zlib_stream, std::uint8_t* out, std::size_t size) {
  const std::span<const std::uint8_t> pieces[1] = {zlib_stream};
  return InflateWhole(pieces, out, size);
}

}  // namespace png
