// Every kind of fault the reader refuses, each made with the tiny builder and checked for its
// own error code and a message of its own.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "both_ways.h"
#include "png/decoder.h"
#include "support/png_builder.h"

namespace {

using png::ErrorCode;
using png_builder::Be16;
using png_builder::Be32;
using png_builder::Bytes;
using png_builder::ChunkHead;
using png_builder::Compress;
using png_builder::HeaderData;
using png_builder::PngBuilder;
using png_builder::RawPicture;
using png_builder::Scanlines;

// A 2 x 2 truecolour picture's compressed rows.
Bytes TwoByTwoRgb() {
  // GoodFile's header, at 8 bits per channel and colour type 2, is what makes these 24-bit pixels
  // a fit for the rows.
  const RawPicture picture{2, 2, 24, {0x102030, 0x405060, 0x708090, 0xA0B0C0}};
  return Compress(Scanlines(picture));
}

// A 4 x 1 palette picture at 8 bits whose pixels use entries 0 to 3.
Bytes FourIndices() { return Compress(Scanlines(RawPicture{4, 1, 8, {0, 1, 2, 3}})); }

// Each entry is three bytes of 0x40. Only the entry count matters to the cases, so Palette(257)
// gives 771 bytes, one entry too many.
Bytes Palette(int entries) { return Bytes(static_cast<std::size_t>(entries) * 3, 0x40); }

Bytes GoodFile() {
  // This is the base of every Cut case: an 8-byte signature, a 25-byte IHDR, one IDAT and a
  // 12-byte IEND.
  return PngBuilder().Signature().Header(2, 2, 8, 2).ImageData(TwoByTwoRgb()).End().Build();
}

// A good file cut to its first `size` bytes.
Bytes Cut(std::size_t size) {
  Bytes file = GoodFile();
  // Shrinking keeps the leading bytes, so the cut falls exactly at size.
  file.resize(size);
  return file;
}

struct FaultCase {
  std::string name;
  Bytes file;
  ErrorCode expected;
  // Left empty, the limits give the decoder's defaults; only the source-bound cases set them.
  png::DecodeLimits limits{};
};

// Decodes `file` under `limits`, as the table does.
png::Image DecodeWith(const Bytes& file, const png::DecodeLimits& limits) {
  // This goes through the Source overload, so the cases exercise the reader's streaming input and
  // not the span overload.
  png::MemorySource source(file);
  return png::Decode(source, png::PixelOrder::kBgra, limits);
}

// The defaults describe the 2 x 2 truecolour picture that TwoByTwoRgb fills. The builder is
// returned open so that each case can add its own chunks after the header.
PngBuilder Start(std::uint32_t width = 2, std::uint32_t height = 2, std::uint8_t depth = 8,
                 std::uint8_t color = 2, std::uint8_t interlace = 0) {
  PngBuilder builder;
  builder.Signature().Header(width, height, depth, color, interlace);
  return builder;
}

Bytes HeaderOnly(const Bytes& header_data) {
  // The header data goes through the raw Chunk call, so a wrong length or field reaches the reader
  // as given. The 2 x 2 truecolour IDAT behind it means each such case is refused in the header or
  // not at all.
  return PngBuilder().Signature().Chunk("IHDR", header_data).ImageData(TwoByTwoRgb()).End().Build();
}

std::vector<FaultCase> FaultCases() {
  const Bytes good = GoodFile();
  // 33 bytes: 8 for the signature and 25 for IHDR, which is a 4-byte length, a 4-byte type, 13
  // bytes of data and a 4-byte CRC.
  const std::size_t header_end = 8 + 25;  // signature and IHDR
  Bytes short_header = HeaderData(2, 2, 8, 2);
  // 12 bytes of header data instead of 13.
  short_header.pop_back();
  // Cut(5) ends inside the signature and is refused as a bad signature, while Cut(8) holds a whole
  // signature and is refused as truncated. NoEndChunk removes exactly the 12-byte IEND.
  std::vector<FaultCase> cases = {
      {"EmptyFile", {}, ErrorCode::kSignature},
      {"NotPng", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, ErrorCode::kSignature},
      {"SignatureCut", Cut(5), ErrorCode::kSignature},
      {"SignatureOnly", Cut(8), ErrorCode::kTruncated},
      {"CutInsideHeader", Cut(20), ErrorCode::kTruncated},
      {"CutBeforeCrcOfHeader", Cut(header_end - 2), ErrorCode::kTruncated},
      {"CutInsideImageData", Cut(header_end + 12), ErrorCode::kTruncated},
      {"NoEndChunk", Cut(good.size() - 12), ErrorCode::kTruncated},
      {"CutInsideEndChunk", Cut(good.size() - 2), ErrorCode::kTruncated},
      {"ChunkLengthOver2To31", Start().Raw(Be32(0x80000000u)).Raw({'t', 'E', 'X', 't'}).Build(),
       ErrorCode::kChunkLength},
      // Ancillary chunks claiming more than 16 MiB fail on their length field, before the
      // data that isn't there could be missed.
      {"TextChunkOf2GiB", Start().Raw(ChunkHead(0x7FFFFFFFu, "tEXt")).Build(),
       ErrorCode::kAncillaryChunkSize},
      {"ChromaticitiesOf2GiB", Start().Raw(ChunkHead(0x7FFFFFFFu, "cHRM")).Build(),
       ErrorCode::kAncillaryChunkSize},
      {"PrivateChunkOver16MiBAfterImageData",
       Start().ImageData(TwoByTwoRgb()).Raw(ChunkHead((16u << 20) + 1, "prVt")).Build(),
       ErrorCode::kAncillaryChunkSize},
      {"ChunkTypeWithDigit", Start().Chunk("tE5t", {1}).ImageData(TwoByTwoRgb()).End().Build(),
       ErrorCode::kChunkType},
      {"ChunkTypeWithSpace", Start().Chunk("IE D", {}).Build(), ErrorCode::kChunkType},
      {"HeaderCrc",
       PngBuilder().Signature().ChunkWithBadCrc("IHDR", HeaderData(2, 2, 8, 2)).Build(),
       ErrorCode::kChunkCrc},
      {"ImageDataCrc", Start().ChunkWithBadCrc("IDAT", TwoByTwoRgb()).End().Build(),
       ErrorCode::kChunkCrc},
      {"AncillaryCrc",
       Start().ChunkWithBadCrc("tEXt", {'a', 0, 'b'}).ImageData(TwoByTwoRgb()).End().Build(),
       ErrorCode::kChunkCrc},
      {"EndCrc", Start().ImageData(TwoByTwoRgb()).ChunkWithBadCrc("IEND", {}).Build(),
       ErrorCode::kChunkCrc},
      {"FirstChunkNotHeader",
       PngBuilder()
           .Signature()
           .Chunk("gAMA", Be32(45455))
           .Chunk("IHDR", HeaderData(2, 2, 8, 2))
           .Build(),
       ErrorCode::kHeaderMissing},
      {"HeaderTooShort", HeaderOnly(short_header), ErrorCode::kHeaderLength},
      {"WidthZero", HeaderOnly(HeaderData(0, 2, 8, 2)), ErrorCode::kImageSize},
      {"HeightZero", HeaderOnly(HeaderData(2, 0, 8, 2)), ErrorCode::kImageSize},
      {"Width65536", HeaderOnly(HeaderData(65536, 1, 8, 2)), ErrorCode::kImageSize},
      {"Height65536", HeaderOnly(HeaderData(1, 65536, 8, 2)), ErrorCode::kImageSize},
      {"WidthHuge", HeaderOnly(HeaderData(0xFFFFFFFFu, 1, 8, 2)), ErrorCode::kImageSize},
      {"ColorType1", HeaderOnly(HeaderData(2, 2, 8, 1)), ErrorCode::kColorType},
      {"ColorType5", HeaderOnly(HeaderData(2, 2, 8, 5)), ErrorCode::kColorType},
      {"ColorType7", HeaderOnly(HeaderData(2, 2, 8, 7)), ErrorCode::kColorType},
      {"Truecolor4Bit", HeaderOnly(HeaderData(2, 2, 4, 2)), ErrorCode::kBitDepth},
      {"Truecolor4BitInterlaced", HeaderOnly(HeaderData(2, 2, 4, 2, 1)), ErrorCode::kBitDepth},
      {"Grey3Bit", HeaderOnly(HeaderData(2, 2, 3, 0)), ErrorCode::kBitDepth},
      {"Grey0Bit", HeaderOnly(HeaderData(2, 2, 0, 0)), ErrorCode::kBitDepth},
      {"Palette16Bit", HeaderOnly(HeaderData(2, 2, 16, 3)), ErrorCode::kBitDepth},
      {"GreyAlpha4Bit", HeaderOnly(HeaderData(2, 2, 4, 4)), ErrorCode::kBitDepth},
      {"TruecolorAlpha1Bit", HeaderOnly(HeaderData(2, 2, 1, 6)), ErrorCode::kBitDepth},
      {"CompressionMethod1", HeaderOnly(HeaderData(2, 2, 8, 2, 0, 1)),
       ErrorCode::kCompressionMethod},
      {"FilterMethod1", HeaderOnly(HeaderData(2, 2, 8, 2, 0, 0, 1)), ErrorCode::kFilterMethod},
      {"InterlaceMethod2", HeaderOnly(HeaderData(2, 2, 8, 2, 2)), ErrorCode::kInterlaceMethod},
      {"TooLarge65535Square", HeaderOnly(HeaderData(65535, 65535, 8, 6)), ErrorCode::kTooLarge},
      {"HeaderTwice",
       Start().Chunk("IHDR", HeaderData(2, 2, 8, 2)).ImageData(TwoByTwoRgb()).End().Build(),
       ErrorCode::kMisplacedChunk},
      {"PaletteAfterImageData",
       Start(4, 1, 8, 3)
           .Chunk("PLTE", Palette(4))
           .ImageData(FourIndices())
           .Chunk("PLTE", Palette(4))
           .End()
           .Build(),
       ErrorCode::kMisplacedChunk},
      {"PaletteTwice",
       Start(4, 1, 8, 3)
           .Chunk("PLTE", Palette(4))
           .Chunk("PLTE", Palette(4))
           .ImageData(FourIndices())
           .End()
           .Build(),
       ErrorCode::kMisplacedChunk},
      {"PaletteInGreyPicture",
       Start(4, 1, 8, 0).Chunk("PLTE", Palette(4)).ImageData(FourIndices()).End().Build(),
       ErrorCode::kMisplacedChunk},
      {"TransparencyBeforePalette",
       Start(4, 1, 8, 3)
           .Chunk("tRNS", {0})
           .Chunk("PLTE", Palette(4))
           .ImageData(FourIndices())
           .End()
           .Build(),
       ErrorCode::kMisplacedChunk},
      {"TransparencyWithAlphaChannel",
       Start(2, 2, 8, 6).Chunk("tRNS", Bytes(6, 0)).ImageData(TwoByTwoRgb()).End().Build(),
       ErrorCode::kMisplacedChunk},
      {"TransparencyAfterImageData",
       Start().ImageData(TwoByTwoRgb()).Chunk("tRNS", Bytes(6, 0)).End().Build(),
       ErrorCode::kMisplacedChunk},
      {"TransparencyTwice",
       Start()
           .Chunk("tRNS", Bytes(6, 0))
           .Chunk("tRNS", Bytes(6, 0))
           .ImageData(TwoByTwoRgb())
           .End()
           .Build(),
       ErrorCode::kMisplacedChunk},
      {"PaletteEmpty", Start(4, 1, 8, 3).Chunk("PLTE", {}).ImageData(FourIndices()).End().Build(),
       ErrorCode::kPaletteLength},
      {"PaletteNotMultipleOf3",
       Start(4, 1, 8, 3).Chunk("PLTE", Bytes(13, 0)).ImageData(FourIndices()).End().Build(),
       ErrorCode::kPaletteLength},
      {"Palette257Entries",
       Start(4, 1, 8, 3).Chunk("PLTE", Palette(257)).ImageData(FourIndices()).End().Build(),
       ErrorCode::kPaletteLength},
      {"PaletteMissing", Start(4, 1, 8, 3).ImageData(FourIndices()).End().Build(),
       ErrorCode::kPaletteMissing},
      {"Transparency257Bytes",
       Start(4, 1, 8, 3)
           .Chunk("PLTE", Palette(256))
           .Chunk("tRNS", Bytes(257, 0))
           .ImageData(FourIndices())
           .End()
           .Build(),
       ErrorCode::kTransparencyLength},
      {"TransparencyLongerThanPalette",
       Start(4, 1, 8, 3)
           .Chunk("PLTE", Palette(4))
           .Chunk("tRNS", Bytes(5, 0))
           .ImageData(FourIndices())
           .End()
           .Build(),
       ErrorCode::kTransparencyLength},
      {"GreyTransparency3Bytes",
       Start(4, 1, 8, 0).Chunk("tRNS", Bytes(3, 0)).ImageData(FourIndices()).End().Build(),
       ErrorCode::kTransparencyLength},
      {"TruecolorTransparency2Bytes",
       Start().Chunk("tRNS", Be16(0)).ImageData(TwoByTwoRgb()).End().Build(),
       ErrorCode::kTransparencyLength},
      {"Gamma3Bytes", Start().Chunk("gAMA", {0, 1, 2}).ImageData(TwoByTwoRgb()).End().Build(),
       ErrorCode::kGammaLength},
      {"EndNotEmpty", Start().ImageData(TwoByTwoRgb()).Chunk("IEND", {0}).Build(),
       ErrorCode::kEndLength},
      {"UnknownCriticalChunk", Start().Chunk("ABCD", {1, 2}).ImageData(TwoByTwoRgb()).End().Build(),
       ErrorCode::kUnknownCriticalChunk},
      {"UnknownCriticalAfterImage",
       Start().ImageData(TwoByTwoRgb()).Chunk("ABCD", {}).End().Build(),
       ErrorCode::kUnknownCriticalChunk},
      {"NoImageData", Start().End().Build(), ErrorCode::kNoImageData},
      {"NoImageDataOnlyText", Start().Chunk("tEXt", {'a', 0}).End().Build(),
       ErrorCode::kNoImageData},
  };

  // A file that goes on past the bound on what one picture may read: the bound given, or
  // four times the bound on the picture's memory when only that is given.
  cases.push_back({"SourceBoundOneByteShort",
                   good,
                   ErrorCode::kSourceTooLarge,
                   {.max_source_bytes = good.size() - 1}});
  // A picture bound of 16 gives a source bound of 64 bytes, and the 64-byte text chunk alone
  // carries the file past it.
  cases.push_back({"SourceBoundFromPictureBound",
                   Start().Chunk("tEXt", Bytes(64, 'x')).ImageData(TwoByTwoRgb()).End().Build(),
                   ErrorCode::kSourceTooLarge,
                   {.max_picture_bytes = 16}});

  // Image data that stops early: into another chunk, into IEND, or at the end of the zlib stream.
  const Bytes compressed = TwoByTwoRgb();
  // The stream is split at byte 5, so neither half holds it whole, and whatever stands between the
  // halves cuts the image data off.
  const Bytes first_half(compressed.begin(), compressed.begin() + 5);
  const Bytes second_half(compressed.begin() + 5, compressed.end());
  cases.push_back({"ImageDataBrokenByText",
                   Start()
                       .Chunk("IDAT", first_half)
                       .Chunk("tEXt", {'a', 0})
                       .Chunk("IDAT", second_half)
                       .End()
                       .Build(),
                   ErrorCode::kImageDataInterrupted});
  cases.push_back({"ImageDataBrokenByEnd", Start().Chunk("IDAT", first_half).End().Build(),
                   ErrorCode::kImageDataInterrupted});
  // One row of data under a header that promises two gives a zlib stream that ends cleanly but too
  // soon.
  const RawPicture one_row{2, 1, 24, {1, 2}};
  cases.push_back({"StreamEndsAfterOneOfTwoRows",
                   Start().ImageData(Compress(Scanlines(one_row))).End().Build(),
                   ErrorCode::kImageDataTooShort});
  // A well-formed zlib stream holding no bytes at all.
  cases.push_back({"EmptyStream", Start().ImageData(Compress({})).End().Build(),
                   ErrorCode::kImageDataTooShort});

  // Compressed data that zlib refuses.
  cases.push_back({"NotZlib", Start().Chunk("IDAT", {0x12, 0x34, 0x56, 0x78}).End().Build(),
                   ErrorCode::kCompressedData});
  Bytes bad_block = compressed;
  bad_block[2] = 0xFF;  // first block header: reserved block type 3
  cases.push_back({"BadDeflateBlock", Start().Chunk("IDAT", bad_block).End().Build(),
                   ErrorCode::kCompressedData});
  cases.push_back({"PresetDictionary",
                   Start().Chunk("IDAT", {0x78, 0xBB, 0, 0, 0, 1, 0x03, 0x00}).End().Build(),
                   ErrorCode::kCompressedData});

  // Rows that can't be decoded.
  cases.push_back(
      {"FilterType5",
       Start().ImageData(Compress({0, 1, 2, 3, 4, 5, 6, 5, 1, 2, 3, 4, 5, 6})).End().Build(),
       ErrorCode::kFilterType});
  // Each row here is 7 bytes, a filter byte and then two RGB pixels. The case before puts filter 5
  // on the second row; this one puts 255 on the first.
  cases.push_back(
      {"FilterType255",
       Start().ImageData(Compress({255, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6})).End().Build(),
       ErrorCode::kFilterType});
  // Indices 0 to 3 against a three-entry palette: index 3 is one past the end.
  cases.push_back(
      {"PaletteIndexPastEnd",
       Start(4, 1, 8, 3).Chunk("PLTE", Palette(3)).ImageData(FourIndices()).End().Build(),
       ErrorCode::kPaletteIndex});
  // At 1 bit per pixel the third pixel's index 1 is past a one-entry palette, so the check must
  // work on packed bits too.
  cases.push_back({"PaletteIndexPastEnd1Bit",
                   Start(3, 1, 1, 3)
                       .Chunk("PLTE", Palette(1))
                       .ImageData(Compress(Scanlines(RawPicture{3, 1, 1, {0, 0, 1}})))
                       .End()
                       .Build(),
                   ErrorCode::kPaletteIndex});
  // An interlaced 4-bit picture whose last pixel, index 9, lies past the two-entry palette; the
  // check must hold for interlaced rows as well.
  cases.push_back({"PaletteIndexPastEndInterlaced",
                   Start(3, 3, 4, 3, 1)
                       .Chunk("PLTE", Palette(2))
                       .ImageData(Compress(
                           Scanlines(RawPicture{3, 3, 4, {0, 1, 0, 1, 0, 1, 0, 1, 9}}, {0}, true)))
                       .End()
                       .Build(),
                   ErrorCode::kPaletteIndex});
  return cases;
}

// gtest prints a failing parameter with its case name instead of dumping its bytes.
void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

class DecoderFault : public ::testing::TestWithParam<FaultCase> {};

// Each refusal must carry the expected code, a message that is not empty and ends in a full stop,
// and the class name EPngError.
TEST_P(DecoderFault, RefusedWithItsOwnCode) {
  const FaultCase& fault = GetParam();
  try {
    DecodeWith(fault.file, fault.limits);
    // Reached only when Decode returns, which means the file was accepted.
    FAIL() << "decoded a file that must be refused";
  } catch (const png::EPngError& error) {
    // Code names are compared rather than enum values, so a mismatch prints readable names.
    EXPECT_EQ(png::ErrorCodeName(error.Code()), std::string(png::ErrorCodeName(fault.expected)))
        << error.Message();
    EXPECT_FALSE(error.Message().empty());
    EXPECT_EQ(error.Message().back(), '.') << error.Message();
    EXPECT_EQ(error.ClassName(), "EPngError");
  }
}

TEST_P(DecoderFault, RefusedAlikeStreamingAndAllAtOnce) {
  // Also demands that streaming and all-at-once decoding refuse the file in the same way, with the
  // same code and message.
  both_ways::ExpectAlike(GetParam().file, GetParam().limits);
}

INSTANTIATE_TEST_SUITE_P(Table, DecoderFault, ::testing::ValuesIn(FaultCases()));

TEST(DecoderFaults, EveryCodeHasItsOwnMessage) {
  // The first case of each code stands for it; two codes sharing a message would leave the
  // user unable to tell the faults apart.
  std::set<std::string> messages;
  // Each code is kept once, so only the first case of each code adds a message.
  std::set<ErrorCode> codes;
  for (const FaultCase& fault : FaultCases()) {
    if (!codes.insert(fault.expected).second) continue;
    try {
      // A case that decodes adds nothing here; RefusedWithItsOwnCode reports that case.
      DecodeWith(fault.file, fault.limits);
    } catch (const png::EPngError& error) {
      EXPECT_TRUE(messages.insert(error.Message()).second) << error.Message();
    }
  }
}

TEST(DecoderFaults, FirstFaultWins) {
  // A bad palette length and, later, an unknown critical chunk: the palette is met first.
  const Bytes file = Start(4, 1, 8, 3)
                         .Chunk("PLTE", Bytes(4, 0))
                         .Chunk("ABCD", {})
                         .ImageData(FourIndices())
                         .End()
                         .Build();
  try {
    // The 4-byte PLTE is not a multiple of 3 and comes before ABCD, so the palette length code
    // must be the one thrown.
    png::Decode(file);
    FAIL();
  } catch (const png::EPngError& error) {
    EXPECT_EQ(error.Code(), ErrorCode::kPaletteLength);
  }
}

TEST(DecoderFaults, RowFaultBeforeTheEndOfTheDataWins) {
  // A palette picture whose row 2 uses a colour past the palette, then the file is cut
  // short inside the image data. The row comes first in the file, so its fault is the one
  // reported, even while the rows around it wait to be unfiltered together.
  Bytes rows;
  // 40 rows of 64 one-byte indices each; with the filter byte a row is 65 bytes, so row 2 ends at
  // raw byte 195.
  for (int y = 0; y < 40; ++y) {
    rows.push_back(4);  // Paeth: over rows of zeros, each byte stays as it is
    // Index 5 at row 2, column 10, lies past the two-entry palette.
    for (int x = 0; x < 64; ++x) rows.push_back(y == 2 && x == 10 ? 5 : 0);
  }
  // Compress at level 0 stores the rows uncompressed, as the IDAT test below relies on. 300 and
  // 700 kept bytes both reach beyond row 2 but end well before the 2600 raw bytes.
  for (const std::size_t keep : {std::size_t{300}, std::size_t{700}}) {
    Bytes file = PngBuilder()
                     .Signature()
                     .Header(64, 40, 8, 3)
                     .Chunk("PLTE", Palette(2))
                     .ImageData(Compress(rows, 0))
                     .End()
                     .Build();
    // 8 for the signature, 25 for IHDR, 18 for PLTE (12 plus two 3-byte entries) and 8 for the
    // IDAT length and type, followed by `keep` bytes of IDAT data.
    file.resize(8 + 25 + 18 + 8 + keep);
    try {
      png::Decode(file);
      FAIL();
    } catch (const png::EPngError& error) {
      EXPECT_EQ(error.Code(), ErrorCode::kPaletteIndex) << error.Message();
    }
  }
}

TEST(DecoderFaults, TooLargeIsDecidedBeforeAnyData) {
  // The bound holds below 16 GiB, so a 65535 x 65535 header fails on its size alone, even
  // with no image data behind it.
  ASSERT_LT(png::MaxPictureBytes(), std::uint64_t{65535} * 65535 * 4);
  ASSERT_LE(png::MaxPictureBytes(), png::kMaxPictureBytes);
  // There is no IDAT or IEND at all, so the refusal can only come from the header's size.
  const Bytes file = PngBuilder().Signature().Header(65535, 65535, 8, 2).Build();
  try {
    png::Decode(file);
    FAIL();
  } catch (const png::EPngError& error) {
    EXPECT_EQ(error.Code(), ErrorCode::kTooLarge);
    // The message must name both dimensions as they stand in the header.
    EXPECT_NE(error.Message().find("65535 x 65535"), std::string::npos) << error.Message();
  }
}

TEST(DecoderFaults, LimitIsExact) {
  const Bytes file =
      PngBuilder::Simple(RawPicture{100, 100, 8, std::vector<std::uint64_t>(10000, 7)}, 8, 0);
  png::MemorySource fits(file);
  EXPECT_EQ(png::Decode(fits, png::PixelOrder::kRgba, {.max_picture_bytes = 40000}).pixels.size(),
            40000u);
  png::MemorySource over(file);
  EXPECT_THROW(png::Decode(over, png::PixelOrder::kRgba, {.max_picture_bytes = 39999}),
               png::EPngError);
}

TEST(DecoderFaults, TinyFileClaimingAHugePictureFailsOnItsData) {
  // 16384 x 16384 pixels (1 GiB) allowed, but only a few rows of data, plain or interlaced:
  // the reader fails on the data, having touched only the rows it reached.
  for (const std::uint8_t interlace : {0, 1}) {
    // Three full 16384-pixel grey rows; the header claims 16384 rows, which at 4 bytes a pixel
    // would be 1 GiB.
    const RawPicture rows{16384, 3, 8, std::vector<std::uint64_t>(16384 * 3, 0)};
    const Bytes file = PngBuilder()
                           .Signature()
                           .Header(16384, 16384, 8, 0, interlace)
                           .ImageData(Compress(Scanlines(rows)))
                           .End()
                           .Build();
    png::MemorySource source(file);
    try {
      // The bound is raised to the largest allowed, so the size check passes and the fault has to
      // be found in the data.
      png::Decode(source, png::PixelOrder::kBgra, {.max_picture_bytes = png::kMaxPictureBytes});
      FAIL();
    } catch (const png::EPngError& error) {
      EXPECT_EQ(error.Code(), ErrorCode::kImageDataTooShort) << error.Message();
    }
  }
}

// Hands out `prefix` and then zeros without end, counting every byte it hands out.
class CountingSource final : public png::Source {
 public:
  explicit CountingSource(Bytes prefix) : prefix_(std::move(prefix)) {}
  // Read always fills the whole buffer and never reports an end, so only the reader's own checks
  // can stop it.
  std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
    for (std::size_t i = 0; i < size; ++i, ++position_) {
      buffer[i] = position_ < prefix_.size() ? prefix_[position_] : 0;
    }
    return size;
  }
  std::uint64_t Handed() const { return position_; }

