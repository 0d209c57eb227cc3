#include "png/unfilter.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define PNG_UNFILTER_SSE2 1
#include <emmintrin.h>
#endif

namespace png {

namespace {

inline std::uint8_t PaethPredictor(int a, int b, int c) {
  // a is the byte to the left, b the one above, c the one above and to the left; the
  // predictor is whichever lies nearest to a + b - c, preferring a, then b.
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  const int nearest = (pb <= pc) ? b : c;
  return static_cast<std::uint8_t>((pa <= pb && pa <= pc) ? a : nearest);
}

void SubScalar(std::uint8_t* row, std::size_t length, unsigned stride) {
  for (std::size_t i = stride; i < length; ++i) {
    row[i] = static_cast<std::uint8_t>(row[i] + row[i - stride]);
  }
}

void UpScalar(std::uint8_t* __restrict row, const std::uint8_t* __restrict previous,
              std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + previous[i]);
}

void AverageScalar(std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
                   unsigned stride) {
  const std::size_t head = stride < length ? stride : length;
  for (std::size_t i = 0; i < head; ++i) {
    row[i] = static_cast<std::uint8_t>(row[i] + (previous[i] >> 1));
  }
  for (std::size_t i = stride; i < length; ++i) {
    row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - stride] + previous[i]) >> 1));
  }
}

void PaethScalar(std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
                 unsigned stride) {
  const std::size_t head = stride < length ? stride : length;
  // With nothing to the left, the predictor is the byte above.
  for (std::size_t i = 0; i < head; ++i) row[i] = static_cast<std::uint8_t>(row[i] + previous[i]);
  for (std::size_t i = stride; i < length; ++i) {
    row[i] = static_cast<std::uint8_t>(
        row[i] + PaethPredictor(row[i - stride], previous[i], previous[i - stride]));
  }
}

#if PNG_UNFILTER_SSE2

// One pixel of kStride bytes (3, 4, 6 or 8) as 16-bit lanes. Loads and stores go through a
// small local array so that nothing outside the pixel is touched.
template <unsigned kStride>
inline __m128i LoadPixel(const std::uint8_t* p) {
  alignas(8) std::uint8_t bytes[8] = {};
  std::memcpy(bytes, p, kStride);
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)),
                           _mm_setzero_si128());
}

template <unsigned kStride>
inline void StorePixel(std::uint8_t* p, __m128i lanes) {
  alignas(8) std::uint8_t bytes[8];
  _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(lanes, lanes));
  std::memcpy(p, bytes, kStride);
}

inline __m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

template <unsigned kStride>
void SubSse2(std::uint8_t* row, std::size_t length) {
  const __m128i low_bytes = _mm_set1_epi16(0xFF);
  __m128i left = _mm_setzero_si128();
  for (std::size_t i = 0; i + kStride <= length; i += kStride) {
    left = _mm_and_si128(_mm_add_epi16(LoadPixel<kStride>(row + i), left), low_bytes);
    StorePixel<kStride>(row + i, left);
  }
}

template <unsigned kStride>
void AverageSse2(std::uint8_t* row, const std::uint8_t* previous, std::size_t length) {
  const __m128i low_bytes = _mm_set1_epi16(0xFF);
  __m128i left = _mm_setzero_si128();
  for (std::size_t i = 0; i + kStride <= length; i += kStride) {
    const __m128i up = LoadPixel<kStride>(previous + i);
    const __m128i average = _mm_srli_epi16(_mm_add_epi16(left, up), 1);
    left = _mm_and_si128(_mm_add_epi16(LoadPixel<kStride>(row + i), average), low_bytes);
    StorePixel<kStride>(row + i, left);
  }
}

template <unsigned kStride>
void PaethSse2(std::uint8_t* row, const std::uint8_t* previous, std::size_t length) {
  const __m128i low_bytes = _mm_set1_epi16(0xFF);
  __m128i a = _mm_setzero_si128();  // left
  __m128i c = _mm_setzero_si128();  // above left
  for (std::size_t i = 0; i + kStride <= length; i += kStride) {
    const __m128i b = LoadPixel<kStride>(previous + i);  // above
    const __m128i raw = LoadPixel<kStride>(row + i);
    // Distances of a + b - c from a, b and c: |b - c|, |a - c| and |a + b - 2c|.
    const __m128i b_c = _mm_sub_epi16(b, c);
    const __m128i a_c = _mm_sub_epi16(a, c);
    const __m128i pa = Abs16(b_c);
    const __m128i pb = Abs16(a_c);
    const __m128i pc = Abs16(_mm_add_epi16(b_c, a_c));
    const __m128i smallest = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
    const __m128i take_a = _mm_cmpeq_epi16(smallest, pa);
    const __m128i take_b = _mm_cmpeq_epi16(smallest, pb);
    // a where pa is smallest, else b where pb is, else c.
    const __m128i b_or_c = _mm_or_si128(_mm_and_si128(take_b, b), _mm_andnot_si128(take_b, c));
    const __m128i predictor =
        _mm_or_si128(_mm_and_si128(take_a, a), _mm_andnot_si128(take_a, b_or_c));
    a = _mm_and_si128(_mm_add_epi16(raw, predictor), low_bytes);
    StorePixel<kStride>(row + i, a);
    c = b;
  }
}

template <unsigned kStride>
bool UnfilterSse2(std::uint8_t type, std::uint8_t* row, const std::uint8_t* previous,
                  std::size_t length) {
  switch (type) {
    case kFilterNone:
      return true;
    case kFilterSub:
      SubSse2<kStride>(row, length);
      return true;
    case kFilterUp:
      UpScalar(row, previous, length);
      return true;
    case kFilterAverage:
      AverageSse2<kStride>(row, previous, length);
      return true;
    case kFilterPaeth:
      PaethSse2<kStride>(row, previous, length);
      return true;
    default:
      return false;
  }
}

#endif  // PNG_UNFILTER_SSE2

}  // namespace

bool UnfilterScalar(std::uint8_t type, std::uint8_t* row, const std::uint8_t* previous,
                    std::size_t length, unsigned stride) {
  switch (type) {
    case kFilterNone:
      return true;
    case kFilterSub:
      SubScalar(row, length, stride);
      return true;
    case kFilterUp:
      UpScalar(row, previous, length);
      return true;
    case kFilterAverage:
      AverageScalar(row, previous, length, stride);
      return true;
    case kFilterPaeth:
      PaethScalar(row, previous, length, stride);
      return true;
    default:
      return false;
  }
}

bool Unfilter(std::uint8_t type, std::uint8_t* row, const std::uint8_t* previous,
              std::size_t length, unsigned stride) {
#if PNG_UNFILTER_SSE2
  // Rows always hold whole pixels when the stride is 3 or more, so the vector code never
  // meets a partial pixel at the end.
  switch (stride) {
    case 3:
      return UnfilterSse2<3>(type, row, previous, length);
    case 4:
      return UnfilterSse2<4>(type, row, previous, length);
    case 6:
      return UnfilterSse2<6>(type, row, previous, length);
    case 8:
      return UnfilterSse2<8>(type, row, previous, length);
    default:
      break;
  }
#endif
  return UnfilterScalar(type, row, previous, length, stride);
}

}  // namespace png
