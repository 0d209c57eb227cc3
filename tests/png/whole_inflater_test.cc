// Inflating a whole zlib stream at once takes exactly what zlib's inflate takes and gives the
// same bytes: checked against zlib itself on the streams it writes, on hand-made streams that
// zlib refuses or only just accepts, and on damaged copies of both.

#include "png/whole_inflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Deflate(const Bytes& raw, int level, int strategy, int window_bits = 15, int memory = 8) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, window_bits, memory, strategy), Z_OK);
  Bytes out(deflateBound(&stream, static_cast<uLong>(raw.size())));
  stream.next_in = const_cast<Bytef*>(raw.data());
  stream.avail_in = static_cast<uInt>(raw.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// zlib's verdict on a stream: whether inflate reaches its end (checksum included) within
// `limit` bytes of output, and the bytes it gives.
struct Verdict {
  bool accepted = false;
  Bytes output;
};

Verdict Zlib(const Bytes& stream, std::size_t limit) {
  Verdict verdict;
  verdict.output.resize(limit);
  z_stream z{};
  EXPECT_EQ(inflateInit(&z), Z_OK);
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = verdict.output.data();
  z.avail_out = static_cast<uInt>(limit);
  verdict.accepted = inflate(&z, Z_FINISH) == Z_STREAM_END;
  verdict.output.resize(z.total_out);
  inflateEnd(&z);
  return verdict;
}

bool Ours(const Bytes& stream, std::size_t size, Bytes* output = nullptr) {
  Bytes out(size);
  const bool accepted = png::InflateWhole(stream, out.data(), size);
  if (output != nullptr) *output = out;
  return accepted;
}

// Data of several kinds: runs, text-like bytes, noise, rows like a photograph's, and bytes so
// unevenly spread that their codes grow to the longest lengths.
std::vector<Bytes> Samples() {
  std::mt19937 random(19);
  std::vector<Bytes> samples;
  samples.emplace_back();
  samples.push_back(Bytes(100000, 0x42));
  Bytes text;
  for (int i = 0; i < 200000; ++i)
    text.push_back(static_cast<std::uint8_t>("abcde fgh\n"[random() % 10]));
  samples.push_back(text);
  Bytes noise(150000);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
  samples.push_back(noise);
  Bytes smooth;
  for (int i = 0; i < 120000; ++i) {
    smooth.push_back(static_cast<std::uint8_t>((i % 3000) / 12 + random() % 5));
  }
  samples.push_back(smooth);
  Bytes skewed;
  for (int round = 0; round < 3; ++round) {
    for (int symbol = 0; symbol < 256; ++symbol) {
      // Symbol k appears about 2^(k / 18) times: a spread of codes from 1 to 15 bits.
      const int count = 1 << (symbol / 18);
      for (int i = 0; i < count; ++i) skewed.push_back(static_cast<std::uint8_t>(symbol));
    }
  }
  std::shuffle(skewed.begin(), skewed.end(), random);
  samples.push_back(skewed);
  return samples;
}

TEST(WholeInflater, EveryStreamZlibWritesInflatesToTheSameBytes) {
  const std::vector<Bytes> samples = Samples();
  for (std::size_t s = 0; s < samples.size(); ++s) {
    for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
      for (const int level : {0, 1, 6}) {
        // A small memory level makes many short blocks, each with tables of its own.
        for (const int memory : {1, 8}) {
          const Bytes stream = Deflate(samples[s], level, strategy, 15, memory);
          Bytes output;
          EXPECT_TRUE(Ours(stream, samples[s].size(), &output))
              << "sample " << s << ", strategy " << strategy << ", level " << level << ", memory "
              << memory;
          EXPECT_TRUE(output == samples[s]) << "sample " << s << ": other bytes";
        }
      }
    }
    // A window smaller than 32 KiB, declared in the header.
    const Bytes narrow = Deflate(samples[s], 6, Z_DEFAULT_STRATEGY, 9);
    EXPECT_TRUE(Ours(narrow, samples[s].size())) << "sample " << s << ", 512-byte window";
  }
}

