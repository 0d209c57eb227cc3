#include "png/zlib_strictness.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace png {

namespace {

// Bits looked up at once; longer codes are decoded a bit at a time.
constexpr unsigned kTableBits = 11;
constexpr int kInvalid = -1;

// Extra bits of length symbols 257 to 285 and of distance symbols 0 to 29.
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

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

// The stream's bits, least significant first, through a 64-bit window.
class Bits {
 public:
  explicit Bits(std::span<const std::uint8_t> data) : data_(data) {}

  // Makes at least `count` (at most 56) bits available; false where the data ends first.
  bool Need(unsigned count) {
    if (held_ >= count) return true;
    if (data_.size() - position_ >= 8) {
      std::uint64_t word;
      std::memcpy(&word, data_.data() + position_, 8);
      window_ |= word << held_;
      position_ += (63 - held_) >> 3;
      held_ |= 56;
      return true;
    }
    while (held_ <= 56 && position_ < data_.size()) {
      window_ |= std::uint64_t{data_[position_++]} << held_;
      held_ += 8;
    }
    return held_ >= count;
  }
  std::uint64_t Peek() const { return window_; }
  unsigned Held() const { return held_; }
  void Drop(unsigned count) {
    window_ >>= count;
    held_ -= count;
  }
  // Takes `count` bits (Need first).
  unsigned Take(unsigned count) {
    const unsigned value = static_cast<unsigned>(window_ & ((std::uint64_t{1} << count) - 1));
    Drop(count);
    return value;
  }
  // Passes over `count` whole bytes after dropping the bits up to the next byte boundary.
  bool SkipBytes(std::size_t count) {
    Drop(held_ & 7);
    const std::size_t buffered = held_ / 8;
    if (count <= buffered) {
      Drop(static_cast<unsigned>(count * 8));
      return true;
    }
    count -= buffered;
    window_ = 0;
    held_ = 0;
    if (count > data_.size() - position_) return false;
    position_ += count;
    return true;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t position_ = 0;
  std::uint64_t window_ = 0;
  unsigned held_ = 0;
};

// A canonical Huffman code as zlib builds it, with its verdict on the lengths.
class Code {
 public:
  // Builds the code of `lengths`; `Status()` tells whether zlib would take it.
  void Build(const std::uint8_t* lengths, unsigned symbols) {
    std::array<unsigned, 16> count{};
    for (unsigned i = 0; i < symbols; ++i) ++count[lengths[i]];
    count[0] = 0;
    max_ = 0;
    for (unsigned length = 1; length < 16; ++length) {
      if (count[length] != 0) max_ = length;
    }
    int left = 1;
    for (unsigned length = 1; length < 16; ++length) {
      left <<= 1;
      left -= static_cast<int>(count[length]);
      if (left < 0) break;
    }
    over_subscribed_ = left < 0;
    incomplete_ = left > 0;
    counts_ = count;
    std::array<unsigned, 16> offset{};
    for (unsigned length = 1; length < 15; ++length)
      offset[length + 1] = offset[length] + count[length];
    for (unsigned i = 0; i < symbols; ++i) {
      if (lengths[i] != 0) sorted_[offset[lengths[i]]++] = static_cast<std::uint16_t>(i);
    }
    table_.fill(0);
    if (over_subscribed_) return;
    unsigned code = 0;
    std::array<unsigned, 16> next{};
    unsigned index = 0;
    for (unsigned length = 1; length < 16; ++length) {
      next[length] = code;
      first_code_[length] = code;
      first_index_[length] = index;
      index += count[length];
      code = (code + count[length]) << 1;
    }
    for (unsigned i = 0; i < symbols; ++i) {
      const unsigned length = lengths[i];
      if (length == 0 || length > kTableBits) {
        if (length != 0) ++next[length];
        continue;
      }
      const unsigned value = next[length]++;
      unsigned reversed = 0;
      for (unsigned b = 0; b < length; ++b) reversed |= ((value >> b) & 1u) << (length - 1 - b);
      const std::uint16_t entry = static_cast<std::uint16_t>((i << 4) | length);
      for (unsigned fill = reversed; fill < (1u << kTableBits); fill += 1u << length) {
        table_[fill] = entry;
      }
    }
  }
  bool OverSubscribed() const { return over_subscribed_; }
  bool Incomplete() const { return incomplete_; }
  unsigned Max() const { return max_; }

  // The next symbol, or kInvalid for a code that isn't in the set or bits that run out.
  int Decode(Bits& bits) const {
    bits.Need(15);
    const std::uint16_t entry = table_[bits.Peek() & ((1u << kTableBits) - 1)];
    if (entry != 0 && (entry & 15u) <= bits.Held()) {
      bits.Drop(entry & 15u);
      return entry >> 4;
    }
    // Longer codes: the first bits of the window, most significant first, against the
    // canonical codes of each length past the table's.
    const unsigned window = static_cast<unsigned>(bits.Peek() & 0x7FFFu);
    const unsigned reversed =
        (static_cast<unsigned>(kReversed[window & 0xFF]) << 7) | (kReversed[window >> 7] & 0x7Fu);
    for (unsigned length = kTableBits + 1; length < 16 && length <= bits.Held(); ++length) {
      const unsigned code = reversed >> (15 - length);
      if (code - first_code_[length] < counts_[length]) {
        bits.Drop(length);
        return sorted_[first_index_[length] + code - first_code_[length]];
      }
    }
    return kInvalid;
  }

