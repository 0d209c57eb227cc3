#include "png/image_decoder.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/progress.h"
#include "png/error.h"
#include "png/huge_pages.h"
#include "png/unfilter.h"

namespace png {

namespace {

// The ring of rows inflated into. Inflating several short rows per call keeps zlib on its
// fast path; besides, it must hold a batch of Paeth rows, the row above them and the row
// being inflated.
constexpr std::size_t kRingBytes = 32 * 1024;

// Decoded pixels between two progress reports: a few hundred reports a second at the speed
// of the slowest pictures, and a cost lost beside the work of a quarter mebibyte.
constexpr std::size_t kProgressBytes = 256 * 1024;

struct Adam7Pass {
  std::uint32_t x0, y0, dx, dy;
};
constexpr Adam7Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

std::uint32_t PassExtent(std::uint32_t size, std::uint32_t start, std::uint32_t step) {
  return size > start ? (size - start + step - 1) / step : 0;
}

}  // namespace

ImageDecoder::ImageDecoder(const Header& header, const ColorInfo& info, PixelOrder order,
                           Image& image, Input input)
    : header_(header), converter_(header, info, order), image_(image) {
  const std::size_t picture_bytes = std::size_t{header.width} * header.height * 4;
  if (header.interlaced) {
    pass_count_ = 7;
    for (std::size_t i = 0; i < 7; ++i) {
      const Adam7Pass& p = kAdam7[i];
      passes_[i] = {p.x0,
                    p.y0,
                    p.dx,
                    p.dy,
                    PassExtent(header.width, p.x0, p.dx),
                    PassExtent(header.height, p.y0, p.dy)};
    }
    pass_pixels_.resize(std::size_t{header.width} * 4);
  } else {
    passes_[0] = {0, 0, 1, 1, header.width, header.height};
  }
  // Only reserved: rows are added as decoding reaches them, so a picture whose data stops
  // early never touches the memory its header claimed.
  image_.pixels.reserve(picture_bytes);
  AdviseHugePages(image_.pixels.data(), picture_bytes);
  batch_rows_ = PaethBatchRows(header.FilterStride());
  const std::size_t widest_slot = header.RowBytes(header.width) + 1;
  // Both have a few bytes to spare at the end: unfiltering may read, never write, a byte
  // past a row.
  zero_row_.assign(widest_slot + 16, 0);
  if (input == Input::kCompressed) {
    inflater_.emplace();
    // A small picture needs no more ring than its whole data.
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(kRingBytes, InflatedBytes(header)));
    ring_size_ = std::max(wanted, (batch_rows_ + 2) * widest_slot);
    ring_.reset(new std::uint8_t[ring_size_ + 16]());
    rows_ = ring_.get();
  }
  StartPass(0);
}

std::uint64_t ImageDecoder::InflatedBytes(const Header& header) {
  if (!header.interlaced) {
    return std::uint64_t{header.height} * (header.RowBytes(header.width) + 1);
  }
  std::uint64_t bytes = 0;
  for (const Adam7Pass& p : kAdam7) {
    const std::uint32_t width = PassExtent(header.width, p.x0, p.dx);
    const std::uint32_t height = PassExtent(header.height, p.y0, p.dy);
    if (width != 0) bytes += std::uint64_t{height} * (header.RowBytes(width) + 1);
  }
  return bytes;
}

void ImageDecoder::DecodeWhole(std::uint8_t* inflated) {
  try {
    while (!complete_) {
      // The pass's rows lie one after the other, so each has a slot of its own.
      rows_ = inflated;
      slot_count_ = passes_[pass_index_].height;
      inflated_rows_ = slot_count_;
      DecodeRows(true);
      inflated += slot_count_ * slot_size_;
      StartPass(pass_index_ + 1);
    }
  } catch (...) {
    failed_ = true;
    throw;
  }
}

void ImageDecoder::StartPass(std::size_t index) {
  while (index < pass_count_ && (passes_[index].width == 0 || passes_[index].height == 0)) {
    ++index;
  }
  pass_index_ = index;
  inflated_rows_ = 0;
  filled_ = 0;
  decoded_rows_ = 0;
  if (index == pass_count_) {
    complete_ = true;
    return;
  }
  row_bytes_ = header_.RowBytes(passes_[index].width);
  slot_size_ = row_bytes_ + 1;
  slot_count_ = ring_size_ / slot_size_;
}

std::size_t ImageDecoder::Room() const {
  // The rows from the one above the next to decode up to the one being inflated share the
  // ring's slots; the data must neither overrun them nor the pass's last row, whose
  // successors belong to the next pass and have another size.
  const std::size_t first_kept = decoded_rows_ == 0 ? 0 : decoded_rows_ - 1;
  const std::size_t last_allowed =
      std::min(first_kept + slot_count_ - 1, std::size_t{passes_[pass_index_].height} - 1);
  if (inflated_rows_ > last_allowed) return 0;
  const std::size_t rows =
      std::min(last_allowed - inflated_rows_ + 1, slot_count_ - inflated_rows_ % slot_count_);
  return rows * slot_size_ - filled_;
}

