#include "png/decoder.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "png/chunk_reader.h"
#include "png/error.h"
#include "png/header.h"
#include "png/huge_pages.h"
#include "png/image_decoder.h"
#include "png/row_converter.h"
#include "png/whole_inflater.h"

namespace png {

namespace {

// Compressed image data gathered from IDAT chunks before it is inflated.
constexpr std::size_t kInputBytes = 64 * 1024;

[[noreturn]] void FailMisplaced(const ChunkHeader& chunk, const std::string& why) {
  Fail(ErrorCode::kMisplacedChunk,
       "The PNG picture is damaged: its \"" + chunk.Name() + "\" chunk " + why + ".");
}

// The limits with their defaults filled in.
DecodeLimits Resolve(const DecodeLimits& limits) {
  DecodeLimits resolved = limits;
  if (resolved.max_picture_bytes == 0) resolved.max_picture_bytes = MaxPictureBytes();
  if (resolved.max_source_bytes == 0) {
    constexpr std::uint64_t kMost = ~std::uint64_t{0};
    resolved.max_source_bytes = resolved.max_picture_bytes > kMost / kSourceBytesPerPictureByte
                                    ? kMost
                                    : resolved.max_picture_bytes * kSourceBytesPerPictureByte;
  }
  return resolved;
}

// Raised inside an all-at-once decoding that gives way to the streaming one.
struct AllAtOnceDeclined {};

// The bytes read so far, kept so that the same stream can be read again.
class Recording {
 public:
  virtual std::span<const std::uint8_t> Bytes() const = 0;
  // The stream will not be read again: what is kept may go.
  virtual void Stop() = 0;

 protected:
  ~Recording() = default;
};

// A stream that is in memory already: nothing to keep.
class InMemory final : public Recording {
 public:
  explicit InMemory(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::span<const std::uint8_t> Bytes() const override { return bytes_; }
  void Stop() override {}

 private:
  std::span<const std::uint8_t> bytes_;
};

// Keeps every byte read from a source, and the failure the source raised, if any, so that
// the same stream can be read again.
class RecordingSource final : public Source, public Recording {
 public:
  explicit RecordingSource(Source& source) : source_(source) {}

  std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
    std::size_t got = 0;
    try {
      got = source_.Read(buffer, size);
    } catch (...) {
      failure_ = std::current_exception();
      throw;
    }
    if (recording_) {
      if (bytes_.size() + got > bytes_.capacity()) {
        // Room for what the source expects to give, where it can tell and that lies within
        // what is kept; else growth by doubling, from a size that holds small pictures.
        const std::uint64_t expected = bytes_.size() + got + source_.SizeHint();
        const std::size_t room =
            expected <= kMaxAllAtOnceBytes * 2 && bytes_.capacity() == 0
                ? static_cast<std::size_t>(expected)
                : std::max<std::size_t>(bytes_.capacity() * 2, std::size_t{64} << 10);
        bytes_.reserve(std::max(room, bytes_.size() + got));
        AdviseHugePages(bytes_.data(), bytes_.capacity());
      }
      bytes_.insert(bytes_.end(), buffer, buffer + got);
      // The image data alone may take kMaxAllAtOnceBytes; ancillary chunks as much again.
      if (bytes_.size() > kMaxAllAtOnceBytes * 2) throw AllAtOnceDeclined{};
    }
    return got;
  }

  // Stops keeping bytes: the stream will not be read again.
  void Stop() override {
    recording_ = false;
    bytes_ = {};
  }
  std::span<const std::uint8_t> Bytes() const override { return bytes_; }
  std::exception_ptr Failure() const { return failure_; }

 private:
  Source& source_;
  bool recording_ = true;
  std::vector<std::uint8_t> bytes_;
  std::exception_ptr failure_;
};

// The bytes a RecordingSource kept, then the failure it saw, then the rest of its source.
class ReplaySource final : public Source {
 public:
  ReplaySource(std::span<const std::uint8_t> bytes, std::exception_ptr failure, Source& rest)
      : bytes_(bytes), failure_(std::move(failure)), rest_(rest) {}