 private:
  Bytes prefix_;
  std::uint64_t position_ = 0;
};

TEST(DecoderFaults, HugeAncillaryChunkFailsWithoutReadingItsData) {
  // The chunk's 2 GiB of data are there to be read (zeros), but not one byte of them is.
  for (const char* type : {"tEXt", "iCCP", "cHRM"}) {
    Bytes prefix = Start().Build();
    // The length 0x7FFFFFFF is 2147483647, the figure the message must name.
    prefix.insert(prefix.end(), {0x7F, 0xFF, 0xFF, 0xFF});
    prefix.insert(prefix.end(), type, type + 4);
    CountingSource source(prefix);
    try {
      png::Decode(source, png::PixelOrder::kBgra);
      ADD_FAILURE() << type << ": decoded";
    } catch (const png::EPngError& error) {
      EXPECT_EQ(error.Code(), ErrorCode::kAncillaryChunkSize) << type;
      EXPECT_EQ(error.Message(),
                std::string("The PNG picture cannot be read: its \"") + type +
                    "\" chunk holds 2147483647 bytes, more than the 16 MiB that an ancillary "
                    "chunk may hold.");
    }
    // Exactly the prefix was handed out: the reader stopped after the chunk type and took none of
    // the zeros behind it.
    EXPECT_EQ(source.Handed(), prefix.size()) << type;
  }
}