bool ImageDecoder::Feed(std::span<const std::uint8_t> data) {
  try {
    return Inflate(data);
  } catch (...) {
    failed_ = true;
    throw;
  }
}

void ImageDecoder::DecodePending() {
  try {
    DecodeRows(true);
  } catch (...) {
    failed_ = true;
    throw;
  }
}

bool ImageDecoder::Inflate(std::span<const std::uint8_t> data) {
  inflater_->SetInput(data);
  while (!complete_) {
    const std::size_t room = Room();
    if (room == 0) {
      // The ring is full of rows waiting for a batch; decoding them makes room.
      const std::size_t before = decoded_rows_;
      DecodeRows(false);
      if (decoded_rows_ == before) DecodeRows(true);
      continue;
    }
    std::size_t written = 0;
    std::string fault;
    const Inflater::Status status =
        inflater_->Inflate(Slot(inflated_rows_) + filled_, room, &written, &fault);
    filled_ += written;
    inflated_rows_ += filled_ / slot_size_;
    filled_ %= slot_size_;
    if (status == Inflater::Status::kDataError) {
      DecodeRows(true);
      Fail(ErrorCode::kCompressedData,
           "The PNG picture is damaged: its compressed image data is invalid (" + fault + ").");
    }
    if (inflated_rows_ == passes_[pass_index_].height) {
      DecodeRows(true);
      StartPass(pass_index_ + 1);
      continue;
    }
    DecodeRows(false);
    if (status == Inflater::Status::kStreamEnd) {
      DecodeRows(true);
      Fail(ErrorCode::kImageDataTooShort,
           "The PNG picture is damaged: its image data ends before the picture is complete.");
    }
    if (status == Inflater::Status::kNeedInput) return false;
    if (!inflater_->HasInput() && written < room) return false;
  }
  return true;
}

void ImageDecoder::DecodeRows(bool all) {
  const std::size_t batch = batch_rows_;
  while (decoded_rows_ < inflated_rows_) {
    const std::size_t row = decoded_rows_;
    const std::size_t waiting = inflated_rows_ - row;
    std::size_t run = 0;
    if (batch > 1) {
      while (run < std::min(batch, waiting) && Slot(row + run)[0] == kFilterPaeth) ++run;
      // A run that may yet grow into a full batch waits for the rows after it.
      if (run == waiting && run < batch && !all) return;
    }
    if (run >= 2) {
      std::uint8_t* rows[16];
      for (std::size_t i = 0; i < run; ++i) rows[i] = Slot(row + i) + 1;
      UnfilterPaethRows(rows, static_cast<unsigned>(run), Above(row), row_bytes_,
                        header_.FilterStride());
      for (std::size_t i = 0; i < run; ++i) OutputRow(row + i);
      decoded_rows_ += run;
    } else {
      UnfilterRow(row);
      OutputRow(row);
      ++decoded_rows_;
    }
    if (unreported_bytes_ >= kProgressBytes) {
      unreported_bytes_ = 0;
      base::ReportProgress();
    }
  }
}

void ImageDecoder::UnfilterRow(std::size_t row) {
  std::uint8_t* slot = Slot(row);
  if (!Unfilter(slot[0], slot + 1, Above(row), row_bytes_, header_.FilterStride())) {
    Fail(ErrorCode::kFilterType,
         "The PNG picture is damaged: a row of its image data uses "
         "filter type " +
             std::to_string(slot[0]) + ", which the PNG standard does not define.");
  }
}

void ImageDecoder::OutputRow(std::size_t row) {
  const std::uint8_t* samples = Slot(row) + 1;
  const Pass& pass = passes_[pass_index_];
  unreported_bytes_ += std::size_t{pass.width} * 4;
  if (pass_count_ == 1) {
    const std::size_t offset = image_.pixels.size();
    image_.pixels.resize(offset + std::size_t{pass.width} * 4);
    converter_.Convert(samples, pass.width, image_.pixels.data() + offset);
    return;
  }
  converter_.Convert(samples, pass.width, pass_pixels_.data());
  const std::size_t y = pass.y0 + row * pass.dy;
  // Passes fill the picture out of order; it grows to the lowest row reached so far.
  const std::size_t reached = (y + 1) * header_.width * 4;
  if (image_.pixels.size() < reached) image_.pixels.resize(reached);
  std::uint8_t* out = image_.pixels.data() + (y * header_.width + pass.x0) * 4;
  const std::uint8_t* in = pass_pixels_.data();
  for (std::uint32_t i = 0; i < pass.width; ++i, in += 4, out += std::size_t{pass.dx} * 4) {
    std::memcpy(out, in, 4);
  }
}

}  // namespace png