TEST(WholeInflater, TheSizeMustBeExact) {
  const Bytes raw = Samples()[2];
  const Bytes stream = Deflate(raw, 6, Z_DEFAULT_STRATEGY);
  EXPECT_FALSE(Ours(stream, raw.size() - 1));
  EXPECT_FALSE(Ours(stream, raw.size() + 1));
  // Bytes after the checksum are not the stream's.
  Bytes followed = stream;
  followed.insert(followed.end(), {1, 2, 3});
  EXPECT_TRUE(Ours(followed, raw.size()));
}

TEST(WholeInflater, CutOrBrokenStreamsFail) {
  const Bytes raw = Samples()[2];
  const Bytes stream = Deflate(raw, 6, Z_DEFAULT_STRATEGY);
  for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{2}, stream.size() / 2,
                                stream.size() - 5, stream.size() - 1}) {
    EXPECT_FALSE(Ours(Bytes(stream.begin(), stream.begin() + cut), raw.size())) << cut;
  }
  // A header zlib refuses: a wrong check, a method other than deflate, a preset dictionary,
  // a window over 32 KiB.
  for (const auto& header :
       {Bytes{0x78, 0x9D}, Bytes{0x77, 0x09}, Bytes{0x78, 0xBB}, Bytes{0x88, 0x1C}}) {
    Bytes broken = stream;
    broken[0] = header[0];
    broken[1] = header[1];
    EXPECT_FALSE(Zlib(broken, raw.size()).accepted);
    EXPECT_FALSE(Ours(broken, raw.size()));
  }
  // The checksum.
  Bytes checksum = stream;
  checksum.back() ^= 1;
  EXPECT_FALSE(Ours(checksum, raw.size()));
}

// A stream read in pieces where they lie, as a picture's image data chunks are: the same
// bytes whatever the cuts, through the header, stored blocks, codes and the checksum, and
// with pieces left empty.
TEST(WholeInflater, StreamsInPiecesInflateAsWhole) {
  std::mt19937 random(3);
  const Bytes smooth = Samples()[4];
  const Bytes raw(smooth.begin(), smooth.begin() + 20000);
  for (const int level : {0, 1, 6}) {
    const Bytes stream = Deflate(raw, level, Z_DEFAULT_STRATEGY);
    for (const std::size_t longest : {std::size_t{1}, std::size_t{5}, std::size_t{300}}) {
      std::vector<std::span<const std::uint8_t>> pieces;
      for (std::size_t at = 0; at < stream.size();) {
        const std::size_t length = std::min(random() % (longest + 1), stream.size() - at);
        pieces.push_back({stream.data() + at, length});
        at += length;
      }
      Bytes output(raw.size());
      EXPECT_TRUE(png::InflateWhole(pieces, output.data(), output.size()))
          << "level " << level << ", pieces of up to " << longest;
      EXPECT_TRUE(output == raw) << "level " << level << ", pieces of up to " << longest;
      // Without its last byte the stream is cut short.
      while (pieces.back().empty()) pieces.pop_back();
      pieces.back() = pieces.back().first(pieces.back().size() - 1);
      EXPECT_FALSE(png::InflateWhole(pieces, output.data(), output.size()));
    }
  }
}

// Writes a deflate stream bit by bit, wrapped as zlib wraps it.
class BitWriter {
 public:
  // `count` bits of `value`, least significant first, as deflate packs its fields.
  BitWriter& Bits(unsigned value, unsigned count) {
    for (unsigned i = 0; i < count; ++i) Bit((value >> i) & 1u);
    return *this;
  }
  // A Huffman code of `length` bits, most significant first.
  BitWriter& Code(unsigned code, unsigned length) {
    for (unsigned i = length; i-- > 0;) Bit((code >> i) & 1u);
    return *this;
  }
  // The stream with its header and the checksum of `inflated`.
  Bytes Zlib(const Bytes& inflated) const {
    Bytes stream(2 + bytes_.size());
    stream[0] = 0x78;
    stream[1] = 0x9C;
    std::copy(bytes_.begin(), bytes_.end(), stream.begin() + 2);
    const auto adler = static_cast<std::uint32_t>(
        adler32(adler32(0, nullptr, 0), inflated.data(), static_cast<uInt>(inflated.size())));
    for (const unsigned shift : {24u, 16u, 8u, 0u}) {
      stream.push_back(static_cast<std::uint8_t>(adler >> shift));
    }
    return stream;
  }