 private:
  std::array<std::uint16_t, 1u << kTableBits> table_{};
  std::array<unsigned, 16> counts_{};
  // The canonical code of each length's first symbol, and that symbol's place in sorted_.
  std::array<unsigned, 16> first_code_{};
  std::array<unsigned, 16> first_index_{};
  std::array<std::uint16_t, 320> sorted_{};
  unsigned max_ = 0;
  bool over_subscribed_ = false;
  bool incomplete_ = false;
};

// zlib takes an incomplete literal/length or distance code only when it is a single code of
// one bit; a distance code may also be empty.
bool ZlibTakes(const Code& code) {
  return !code.OverSubscribed() && (!code.Incomplete() || code.Max() <= 1);
}

// Walks the symbols of one block up to its end-of-block code.
bool WalkSymbols(Bits& bits, const Code& literals, const Code& distances) {
  for (;;) {
    const int symbol = literals.Decode(bits);
    if (symbol < 0 || symbol > 285) return false;
    if (symbol < 256) continue;
    if (symbol == 256) return true;
    const unsigned extra = kLengthExtra[symbol - 257];
    if (!bits.Need(extra)) return false;
    bits.Drop(extra);
    const int distance = distances.Decode(bits);
    if (distance < 0 || distance > 29) return false;
    const unsigned distance_extra = kDistanceExtra[distance];
    if (!bits.Need(distance_extra)) return false;
    bits.Drop(distance_extra);
  }
}

}  // namespace

bool ZlibAcceptsBlocks(std::span<const std::uint8_t> zlib_stream) {
  if (zlib_stream.size() < 2) return false;
  const unsigned cmf = zlib_stream[0];
  const unsigned flags = zlib_stream[1];
  if ((cmf * 256 + flags) % 31 != 0 || (cmf & 15) != 8 || (cmf >> 4) > 7 || (flags & 0x20) != 0) {
    return false;
  }
  Bits bits(zlib_stream.subspan(2));
  Code literals;
  Code distances;
  Code lengths_code;
  for (;;) {
    if (!bits.Need(3)) return false;
    const bool last = bits.Take(1) != 0;
    const unsigned type = bits.Take(2);
    if (type == 0) {
      bits.Drop(bits.Held() & 7);
      if (!bits.Need(32)) return false;
      const unsigned length = bits.Take(16);
      const unsigned complement = bits.Take(16);
      if (length != (~complement & 0xFFFFu)) return false;
      if (!bits.SkipBytes(length)) return false;
    } else if (type == 1) {
      std::uint8_t fixed[288 + 32];
      std::memset(fixed, 8, 144);
      std::memset(fixed + 144, 9, 112);
      std::memset(fixed + 256, 7, 24);
      std::memset(fixed + 280, 8, 8);
      std::memset(fixed + 288, 5, 32);
      literals.Build(fixed, 288);
      distances.Build(fixed + 288, 32);
      if (!WalkSymbols(bits, literals, distances)) return false;
    } else if (type == 2) {
      if (!bits.Need(14)) return false;
      const unsigned literal_count = 257 + bits.Take(5);
      const unsigned distance_count = 1 + bits.Take(5);
      const unsigned length_count = 4 + bits.Take(4);
      if (literal_count > 286 || distance_count > 30) return false;
      static constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                  11, 4,  12, 3, 13, 2, 14, 1, 15};
      std::uint8_t code_lengths[19] = {};
      for (unsigned i = 0; i < length_count; ++i) {
        if (!bits.Need(3)) return false;
        code_lengths[kOrder[i]] = static_cast<std::uint8_t>(bits.Take(3));
      }
      lengths_code.Build(code_lengths, 19);
      if (lengths_code.OverSubscribed() || lengths_code.Incomplete()) return false;
      std::uint8_t lengths[286 + 30] = {};
      const unsigned total = literal_count + distance_count;
      for (unsigned i = 0; i < total;) {
        const int symbol = lengths_code.Decode(bits);
        if (symbol < 0) return false;
        if (symbol < 16) {
          lengths[i++] = static_cast<std::uint8_t>(symbol);
          continue;
        }
        std::uint8_t value = 0;
        unsigned repeat = 0;
        if (!bits.Need(7)) return false;
        if (symbol == 16) {
          if (i == 0) return false;
          value = lengths[i - 1];
          repeat = 3 + bits.Take(2);
        } else if (symbol == 17) {
          repeat = 3 + bits.Take(3);
        } else {
          repeat = 11 + bits.Take(7);
        }
        if (i + repeat > total) return false;
        std::memset(lengths + i, value, repeat);
        i += repeat;
      }
      if (lengths[256] == 0) return false;
      literals.Build(lengths, literal_count);
      distances.Build(lengths + literal_count, distance_count);
      if (!ZlibTakes(literals) || !ZlibTakes(distances)) return false;
      if (!WalkSymbols(bits, literals, distances)) return false;
    } else {
      return false;
    }
    if (last) return true;
  }
}

}  // namespace png