TEST(DecoderFaults, AncillaryChunkBoundIsExact) {
  // 16 MiB is 16,777,216 bytes; a chunk of exactly that size is accepted and one byte more is
  // refused.
  ASSERT_EQ(png::kMaxAncillaryChunkBytes, 16u << 20);
  const Bytes text(png::kMaxAncillaryChunkBytes, 'x');
  const Bytes at_bound = Start().Chunk("tEXt", text).ImageData(TwoByTwoRgb()).End().Build();
  EXPECT_EQ(png::Decode(at_bound).width, 2u);
  Bytes over = text;
  over.push_back('x');
  try {
    png::Decode(Start().Chunk("tEXt", over).ImageData(TwoByTwoRgb()).End().Build());
    FAIL() << "decoded";
  } catch (const png::EPngError& error) {
    EXPECT_EQ(error.Code(), ErrorCode::kAncillaryChunkSize) << error.Message();
  }
}

TEST(DecoderFaults, ImageDataIsNotBoundLikeAnAncillaryChunk) {
  // An uncompressed RGBA picture stored in one IDAT chunk of more than 16 MiB.
  const std::uint32_t width = 2048;
  const std::uint32_t height = 2100;
  Bytes rows;
  // Each row is 1 filter byte plus 2048 x 4 bytes, 8193 in all, and 2100 rows make 17,205,300
  // bytes, more than 16 MiB.
  rows.reserve((std::size_t{width} * 4 + 1) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);
    for (std::uint32_t x = 0; x < width; ++x) rows.insert(rows.end(), {0x10, 0x20, 0x30, 0x40});
  }
  // Level 0 keeps the data stored uncompressed, so the single IDAT really is larger than an
  // ancillary chunk may be; the assert makes sure of that.
  const Bytes compressed = Compress(rows, 0);
  ASSERT_GT(compressed.size(), png::kMaxAncillaryChunkBytes);
  const Bytes file =
      PngBuilder().Signature().Header(width, height, 8, 6).ImageData(compressed).End().Build();
  const png::Image image = png::Decode(file, png::PixelOrder::kRgba);
  ASSERT_EQ(image.pixels.size(), std::size_t{width} * height * 4);
  // The last pixel must come out whole in RGBA order, 0x10 to 0x40, which shows that the whole
  // oversized chunk was read.
  EXPECT_EQ(image.pixels[image.pixels.size() - 4], 0x10);
  EXPECT_EQ(image.pixels.back(), 0x40);
}