 private:
  void Bit(unsigned bit) {
    if (used_ % 8 == 0) bytes_.push_back(0);
    bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | bit << (used_ % 8));
    ++used_;
  }
  Bytes bytes_;
  unsigned used_ = 0;
};

// Fixed codes: literal 'a', the length 3 and the end of a block.
constexpr unsigned kFixedA = 0x30 + 'a';
constexpr unsigned kFixedLength3 = 1;  // symbol 257: 7 bits
constexpr unsigned kFixedEnd = 0;      // symbol 256: 7 bits

// One block of fixed codes: 'a', then a copy of length 3 at the distance of symbol
// `distance_symbol` (0 stands for 1, 1 for 2), then the end; the checksum is of `inflated`.
Bytes FixedLiteralAndCopy(unsigned distance_symbol, const Bytes& inflated) {
  return BitWriter()
      .Bits(1, 1)
      .Bits(1, 2)
      .Code(kFixedA, 8)
      .Code(kFixedLength3, 7)
      .Code(distance_symbol, 5)
      .Code(kFixedEnd, 7)
      .Zlib(inflated);
}

// One stored block holding 'a', its length's complement as given.
Bytes StoredA(unsigned complement) {
  BitWriter writer;
  writer.Bits(1, 1).Bits(0, 2).Bits(0, 5).Bits(1, 16).Bits(complement, 16);
  writer.Bits('a', 8);
  return writer.Zlib({'a'});
}

// A dynamic block whose code lengths' code gives every length 0 to 15 four bits and the
// repeat codes none: the literal/length and distance code lengths are then written four
// bits each.
BitWriter DynamicBlock(unsigned literal_count, unsigned distance_count,
                       const std::vector<unsigned>& lengths) {
  BitWriter writer;
  writer.Bits(1, 1).Bits(2, 2);
  writer.Bits(literal_count - 257, 5).Bits(distance_count - 1, 5).Bits(19 - 4, 4);
  constexpr unsigned kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                   11, 4,  12, 3, 13, 2, 14, 1, 15};
  for (const unsigned symbol : kOrder) writer.Bits(symbol < 16 ? 4 : 0, 3);
  // Canonical codes of four bits for 0 to 15 are the values themselves.
  for (const unsigned length : lengths) writer.Code(length, 4);
  return writer;
}

