/*
 * Decodes one file in three ways and compares the outcomes. DecodeOneWay writes the inflating mode
 * into its own copy of the limits and hands the decoder the address of the outcome's
 * inflated_at_once flag. A PNG error becomes a failure class, a code name and a message, while any
 * other base::Exception becomes a class and a message only. ExpectAlike decodes by streaming, by
 * the reader's own choice through a MemorySource, and by its own choice from one memory block. It
 * adds test failures where they differ and returns the chosen outcome.
 */
#include "both_ways.h"

#include <gtest/gtest.h>

#include <cstring>

namespace both_ways {

Outcome DecodeOneWay(std::span<const std::uint8_t> file, png::Inflating inflating,
                     png::DecodeLimits limits, png::Source* source) {
  Outcome outcome;
  limits.inflating = inflating;
  limits.inflated_at_once = &outcome.inflated_at_once;
  png::MemorySource memory(file);
  try {
    // kWholeBlock is only compared by address and never dereferenced; it selects the span
    // overload. Any other non-null source is read in place of the local MemorySource.
    outcome.image = source == kWholeBlock ? png::Decode(file, png::PixelOrder::kBgra, limits)
                                          : png::Decode(source != nullptr ? *source : memory,
                                                        png::PixelOrder::kBgra, limits);
    outcome.decoded = true;
  } catch (const png::EPngError& error) {
    outcome.failure_class = error.ClassName();
    outcome.code = png::ErrorCodeName(error.Code());
    outcome.message = error.Message();
  } catch (const base::Exception& error) {
    outcome.failure_class = error.ClassName();
    outcome.message = error.Message();
  }
  return outcome;
}

Outcome ExpectAlike(std::span<const std::uint8_t> file, png::DecodeLimits limits) {
  const Outcome streamed = DecodeOneWay(file, png::Inflating::kStreaming, limits);
  Outcome chosen = DecodeOneWay(file, png::Inflating::kAuto, limits);
  // The block overload reads the same bytes again from memory instead of from a copy.
  const Outcome from_block = DecodeOneWay(file, png::Inflating::kAuto, limits, kWholeBlock);
  EXPECT_EQ(from_block.decoded, streamed.decoded);
  EXPECT_EQ(from_block.message, streamed.message);
  // The block path and the MemorySource path must make the same choice about inflating all at
  // once, so reading from memory cannot change it.
  EXPECT_EQ(from_block.inflated_at_once, chosen.inflated_at_once);
  if (from_block.decoded && streamed.decoded) {
    EXPECT_TRUE(from_block.image.pixels == streamed.image.pixels) << "the pixels differ";
  }
  // Streaming was asked for, so the flag reporting inflation all at once must stay false.
  EXPECT_FALSE(streamed.inflated_at_once);
  EXPECT_EQ(chosen.decoded, streamed.decoded) << streamed.message << " / " << chosen.message;
  EXPECT_EQ(chosen.failure_class, streamed.failure_class);
  EXPECT_EQ(chosen.code, streamed.code);
  EXPECT_EQ(chosen.message, streamed.message);
  if (chosen.decoded && streamed.decoded) {
    const png::Image& a = streamed.image;
    const png::Image& b = chosen.image;
    EXPECT_EQ(b.width, a.width);
    EXPECT_EQ(b.height, a.height);
    EXPECT_EQ(b.transparency, a.transparency);
    EXPECT_EQ(b.order, a.order);
    // transparent_rgb is compared as three raw bytes, since EXPECT_EQ on two arrays would compare
    // their addresses.
    EXPECT_EQ(std::memcmp(b.transparent_rgb, a.transparent_rgb, 3), 0);
    EXPECT_TRUE(b.pixels == a.pixels) << "the pixels differ";
  }
  // A picture that fails is always read again the streaming way, to name its first fault.
  if (!chosen.decoded) {
    EXPECT_FALSE(chosen.inflated_at_once);
  }
  return chosen;
}

}  // namespace both_ways