TEST(DecoderFaults, SourceBoundIsExactAndCountsNothingAfterTheEnd) {
  Bytes file = GoodFile();
  const std::uint64_t size = file.size();
  // A bound equal to the file size accepts the file.
  EXPECT_EQ(DecodeWith(file, {.max_source_bytes = size}).width, 2u);
  // What follows IEND is never read, so it doesn't count against the bound.
  file.insert(file.end(), 1000, 0xAB);
  // 1000 bytes past IEND, yet the same bound still holds.
  EXPECT_EQ(DecodeWith(file, {.max_source_bytes = size}).width, 2u);
  try {
    DecodeWith(file, {.max_source_bytes = size - 1});
    FAIL() << "decoded";
  } catch (const png::EPngError& error) {
    EXPECT_EQ(error.Code(), ErrorCode::kSourceTooLarge);
    // This bound is not a whole number of mebibytes, so the message names it in bytes.
    EXPECT_EQ(error.Message(), "The PNG picture is too large to read: its data goes on past " +
                                   std::to_string(size - 1) +
                                   " bytes, the most that is read for one picture.");
  }
}

TEST(DecoderFaults, DefaultSourceBoundIsFourTimesThePictureBound) {
  // A file of a multiple of 4 bytes: a quarter of its size as the picture bound lets it be
  // read whole, one less does not.
  Bytes file;
  // The text grows one byte at a time from 40 until the file size is a multiple of 4, so four
  // times a quarter of it is exactly the file size.
  for (std::size_t text = 40;; ++text) {
    file = Start().Chunk("tEXt", Bytes(text, 'x')).ImageData(TwoByTwoRgb()).End().Build();
    if (file.size() % 4 == 0) break;
  }
  const std::uint64_t quarter = file.size() / 4;
  // A picture bound of a quarter of the file gives a source bound equal to its size, so the file
  // is read whole; one less leaves the source bound 4 bytes short.
  EXPECT_EQ(DecodeWith(file, {.max_picture_bytes = quarter}).width, 2u);
  try {
    DecodeWith(file, {.max_picture_bytes = quarter - 1});
    FAIL() << "decoded";
  } catch (const png::EPngError& error) {
    EXPECT_EQ(error.Code(), ErrorCode::kSourceTooLarge) << error.Message();
  }
  // A bound of its own overrides the derived one.
  EXPECT_EQ(
      DecodeWith(file, {.max_picture_bytes = quarter - 1, .max_source_bytes = file.size()}).width,
      2u);
  // The default source bound follows the same rule of a fixed multiple of the picture bound.
  EXPECT_EQ(png::MaxSourceBytes(), png::kSourceBytesPerPictureByte * png::MaxPictureBytes());
}