TEST(WholeInflater, HandMadeStreamsTakenOrRefusedAsZlibDoes) {
  const Bytes a = {'a'};
  const Bytes aaaa = {'a', 'a', 'a', 'a'};
  struct Case {
    const char* what;
    Bytes stream;
    Bytes inflated;
  };
  std::vector<Case> cases;
  cases.push_back({"fixed codes: a literal and a copy", FixedLiteralAndCopy(0, aaaa), aaaa});
  cases.push_back({"fixed codes: literal/length symbol 286",
                   BitWriter().Bits(1, 1).Bits(1, 2).Code(0xC6, 8).Code(kFixedEnd, 7).Zlib({}),
                   {}});
  cases.push_back({"fixed codes: distance symbol 30", FixedLiteralAndCopy(30, aaaa), aaaa});
  cases.push_back({"a distance before the start", FixedLiteralAndCopy(1, aaaa), aaaa});
  cases.push_back({"a stored block", StoredA(0xFFFE), a});
  cases.push_back({"a stored block whose length and complement disagree", StoredA(0xFFFF), a});
  cases.push_back({"block type 3", BitWriter().Bits(1, 1).Bits(3, 2).Bits(0, 16).Zlib({}), {}});
  cases.push_back({"287 literal/length codes",
                   BitWriter().Bits(1, 1).Bits(2, 2).Bits(30, 5).Bits(0, 5).Bits(15, 4).Zlib({}),
                   {}});
  cases.push_back({"31 distance codes",
                   BitWriter().Bits(1, 1).Bits(2, 2).Bits(0, 5).Bits(30, 5).Bits(15, 4).Zlib({}),
                   {}});

  // Literal/length codes: 'a' and the end of the block in one bit each; distance codes as
  // each case gives them.
  const auto with_distances = [&](const std::vector<unsigned>& distance_lengths, bool copy) {
    std::vector<unsigned> lengths(258, 0);
    lengths['a'] = 1;
    lengths[256] = 2;
    lengths[257] = 2;
    lengths.insert(lengths.end(), distance_lengths.begin(), distance_lengths.end());
    BitWriter writer = DynamicBlock(258, static_cast<unsigned>(distance_lengths.size()), lengths);
    // 'a' is 0, the end 10, the length 3 is 11.
    writer.Code(0, 1);
    if (copy) writer.Code(3, 2).Code(0, 1);
    writer.Code(2, 2);
    return writer.Zlib(copy ? aaaa : a);
  };
  cases.push_back({"one distance code of one bit, used", with_distances({1}, true), aaaa});
  cases.push_back({"no distance code at all, none used", with_distances({0}, false), a});
  cases.push_back({"no distance code at all, one used", with_distances({0}, true), aaaa});
  cases.push_back({"distance codes left incomplete", with_distances({2, 2, 2}, true), aaaa});
  cases.push_back({"distance codes over-subscribed", with_distances({1, 1, 1}, true), aaaa});
  {
    // Only the end of the block, in one bit: zlib allows this incomplete literal/length code.
    std::vector<unsigned> lengths(258, 0);
    lengths[256] = 1;
    lengths.push_back(0);
    BitWriter writer = DynamicBlock(257, 1, {lengths.begin(), lengths.begin() + 257});
    writer.Code(0, 4).Code(0, 1);
    cases.push_back({"an empty block with one literal/length code", writer.Zlib({}), {}});
  }
  {
    // No end of the block among the codes.
    std::vector<unsigned> lengths(258, 0);
    lengths['a'] = 1;
    lengths['b'] = 1;
    BitWriter writer = DynamicBlock(257, 1, {lengths.begin(), lengths.begin() + 257});
    writer.Code(0, 4).Code(0, 1);
    cases.push_back({"no code for the end of a block", writer.Zlib(a), a});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Verdict zlib = Zlib(c.stream, c.inflated.size() + 16);
    Bytes output;
    const bool ours = Ours(c.stream, c.inflated.size(), &output);
    EXPECT_EQ(ours, zlib.accepted);
    if (zlib.accepted) {
      EXPECT_TRUE(zlib.output == c.inflated) << "the case is built wrong";
      EXPECT_TRUE(output == c.inflated);
    }
  }
}

// Damaged copies of sound streams: wherever zlib takes one, ours gives the same bytes, and
// wherever zlib refuses one, so does ours, whatever size it is asked for.
TEST(WholeInflater, DamagedStreamsTakenOrRefusedAsZlibDoes) {
  std::mt19937 random(7);
  const std::vector<Bytes> samples = Samples();
  std::vector<Bytes> streams;
  for (const std::size_t s : {std::size_t{2}, std::size_t{4}, std::size_t{5}}) {
    const Bytes head(samples[s].begin(), samples[s].begin() + 3000);
    streams.push_back(Deflate(head, 6, Z_DEFAULT_STRATEGY));
    streams.push_back(Deflate(head, 6, Z_FIXED));
    streams.push_back(Deflate(head, 1, Z_RLE));
  }
  int taken = 0;
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes stream = streams[random() % streams.size()];
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < changes; ++i) {
      // Damage the blocks, sparing the header most of the time.
      const std::size_t at = 2 + random() % (stream.size() - 2);
      if (random() % 2 == 0) {
        stream[at] = static_cast<std::uint8_t>(stream[at] ^ (1u << (random() % 8)));
      } else {
        stream[at] = static_cast<std::uint8_t>(random());
      }
    }
    const Verdict zlib = Zlib(stream, 1 << 20);
    if (zlib.accepted) {
      ++taken;
      Bytes output;
      EXPECT_TRUE(Ours(stream, zlib.output.size(), &output)) << "round " << round;
      EXPECT_TRUE(output == zlib.output) << "round " << round;
    } else {
      ++refused;
      // The checksum rarely matches damaged bytes; blocks that zlib refuses must be refused
      // before it, at any size.
      for (const std::size_t size : {zlib.output.size(), std::size_t{3000}}) {
        EXPECT_FALSE(Ours(stream, size)) << "round " << round << ", size " << size;
      }
    }
  }
  // Both verdicts were met, or the comparison proved little.
  EXPECT_GT(refused, 0);
  EXPECT_GT(taken, 0);
}

}  // namespace