  std::size_t Read(std::uint8_t* buffer, std::size_t size) override {
    if (position_ < bytes_.size()) {
      const std::size_t count = std::min(size, bytes_.size() - position_);
      std::memcpy(buffer, bytes_.data() + position_, count);
      position_ += count;
      return count;
    }
    if (failure_ != nullptr) {
      std::exception_ptr failure = std::move(failure_);
      failure_ = nullptr;
      std::rethrow_exception(failure);
    }
    return rest_.Read(buffer, size);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  std::exception_ptr failure_;
  Source& rest_;
};

// One reading of one PNG stream: the chunks in order, each checked before it is used.
// All at once, it reads the image data's chunks without inflating them and inflates their
// data in one call when the chunk after them arrives; whatever it meets there but a sound
// picture makes it give way (AllAtOnceDeclined, or the fault it raised) to a streaming
// reading of the same bytes.
class StreamDecoder {
 public:
  StreamDecoder(Source& source, PixelOrder order, const DecodeLimits& limits, Recording* recording)
      : limits_(Resolve(limits)),
        reader_(source, limits_.max_source_bytes),
        order_(order),
        recording_(recording) {}

  // Whether the image data has begun: a fault from there on may not be the first one the
  // streaming reading would meet.
  bool ImageDataBegun() const { return seen_image_data_; }
  // Whether this reading streams (from the start, or since its header ruled out all at once).
  bool Streaming() const { return recording_ == nullptr; }

  Image Run();

 private:
  Image ReadChunks();
  void ReadHeader(const ChunkHeader& chunk);
  void ReadPalette(const ChunkHeader& chunk);
  void ReadTransparency(const ChunkHeader& chunk);
  void ReadGamma(const ChunkHeader& chunk);
  void ReadImageData();
  void ReadEnd(const ChunkHeader& chunk);
  // Reads the data of `chunk`, which must hold exactly `data.size()` bytes, into `data`
  // and checks the chunk's CRC; a chunk of another length fails with `code`, naming the
  // chunk as `what`.
  void ReadFixedLength(const ChunkHeader& chunk, std::span<std::uint8_t> data, ErrorCode code,
                       const char* what);
  // Reads an ancillary chunk that changes nothing, only to test its checksum.
  void PassOver(const ChunkHeader& chunk);
  // Inflates the image data gathered so far.
  void FeedInput();
  // Reads the data of one image data chunk to inflate it with the others later.
  void GatherImageData();
  // Decodes the gathered image data: all at once where that pays, else as a stream.
  void DecodeAllAtOnce();
  // Inflates and decodes the gathered image data all at once; false where it declines,
  // having changed nothing.
  bool InflatedAllAtOnce();
  // Feeds the gathered image data to a streaming decoder, as the chunks came.
  void StreamGathered();