TEST(DecoderFaults, SourceBoundIsNamedInMebibytes) {
  // A file going on past the bound within its image data: 3 MiB of uncompressed grey rows
  // in 40 chunks.
  const std::uint32_t side = 1774;
  Bytes rows;
  for (std::uint32_t y = 0; y < side; ++y) {
    rows.push_back(0);
    rows.insert(rows.end(), side, 0x55);
  }
  const Bytes file = PngBuilder()
                         .Signature()
                         .Header(side, side, 8, 0)
                         .ImageData(Compress(rows, 0), 40)
                         .End()
                         .Build();
  ASSERT_GT(file.size(), std::size_t{3} << 20);
  // With default limits the file is read whole, so only the explicit bound below can refuse it.
  EXPECT_EQ(DecodeWith(file, {}).width, side);
  try {
    // Unlike the bound above, given in bytes, this one is exactly 2 MiB and the message must name
    // it as 2 MiB.
    DecodeWith(file, {.max_source_bytes = std::uint64_t{2} << 20});
    FAIL() << "decoded";
  } catch (const png::EPngError& error) {
    EXPECT_EQ(error.Code(), ErrorCode::kSourceTooLarge);
    EXPECT_EQ(error.Message(),
              "The PNG picture is too large to read: its data goes on past 2 MiB, the most that "
              "is read for one picture.");
  }
}

}  // namespace
