#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "png/decoder.h"
#include "png/header.h"
#include "png/inflater.h"
#include "png/row_converter.h"

namespace png {

// Turns the compressed image data, fed piece by piece as the IDAT chunks arrive, into the
// output pixels. It inflates straight into a small window of rows (at most 32 KiB, or two
// rows when rows are longer), unfilters each row in place against the one before it and
// converts it into its place in the picture in the same step, so that besides the picture
// it holds only those few rows, never the whole inflated data.
class ImageDecoder {
 public:
  // Allocates the picture's pixels in `image`, which must outlive the decoder.
  ImageDecoder(const Header& header, const ColorInfo& info, PixelOrder order, Image& image);
  ImageDecoder(const ImageDecoder&) = delete;
  ImageDecoder& operator=(const ImageDecoder&) = delete;

  // Inflates `data` and decodes every row it completes. Returns true once the last row is
  // decoded; whatever data follows it is left unused.
  bool Feed(std::span<const std::uint8_t> data);
  bool Complete() const { return complete_; }
  TPngTransparencyMode Mode() const { return converter_.Mode(); }
  const std::uint8_t* TransparentRgb() const { return converter_.TransparentRgb(); }

 private:
  // One pass of the picture's rows: the whole picture, or one of Adam7's seven.
  struct Pass {
    std::uint32_t x0 = 0, y0 = 0, dx = 1, dy = 1;
    std::uint32_t width = 0, height = 0;
  };

  // Moves to the first pass from `index` on that holds any pixels.
  void StartPass(std::size_t index);
  void FinishRow();

  const Header header_;
  RowConverter converter_;
  Image& image_;
  Inflater inflater_;
  std::array<Pass, 7> passes_{};
  std::size_t pass_count_ = 1;
  std::size_t pass_index_ = 0;
  std::uint32_t row_in_pass_ = 0;
  std::size_t row_bytes_ = 0;  // of the current pass, without the filter-type byte
  std::size_t slot_size_ = 0;  // row_bytes_ + 1
  std::size_t slot_count_ = 0;
  std::size_t slot_ = 0;    // the slot the next row is being inflated into
  std::size_t filled_ = 0;  // bytes of that row inflated so far
  bool complete_ = false;
  std::size_t ring_size_ = 0;
  std::unique_ptr<std::uint8_t[]> ring_;
  std::vector<std::uint8_t> zero_row_;     // the row "above" the first row of each pass
  std::vector<std::uint8_t> pass_pixels_;  // an interlaced pass row before it is spread out
};

}  // namespace png