  const DecodeLimits limits_;
  ChunkReader reader_;
  const PixelOrder order_;
  Header header_;
  ColorInfo info_;
  bool seen_palette_ = false;
  bool seen_image_data_ = false;
  Image image_;
  std::unique_ptr<ImageDecoder> decoder_;
  std::unique_ptr<std::uint8_t[]> input_;
  std::size_t input_size_ = 0;
  // All at once: the recording of the stream, and where each image data chunk's data lies
  // in it. Null when streaming.
  Recording* recording_;
  struct Piece {
    std::uint64_t position;
    std::uint32_t length;
  };
  std::vector<Piece> pieces_;
  std::uint64_t gathered_bytes_ = 0;
};

Image StreamDecoder::Run() {
  try {
    return ReadChunks();
  } catch (const EPngError&) {
    // Image data read but not yet decoded comes before the fault in the stream; a fault in
    // it is the first one met.
    if (decoder_ != nullptr && !decoder_->Failed()) {
      FeedInput();
      decoder_->DecodePending();
    }
    throw;
  }
}

Image StreamDecoder::ReadChunks() {
  reader_.ReadSignature();
  ChunkHeader chunk = reader_.NextChunk();
  if (!chunk.Is("IHDR")) {
    Fail(ErrorCode::kHeaderMissing,
         "The PNG picture is damaged: it does not begin with its header chunk (IHDR).");
  }
  ReadHeader(chunk);
  for (;;) {
    chunk = reader_.NextChunk();
    const bool image_data = chunk.Is("IDAT");
    if (!image_data && seen_image_data_ && decoder_ == nullptr) DecodeAllAtOnce();
    if (!image_data) FeedInput();
    if (!image_data && seen_image_data_ && !decoder_->Complete()) {
      Fail(ErrorCode::kImageDataInterrupted,
           "The PNG picture is damaged: its image data breaks off at a \"" + chunk.Name() +
               "\" chunk before the picture is complete.");
    }
    if (image_data) {
      ReadImageData();
    } else if (chunk.Is("IEND")) {
      ReadEnd(chunk);
      break;
    } else if (chunk.Is("PLTE")) {
      ReadPalette(chunk);
    } else if (chunk.Is("tRNS")) {
      ReadTransparency(chunk);
    } else if (chunk.Is("gAMA")) {
      ReadGamma(chunk);
    } else if (chunk.Is("IHDR")) {
      FailMisplaced(chunk, "appears a second time");
    } else if (chunk.Critical()) {
      Fail(ErrorCode::kUnknownCriticalChunk,
           "The PNG picture cannot be read: it needs the chunk \"" + chunk.Name() +
               "\", which this reader does not know.");
    } else {
      PassOver(chunk);
    }
  }
  image_.transparency = decoder_->Mode();
  std::memcpy(image_.transparent_rgb, decoder_->TransparentRgb(), 3);
  decoder_.reset();
  return std::move(image_);
}

void StreamDecoder::ReadHeader(const ChunkHeader& chunk) {
  std::uint8_t data[13];
  ReadFixedLength(chunk, data, ErrorCode::kHeaderLength, "header chunk (IHDR)");
  header_ = ParseHeader(data);

  const std::uint64_t bytes = std::uint64_t{header_.width} * header_.height * 4;
  const std::uint64_t limit = limits_.max_picture_bytes;
  if (bytes > limit) {
    const std::uint64_t mib = 1024 * 1024;
    Fail(ErrorCode::kTooLarge, "The PNG picture of " + std::to_string(header_.width) + " x " +
                                   std::to_string(header_.height) +
                                   " pixels is too large to load: it needs " +
                                   std::to_string((bytes + mib - 1) / mib) +
                                   " MiB of memory, and a picture may take at most " +
                                   std::to_string(limit / mib) + " MiB.");
  }
  image_.width = header_.width;
  image_.height = header_.height;
  image_.order = order_;
  const std::uint64_t inflated = ImageDecoder::InflatedBytes(header_);
  if (recording_ != nullptr && inflated > kMaxAllAtOnceBytes) {
    // Too large to inflate at once: this reading streams, and nothing needs reading again.
    recording_->Stop();
    recording_ = nullptr;
  }
}

void StreamDecoder::ReadPalette(const ChunkHeader& chunk) {
  if (seen_image_data_) FailMisplaced(chunk, "comes after the image data");
  if (seen_palette_) FailMisplaced(chunk, "appears a second time");
  if (header_.color_type == kGrey || header_.color_type == kGreyAlpha) {
    FailMisplaced(chunk, "is not allowed in a greyscale picture");
  }
  if (chunk.length == 0 || chunk.length % 3 != 0 || chunk.length > 256 * 3) {
    Fail(ErrorCode::kPaletteLength, "The PNG picture is damaged: its palette (PLTE) holds " +
                                        ByteCount(chunk.length) +
                                        ", which is not 1 to 256 colours of 3 bytes.");
  }
  reader_.ReadExactly(info_.palette.data(), chunk.length);
  reader_.FinishChecked();
  seen_palette_ = true;
  // A truecolour picture's palette only suggests colours for displays with few of them.
  if (header_.color_type == kIndexed) info_.palette_entries = static_cast<int>(chunk.length / 3);
}

void StreamDecoder::ReadTransparency(const ChunkHeader& chunk) {
  if (seen_image_data_) FailMisplaced(chunk, "comes after the image data");
  if (info_.has_transparency) FailMisplaced(chunk, "appears a second time");
  if (header_.color_type == kGreyAlpha || header_.color_type == kTruecolorAlpha) {
    FailMisplaced(chunk, "is not allowed in a picture with an alpha channel");
  }
  if (header_.color_type == kIndexed && !seen_palette_) {
    FailMisplaced(chunk, "comes before the palette");
  }
  std::string fault;
  if (chunk.length > 256) {
    fault = "more than 256";
  } else if (header_.color_type == kGrey && chunk.length != 2) {
    fault = "not the 2 a greyscale picture needs";
  } else if (header_.color_type == kTruecolor && chunk.length != 6) {
    fault = "not the 6 a truecolour picture needs";
  } else if (header_.color_type == kIndexed &&
             chunk.length > static_cast<std::uint32_t>(info_.palette_entries)) {
    fault = "more than the palette's " + std::to_string(info_.palette_entries) + " colours";
  }
  if (!fault.empty()) {
    Fail(ErrorCode::kTransparencyLength,
         "The PNG picture is damaged: its transparency chunk (tRNS) holds " +
             ByteCount(chunk.length) + ", " + fault + ".");
  }
  std::uint8_t data[256];
  reader_.ReadExactly(data, chunk.length);
  reader_.FinishChecked();
  info_.has_transparency = true;
  if (header_.color_type == kIndexed) {
    std::memcpy(info_.palette_alpha.data(), data, chunk.length);
    info_.alpha_entries = static_cast<int>(chunk.length);
  } else {
    for (std::uint32_t i = 0; i < chunk.length / 2; ++i) {
      info_.transparent_color[i] = base::ReadBigEndian16(data + 2 * i);
    }
  }
}

void StreamDecoder::ReadGamma(const ChunkHeader& chunk) {
  std::uint8_t data[4];
  ReadFixedLength(chunk, data, ErrorCode::kGammaLength, "gamma chunk (gAMA)");
  // The gamma applies to the samples read after it; after the image data it changes nothing.
  if (!seen_image_data_) info_.gamma = base::ReadBigEndian32(data);
}

void StreamDecoder::ReadImageData() {
  if (decoder_ != nullptr && decoder_->Complete()) {
    // The picture is whole; whatever more image data there is goes unread.
    reader_.SkipUnchecked();
    return;
  }
  if (!seen_image_data_) {
    if (header_.color_type == kIndexed && !seen_palette_) {
      Fail(ErrorCode::kPaletteMissing,
           "The PNG picture is damaged: it has no palette (PLTE chunk) before its image data.");
    }
    seen_image_data_ = true;
    if (recording_ != nullptr) {
      GatherImageData();
      return;
    }
    decoder_ = std::make_unique<ImageDecoder>(header_, info_, order_, image_);
    input_.reset(new std::uint8_t[kInputBytes]);
  }
  if (recording_ != nullptr) {
    GatherImageData();
    return;
  }
  if (input_size_ + reader_.Remaining() > kInputBytes) {
    FeedInput();
    if (decoder_->Complete()) {
      reader_.SkipUnchecked();
      return;
    }
  }
  if (reader_.Remaining() > kInputBytes / 2) {
    // A large chunk streams through after the data gathered before it, in pieces as large as
    // the gathered ones: each piece is filled whatever the source hands out at a time, so
    // that the stream is inflated in the same pieces, and meets its faults in the same order,
    // however the file is read.
    while (reader_.Remaining() > 0 && !decoder_->Complete()) {
      const std::size_t end =
          input_size_ + std::min<std::size_t>(reader_.Remaining(), kInputBytes - input_size_);
      while (input_size_ < end) {
        input_size_ += reader_.ReadSome(input_.get() + input_size_, end - input_size_);
      }
      FeedInput();
    }
    reader_.FinishChecked();
    return;
  }
  // Small chunks are gathered, whole, before they are inflated: zlib is much faster on large
  // pieces, whose matches lie within its own output rather than in its window.
  const std::size_t start = input_size_;
  while (reader_.Remaining() > 0) {
    input_size_ += reader_.ReadSome(input_.get() + input_size_, reader_.Remaining());
  }
  if (reader_.FinishTested()) return;
  // A wrong checksum matters only when the picture still needs the chunk's data, and the
  // faults of the data before it come first.
  input_size_ = 0;
  decoder_->Feed({input_.get(), start});
  if (decoder_->Complete()) return;
  decoder_->Feed({input_.get() + start, input_size_ - start});
  Fail(ErrorCode::kChunkCrc,
       "The PNG picture is damaged: the checksum of its \"IDAT\" chunk is wrong.");
}

void StreamDecoder::PassOver(const ChunkHeader& chunk) {
  // Decided from the length field alone, so a chunk claiming gigabytes costs nothing.
  if (chunk.length > kMaxAncillaryChunkBytes) {
    Fail(ErrorCode::kAncillaryChunkSize,
         "The PNG picture cannot be read: its \"" + chunk.Name() + "\" chunk holds " +
             ByteCount(chunk.length) + ", more than the " + SizeText(kMaxAncillaryChunkBytes) +
             " that an ancillary chunk may hold.");
  }
  if (chunk.Is("cHRM")) {
    reader_.SkipUnchecked();
  } else {
    // Text, time, physical size, sRGB and every other ancillary chunk change nothing.
    reader_.FinishChecked();
  }
}

void StreamDecoder::GatherImageData() {
  // Decided from the length field, before the data is read.
  gathered_bytes_ += reader_.Remaining();
  if (gathered_bytes_ > kMaxAllAtOnceBytes) throw AllAtOnceDeclined{};
  if (reader_.Remaining() > 0) pieces_.push_back({reader_.Position(), reader_.Remaining()});
  // The streaming reading may pass over a damaged chunk's checksum; only it can tell.
  if (!reader_.FinishTested()) throw AllAtOnceDeclined{};
}

void StreamDecoder::DecodeAllAtOnce() {
  if (!InflatedAllAtOnce()) StreamGathered();
}

bool StreamDecoder::InflatedAllAtOnce() {
  const std::size_t inflated_bytes = ImageDecoder::InflatedBytes(header_);
  // The image data is read where its chunks lie among the bytes read.
  const std::span<const std::uint8_t> bytes = recording_->Bytes();
  std::vector<std::span<const std::uint8_t>> input;
  input.reserve(pieces_.size());
  for (const Piece& piece : pieces_) input.push_back(bytes.subspan(piece.position, piece.length));
  std::unique_ptr<std::uint8_t[]> inflated(
      new std::uint8_t[inflated_bytes + ImageDecoder::kInflatedSlack]);
  AdviseHugePages(inflated.get(), inflated_bytes);
  // Only a sound stream that yields exactly the picture's data is decoded here; anything
  // else is for the streaming reading to judge.
  if (!InflateWhole(input, inflated.get(), inflated_bytes)) return false;
  std::memset(inflated.get() + inflated_bytes, 0, ImageDecoder::kInflatedSlack);
  decoder_ = std::make_unique<ImageDecoder>(header_, info_, order_, image_,
                                            ImageDecoder::Input::kInflated);
  decoder_->DecodeWhole(inflated.get());
  return true;
}

void StreamDecoder::StreamGathered() {
  // Every gathered chunk passed its checksum and the source failed nowhere, so the streaming
  // reading would have inflated just these bytes in this order: from here on this reading is
  // that one.
  Recording* recording = recording_;
  recording_ = nullptr;
  const std::span<const std::uint8_t> bytes = recording->Bytes();
  decoder_ = std::make_unique<ImageDecoder>(header_, info_, order_, image_);
  input_.reset(new std::uint8_t[kInputBytes]);
  for (const Piece& piece : pieces_) {
    if (decoder_->Complete()) break;
    decoder_->Feed(bytes.subspan(piece.position, piece.length));
  }
  recording->Stop();
}

void StreamDecoder::FeedInput() {
  if (input_size_ == 0) return;
  const std::size_t size = input_size_;
  input_size_ = 0;
  if (!decoder_->Complete()) decoder_->Feed({input_.get(), size});
}

void StreamDecoder::ReadFixedLength(const ChunkHeader& chunk, std::span<std::uint8_t> data,
                                    ErrorCode code, const char* what) {
  if (chunk.length != data.size()) {
    Fail(code, "The PNG picture is damaged: its " + std::string(what) + " holds " +
                   ByteCount(chunk.length) + " instead of " +
                   (data.empty() ? std::string("none") : std::to_string(data.size())) + ".");
  }
  reader_.ReadExactly(data.data(), data.size());
  reader_.FinishChecked();
}

void StreamDecoder::ReadEnd(const ChunkHeader& chunk) {
  ReadFixedLength(chunk, {}, ErrorCode::kEndLength, "end chunk (IEND)");
  if (!seen_image_data_) {
    Fail(ErrorCode::kNoImageData, "The PNG picture holds no image: it has no IDAT chunk.");
  }
}

}  // namespace

namespace {

// Reads all at once where it can; gives way to the streaming reading of the same bytes
// wherever the two might not end alike.
Image DecodeAtOnceOrStreaming(Source& source, PixelOrder order, const DecodeLimits& limits,
                              const std::span<const std::uint8_t>* in_memory) {
  if (limits.inflated_at_once != nullptr) *limits.inflated_at_once = false;
  if (limits.inflating == Inflating::kStreaming) {
    return StreamDecoder(source, order, limits, nullptr).Run();
  }
  // A stream in memory is read again from there; any other is recorded as it is read.
  std::optional<RecordingSource> recording_source;
  std::optional<InMemory> memory;
  Recording* recording = nullptr;
  Source* first_source = &source;
  if (in_memory != nullptr) {
    recording = &memory.emplace(*in_memory);
  } else {
    recording = &recording_source.emplace(source);
    first_source = &*recording_source;
  }
  std::optional<StreamDecoder> decoder;
  try {
    decoder.emplace(*first_source, order, limits, recording);
    Image image = decoder->Run();
    if (limits.inflated_at_once != nullptr) *limits.inflated_at_once = !decoder->Streaming();
    return image;
  } catch (const AllAtOnceDeclined&) {
  } catch (...) {
    // Up to the image data both readings are one. After it the streaming one places the
    // fault among those it would meet first: the reader's own faults, a lack of memory
    // (which the streaming reading may not meet at all) and a failure of the source. Any
    // other failure, such as a progress observer's request to stop, ends the reading.
    if (!decoder.has_value() || decoder->Streaming() || !decoder->ImageDataBegun()) throw;
    try {
      throw;
    } catch (const EPngError&) {
    } catch (const std::bad_alloc&) {
    } catch (...) {
      if (!recording_source || recording_source->Failure() == nullptr) throw;
    }
  }
  decoder.reset();
  if (in_memory != nullptr) {
    MemorySource again(*in_memory);
    return StreamDecoder(again, order, limits, nullptr).Run();
  }
  ReplaySource replay(recording_source->Bytes(), recording_source->Failure(), source);
  return StreamDecoder(replay, order, limits, nullptr).Run();
}

}  // namespace

Image Decode(Source& source, PixelOrder order, const DecodeLimits& limits) {
  try {
    return DecodeAtOnceOrStreaming(source, order, limits, nullptr);
  } catch (const std::bad_alloc&) {
    Fail(ErrorCode::kOutOfMemory, "There is not enough memory to load the PNG picture.");
  }
}

Image Decode(Source& source, PixelOrder order) { return Decode(source, order, DecodeLimits{}); }

Image Decode(std::span<const std::uint8_t> data, PixelOrder order, const DecodeLimits& limits) {
  try {
    MemorySource source(data);
    return DecodeAtOnceOrStreaming(source, order, limits, &data);
  } catch (const std::bad_alloc&) {
    Fail(ErrorCode::kOutOfMemory, "There is not enough memory to load the PNG picture.");
  }
}

Image Decode(std::span<const std::uint8_t> data, PixelOrder order) {
  return Decode(data, order, DecodeLimits{});
}

}  // namespace png
