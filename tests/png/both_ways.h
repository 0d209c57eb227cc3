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

// Decodes `file` from memory, as streaming (kStreaming) or as the reader chooses (kAuto).
Outcome DecodeOneWay(std::span<const std::uint8_t> file, png::Inflating inflating,
                     png::DecodeLimits limits = {}, png::Source* source = nullptr);

// Adds a test failure where streaming and the reader's own choice differ in any way: in
// every byte of the picture and its fields, or in the failure's kind, code and message.
// Returns the outcome of the reader's own choice.
Outcome ExpectAlike(std::span<const std::uint8_t> file, png::DecodeLimits limits = {});

}  // namespace both_ways
