#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "png/decoder.h"
#include "png/header.h"
#include "png/inflater.h"
#include "png/row_converter.h"

namespace png {

// Turns the compressed image data, fed piece by piece as the IDAT chunks arrive, into the
// output pixels. It inflates straight into a small ring of rows (32 KiB, or a few rows when
// rows are longer), unfilters rows in place against the row before and converts each into
// its place in the picture, so that besides the picture it holds only those few rows, never
// the whole inflated data. Runs of Paeth rows, the common case in photographs, are unfiltered
// several rows at a time. It reports progress (base::ReportProgress) every so often as rows
// are decoded.
class ImageDecoder {
 public:
  // How the inflated data reaches the decoder: fed compressed, piece by piece (Feed), or
  // already inflated, all of it in one buffer (DecodeWhole).
  enum class Input : std::uint8_t { kCompressed, kInflated };

  // Allocates the picture's pixels in `image`, which must outlive the decoder.
  ImageDecoder(const Header& header, const ColorInfo& info, PixelOrder order, Image& image,
               Input input = Input::kCompressed);
  ImageDecoder(const ImageDecoder&) = delete;
  ImageDecoder& operator=(const ImageDecoder&) = delete;

  // Inflates `data` and decodes the rows it completes. Returns true once the last row is
  // decoded; whatever data follows it is left unused.
  bool Feed(std::span<const std::uint8_t> data);

  // The bytes of the picture's inflated image data: every pass's rows with their
  // filter-type bytes.
  static std::uint64_t InflatedBytes(const Header& header);

  // Decodes the whole picture from `inflated`, InflatedBytes() bytes followed by at least
  // kInflatedSlack more that may be read, never written; the rows are unfiltered in place.
  // Requires Input::kInflated.
  void DecodeWhole(std::uint8_t* inflated);
  static constexpr std::size_t kInflatedSlack = 16;

  // Decodes every row inflated so far, so that a fault in them is raised before any fault
  // met later in the stream.
  void DecodePending();
  bool Complete() const { return complete_; }
  // A fault has been raised; nothing more can be decoded.
  bool Failed() const { return failed_; }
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
  bool Inflate(std::span<const std::uint8_t> data);
  // Bytes that may be inflated now, from the end of what has been inflated.
  std::size_t Room() const;
  // Decodes inflated rows; without `all`, a short run of Paeth rows waits for more rows.
  void DecodeRows(bool all);
  void UnfilterRow(std::size_t row);
  void OutputRow(std::size_t row);
  std::uint8_t* Slot(std::size_t row) const { return rows_ + (row % slot_count_) * slot_size_; }
  // The unfiltered row above `row` of the current pass.
  const std::uint8_t* Above(std::size_t row) const {
    return row == 0 ? zero_row_.data() : Slot(row - 1) + 1;
  }

  const Header header_;
  RowConverter converter_;
  Image& image_;
  std::optional<Inflater> inflater_;
  std::array<Pass, 7> passes_{};
  std::size_t pass_count_ = 1;
  std::size_t pass_index_ = 0;
  std::size_t row_bytes_ = 0;  // of the current pass, without the filter-type byte
  std::size_t slot_size_ = 0;  // row_bytes_ + 1; row r of the pass lives in slot r % slot_count_
  std::size_t slot_count_ = 0;
  std::size_t inflated_rows_ = 0;  // rows of the pass wholly inflated
  std::size_t filled_ = 0;         // bytes of the next row inflated so far
  std::size_t decoded_rows_ = 0;   // rows of the pass unfiltered and put in the picture
  unsigned batch_rows_ = 1;        // Paeth rows unfiltered at once
  // Bytes of pixels decoded since the last progress report.
  std::size_t unreported_bytes_ = 0;
  bool complete_ = false;
  bool failed_ = false;
  std::size_t ring_size_ = 0;
  std::unique_ptr<std::uint8_t[]> ring_;
  // Where the current pass's rows lie: the ring, or the pass's part of the whole inflated data.
  std::uint8_t* rows_ = nullptr;
  std::vector<std::uint8_t> zero_row_;     // the row "above" the first row of each pass
  std::vector<std::uint8_t> pass_pixels_;  // an interlaced pass row before it is spread out
};

}  // namespace png
