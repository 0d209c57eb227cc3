#pragma once

#include <cstddef>
#include <cstdint>

namespace png {

// The five row filters of the PNG standard.
enum FilterType : std::uint8_t { kFilterNone, kFilterSub, kFilterUp, kFilterAverage, kFilterPaeth };

// Undoes filter `type` on `row` in place, `length` bytes, given the unfiltered previous row
// (all zero for the first row of a pass) and `stride`, the bytes per complete pixel (at least
// 1). Returns false, leaving the row as it was, for a type the standard doesn't define. Uses
// vector instructions where the machine has them.
bool Unfilter(std::uint8_t type, std::uint8_t* row, const std::uint8_t* previous,
              std::size_t length, unsigned stride);

// The same in plain byte-at-a-time code, kept for machines without vector instructions and
// as the reference the vector code is tested against.
bool UnfilterScalar(std::uint8_t type, std::uint8_t* row, const std::uint8_t* previous,
                    std::size_t length, unsigned stride);

// How many consecutive Paeth rows UnfilterPaethRows takes at most for `stride`; 1 when it
// has no faster way than one row after the other.
unsigned PaethBatchRows(unsigned stride);

// Undoes Paeth on `count` (1 to PaethBatchRows(stride)) consecutive rows in place: rows[0]
// lies below `previous`, and each further row below the one before it. The result is that of
// Unfilter on each row in turn; a full batch takes hardly longer than a single row. With
// three-byte pixels, the byte after each row and after `previous` is read, never written.
void UnfilterPaethRows(std::uint8_t* const* rows, unsigned count, const std::uint8_t* previous,
                       std::size_t length, unsigned stride);

}  // namespace png
