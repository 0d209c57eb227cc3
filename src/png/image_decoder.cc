#include "png/image_decoder.h"

#include <algorithm>
#include <cstring>

#include "png/error.h"
#include "png/unfilter.h"

namespace png {

namespace {

// The window of rows the data is inflated into. Inflating several short rows per call keeps
// zlib on its fast path; longer rows get a window of two.
constexpr std::size_t kRowWindowBytes = 32 * 1024;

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
                           Image& image)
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
    // Passes fill the picture out of order, so all of it is there from the start.
    image_.pixels.resize(picture_bytes);
    pass_pixels_.resize(std::size_t{header.width} * 4);
  } else {
    passes_[0] = {0, 0, 1, 1, header.width, header.height};
    // Only reserved: rows are added as they are decoded, so a picture whose data stops
    // early never touches the memory its header claimed.
    image_.pixels.reserve(picture_bytes);
  }
  const std::size_t widest_row = header.RowBytes(header.width);
  zero_row_.assign(widest_row, 0);
  ring_size_ = std::max(kRowWindowBytes, 2 * (widest_row + 1));
  ring_.reset(new std::uint8_t[ring_size_]);
  StartPass(0);
}

void ImageDecoder::StartPass(std::size_t index) {
  while (index < pass_count_ && (passes_[index].width == 0 || passes_[index].height == 0)) {
    ++index;
  }
  pass_index_ = index;
  row_in_pass_ = 0;
  slot_ = 0;
  filled_ = 0;
  if (index == pass_count_) {
    complete_ = true;
    return;
  }
  row_bytes_ = header_.RowBytes(passes_[index].width);
  slot_size_ = row_bytes_ + 1;
  slot_count_ = ring_size_ / slot_size_;
}

bool ImageDecoder::Feed(std::span<const std::uint8_t> data) {
  inflater_.SetInput(data);
  while (!complete_) {
    // The row before the one being filled must survive: when filling starts over at the
    // first slot, the last slot still holds it.
    const std::size_t usable_slots =
        (slot_ == 0 && row_in_pass_ > 0) ? slot_count_ - 1 : slot_count_;
    const std::size_t offset = slot_ * slot_size_ + filled_;
    const std::size_t rows_left = passes_[pass_index_].height - row_in_pass_;
    // Never inflate past the end of the pass: the next pass's rows have another size.
    const std::size_t room =
        std::min(usable_slots * slot_size_ - offset, rows_left * slot_size_ - filled_);
    std::size_t written = 0;
    const Inflater::Status status = inflater_.Inflate(ring_.get() + offset, room, &written);
    filled_ += written;
    while (filled_ >= slot_size_ && !complete_) FinishRow();
    if (complete_) break;
    if (status == Inflater::Status::kStreamEnd) {
      Fail(ErrorCode::kImageDataTooShort,
           "The PNG picture is damaged: its image data ends before the picture is complete.");
    }
    if (status == Inflater::Status::kNeedInput) return false;
    if (!inflater_.HasInput() && written < room) return false;
  }
  return true;
}

void ImageDecoder::FinishRow() {
  std::uint8_t* slot = ring_.get() + slot_ * slot_size_;
  const std::uint8_t* previous =
      row_in_pass_ == 0 ? zero_row_.data()
                        : ring_.get() + ((slot_ == 0 ? slot_count_ : slot_) - 1) * slot_size_ + 1;
  if (!Unfilter(slot[0], slot + 1, previous, row_bytes_, header_.FilterStride())) {
    Fail(ErrorCode::kFilterType,
         "The PNG picture is damaged: a row of its image data uses "
         "filter type " +
             std::to_string(slot[0]) + ", which the PNG standard does not define.");
  }
  const Pass& pass = passes_[pass_index_];
  if (pass_count_ == 1) {
    const std::size_t offset = image_.pixels.size();
    image_.pixels.resize(offset + std::size_t{pass.width} * 4);
    converter_.Convert(slot + 1, pass.width, image_.pixels.data() + offset);
  } else {
    converter_.Convert(slot + 1, pass.width, pass_pixels_.data());
    const std::size_t y = pass.y0 + std::size_t{row_in_pass_} * pass.dy;
    std::uint8_t* out = image_.pixels.data() + (y * header_.width + pass.x0) * 4;
    const std::uint8_t* in = pass_pixels_.data();
    for (std::uint32_t i = 0; i < pass.width; ++i, in += 4, out += std::size_t{pass.dx} * 4) {
      std::memcpy(out, in, 4);
    }
  }

  filled_ -= slot_size_;
  ++row_in_pass_;
  if (row_in_pass_ == pass.height) {
    StartPass(pass_index_ + 1);
  } else if (++slot_ == slot_count_) {
    slot_ = 0;
  }
}

}  // namespace png
