/*
 * Turns plain values into PNG chunks and hands them, in the order given, to
 * png_builder::PngBuilder after its signature; Ihdr, Gama and Idat take their bytes from the
 * builder's helpers, and SolidRgbaPng joins the pieces for the common case of one flat colour.
 */
#include "png_fixture.h"

#include "support/png_builder.h"

namespace graphics_test {

Chunk Ihdr(std::uint32_t width, std::uint32_t height, std::uint8_t bit_depth,
           std::uint8_t color_type) {
  return {"IHDR", png_builder::HeaderData(width, height, bit_depth, color_type)};
}

Chunk Gama(std::uint32_t gamma) { return {"gAMA", png_builder::Be32(gamma)}; }

Chunk Plte(const std::vector<std::uint32_t>& rgb) {
  Bytes data;
  for (std::uint32_t c : rgb) {
    // Each entry gives three bytes, red first; each cast keeps only the low byte of its shift, so
    // 0x808080 yields 128, 128, 128.
    data.insert(data.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                             static_cast<std::uint8_t>(c)});
  }
  return {"PLTE", data};
}

Chunk Trns(const Bytes& data) { return {"tRNS", data}; }

Chunk Idat(const std::vector<Bytes>& rows) {
  Bytes raw;
  for (const Bytes& row : rows) {
    // Two rows of 4 bytes become 10 raw bytes before compression, all of them in a single IDAT.
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  return {"IDAT", png_builder::Compress(raw)};
}

Chunk Iend() { return {"IEND", {}}; }

Bytes Png(const std::vector<Chunk>& chunks) {
  png_builder::PngBuilder builder;
  builder.Signature();
  for (const Chunk& chunk : chunks) builder.Chunk(chunk.type, chunk.data);
  return builder.Build();
}

Bytes SolidRgbaPng(std::uint32_t width, std::uint32_t height, std::uint32_t rgba) {
  Bytes row;
  for (std::uint32_t x = 0; x < width; ++x) {
    row.insert(row.end(),
               {static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
                static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)});
  }
  // Bit depth 8 with colour type 6 means 4 bytes per pixel, which matches the row built above;
  // every row is a copy of that row.
  return Png({Ihdr(width, height, 8, 6), Idat(std::vector<Bytes>(height, row)), Iend()});
}

}  // namespace graphics_test
