#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "png/decoder.h"

namespace both_ways {

// What one decoding made of a file: the picture, or the failure with its kind and message.
struct Outcome {
  bool decoded = false;
  png::Image image;
  std::string failure_class;
  std::string code;
  std::string message;
  bool inflated_at_once = false;
};

// Stands for "the file as one block in memory" where DecodeOneWay takes a source.
inline png::Source* const kWholeBlock = reinterpret_cast<png::Source*>(std::uintptr_t{1});

// Decodes `file` from memory, as streaming (kStreaming) or as the reader chooses (kAuto):
// through a MemorySource, through `source`, or as one block (kWholeBlock).
Outcome DecodeOneWay(std::span<const std::uint8_t> file, png::Inflating inflating,
                     png::DecodeLimits limits = {}, png::Source* source = nullptr);

// Adds a test failure where streaming and all at once (and the reader's own choice) differ
// in any way: in
// every byte of the picture and its fields, or in the failure's kind, code and message.
// Returns the outcome of all at once.
Outcome ExpectAlike(std::span<const std::uint8_t> file, png::DecodeLimits limits = {});

}  // namespace both_ways
