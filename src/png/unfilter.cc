#include "png/unfilter.h"

#include <algorithm>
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

// The plain versions carry the bytes to the left in variables for one- and two-byte pixels:
// read back from memory just written, each byte would wait for the store before it.
template <unsigned kStride>
void SubNarrow(std::uint8_t* row, std::size_t length) {
  std::uint8_t left[kStride] = {};
  for (std::size_t i = 0; i + kStride <= length; i += kStride) {
    for (unsigned k = 0; k < kStride; ++k) {
      left[k] = static_cast<std::uint8_t>(row[i + k] + left[k]);
      row[i + k] = left[k];
    }
  }
}

void SubScalar(std::uint8_t* row, std::size_t length, unsigned stride) {
  if (stride == 1) return SubNarrow<1>(row, length);
  if (stride == 2) return SubNarrow<2>(row, length);
  for (std::size_t i = stride; i < length; ++i) {
    row[i] = static_cast<std::uint8_t>(row[i] + row[i - stride]);
  }
}

void UpScalar(std::uint8_t* __restrict row, const std::uint8_t* __restrict previous,
              std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + previous[i]);
}

template <unsigned kStride>
void AverageNarrow(std::uint8_t* __restrict row, const std::uint8_t* __restrict previous,
                   std::size_t length) {
  unsigned left[kStride] = {};
  for (std::size_t i = 0; i + kStride <= length; i += kStride) {
    for (unsigned k = 0; k < kStride; ++k) {
      left[k] = (row[i + k] + ((left[k] + previous[i + k]) >> 1)) & 0xFF;
      row[i + k] = static_cast<std::uint8_t>(left[k]);
    }
  }
}

void AverageScalar(std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
                   unsigned stride) {
  if (stride == 1) return AverageNarrow<1>(row, previous, length);
  if (stride == 2) return AverageNarrow<2>(row, previous, length);
  const std::size_t head = stride < length ? stride : length;
  for (std::size_t i = 0; i < head; ++i) {
    row[i] = static_cast<std::uint8_t>(row[i] + (previous[i] >> 1));
  }
  for (std::size_t i = stride; i < length; ++i) {
    row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - stride] + previous[i]) >> 1));
  }
}

template <unsigned kStride>
void PaethNarrow(std::uint8_t* __restrict row, const std::uint8_t* __restrict previous,
                 std::size_t length) {
  int left[kStride] = {};
  int above_left[kStride] = {};
  for (std::size_t i = 0; i + kStride <= length; i += kStride) {
    for (unsigned k = 0; k < kStride; ++k) {
      const int above = previous[i + k];
      left[k] = (row[i + k] + PaethPredictor(left[k], above, above_left[k])) & 0xFF;
      row[i + k] = static_cast<std::uint8_t>(left[k]);
      above_left[k] = above;
    }
  }
}

void PaethScalar(std::uint8_t* row, const std::uint8_t* previous, std::size_t length,
                 unsigned stride) {
  if (stride == 1) return PaethNarrow<1>(row, previous, length);
  if (stride == 2) return PaethNarrow<2>(row, previous, length);
  const std::size_t head = stride < length ? stride : length;
  // With nothing to the left, the predictor is the byte above.
  for (std::size_t i = 0; i < head; ++i) row[i] = static_cast<std::uint8_t>(row[i] + previous[i]);
  for (std::size_t i = stride; i < length; ++i) {
    row[i] = static_cast<std::uint8_t>(
        row[i] + PaethPredictor(row[i - stride], previous[i], previous[i - stride]));
  }
}

#if PNG_UNFILTER_SSE2

// One pixel of kStride bytes (3, 4, 6 or 8) as 16-bit lanes, loaded and stored without
// touching any byte outside the pixel.
template <unsigned kStride>
inline __m128i LoadPixel(const std::uint8_t* p) {
  __m128i bytes;
  if constexpr (kStride == 3) {
    std::uint16_t low;
    std::memcpy(&low, p, 2);
    bytes = _mm_cvtsi32_si128(static_cast<int>(low | (std::uint32_t{p[2]} << 16)));
  } else if constexpr (kStride == 4) {
    std::int32_t word;
    std::memcpy(&word, p, 4);
    bytes = _mm_cvtsi32_si128(word);
  } else if constexpr (kStride == 6) {
    std::int32_t word;
    std::uint16_t high;
    std::memcpy(&word, p, 4);
    std::memcpy(&high, p + 4, 2);
    bytes = _mm_insert_epi16(_mm_cvtsi32_si128(word), high, 2);
  } else {
    bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  }
  return _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
}

template <unsigned kStride>
inline void StorePixel(std::uint8_t* p, __m128i lanes) {
  const __m128i bytes = _mm_packus_epi16(lanes, lanes);
  if constexpr (kStride == 3) {
    const std::uint32_t word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
    const std::uint16_t low = static_cast<std::uint16_t>(word);
    std::memcpy(p, &low, 2);
    p[2] = static_cast<std::uint8_t>(word >> 16);
  } else if constexpr (kStride == 4) {
    const std::int32_t word = _mm_cvtsi128_si32(bytes);
    std::memcpy(p, &word, 4);
  } else if constexpr (kStride == 6) {
    const std::int32_t word = _mm_cvtsi128_si32(bytes);
    const std::uint16_t high = static_cast<std::uint16_t>(_mm_extract_epi16(bytes, 2));
    std::memcpy(p, &word, 4);
    std::memcpy(p + 4, &high, 2);
  } else {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), bytes);
  }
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

inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// The Paeth predictor on 16 bytes at once in 8-bit arithmetic. |a + b - 2c| doesn't fit a
// byte, but it is pa + pb when a - c and b - c have the same sign and |pa - pb| otherwise;
// a sum saturated at 255 still compares the same way with pa and pb, which are at most 255.
inline __m128i Paeth16Bytes(__m128i a, __m128i b, __m128i c) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c_over_b = _mm_subs_epu8(c, b);
  const __m128i c_over_a = _mm_subs_epu8(c, a);
  const __m128i pa = _mm_or_si128(c_over_b, _mm_subs_epu8(b, c));
  const __m128i pb = _mm_or_si128(c_over_a, _mm_subs_epu8(a, c));
  const __m128i same_sign =
      _mm_cmpeq_epi8(_mm_cmpeq_epi8(c_over_a, zero), _mm_cmpeq_epi8(c_over_b, zero));
  const __m128i pc = Select(same_sign, _mm_adds_epu8(pa, pb),
                            _mm_or_si128(_mm_subs_epu8(pa, pb), _mm_subs_epu8(pb, pa)));
  const __m128i smaller_bc = _mm_min_epu8(pb, pc);
  const __m128i take_a = _mm_cmpeq_epi8(_mm_min_epu8(pa, smaller_bc), pa);
  const __m128i take_b = _mm_cmpeq_epi8(smaller_bc, pb);
  return Select(take_a, a, Select(take_b, b, c));
}

// Paeth on several consecutive rows at once. Each row depends on the one above, so they go
// as a wavefront: at step s, row r works on pixel s - r, and one vector holds one pixel of
// every row. The row above row r's pixel is the vector's previous result shifted by one row,
// which turns the chain of dependent pixels, the cost of Paeth, into a chain of dependent
// steps that each finish a pixel of every row. Three-byte pixels take four-byte lanes, the
// fourth byte unused, so that they move as single words.
template <unsigned kStride>
class PaethWavefront {
 public:
  static constexpr unsigned kLane = kStride == 3 ? 4 : kStride;
  static constexpr unsigned kRows = 16 / kLane;

  PaethWavefront(std::uint8_t* const* rows, unsigned count, const std::uint8_t* previous,
                 std::size_t length)
      : rows_(rows), count_(count), previous_(previous), pixels_(length / kStride) {}

  void Run() {
    const std::size_t steps = pixels_ + count_ - 1;
    const std::size_t ramp_end = std::min<std::size_t>(count_ - 1, steps);
    std::size_t step = 0;
    // Rows start one pixel apart and end one pixel apart; between, every row is inside.
    for (; step < ramp_end; ++step) Step<true>(step);
    for (; step < pixels_; ++step) Step<false>(step);
    for (; step < steps; ++step) Step<true>(step);
  }

 private:
  template <bool kEdge>
  void Step(std::size_t step) {
    std::uint8_t* at[kRows];  // where each row's pixel of this step is, or null
    for (unsigned r = 0; r < kRows; ++r) {
      const std::size_t pixel = step - r;  // wraps around when the row hasn't started
      at[r] = r < count_ && (!kEdge || pixel < pixels_) ? rows_[r] + pixel * kStride : nullptr;
    }
    const __m128i raw = Gather(at);
    std::uint32_t above = 0;
    if (!kEdge || step < pixels_) std::memcpy(&above, previous_ + step * kStride, kLane);
    const __m128i b =
        _mm_or_si128(_mm_slli_si128(left_, kLane), _mm_cvtsi32_si128(static_cast<int>(above)));
    left_ = _mm_add_epi8(raw, Paeth16Bytes(left_, b, above_left_));
    above_left_ = b;
    Scatter(left_, at);
  }

  // One pixel of each row into a vector, row r at byte r * kLane; zeros where `at` is null.
  static __m128i Gather(std::uint8_t* const* at) {
    if constexpr (kLane == 4) {
      __m128i lanes[4];
      for (unsigned r = 0; r < 4; ++r) lanes[r] = _mm_cvtsi32_si128(Load<std::int32_t>(at[r]));
      return _mm_unpacklo_epi64(_mm_unpacklo_epi32(lanes[0], lanes[1]),
                                _mm_unpacklo_epi32(lanes[2], lanes[3]));
    } else {
      // Two rows' bytes (stride 1) or one row's pair (stride 2) per 16-bit lane.
      __m128i v = _mm_setzero_si128();
      v = Insert<0>(v, at);
      v = Insert<1>(v, at);
      v = Insert<2>(v, at);
      v = Insert<3>(v, at);
      v = Insert<4>(v, at);
      v = Insert<5>(v, at);
      v = Insert<6>(v, at);
      v = Insert<7>(v, at);
      return v;
    }
  }

  static void Scatter(__m128i v, std::uint8_t* const* at) {
    if constexpr (kStride == 4) {
      for (unsigned r = 0; r < 4; ++r) {
        Store(at[r], _mm_cvtsi128_si32(v));
        v = _mm_srli_si128(v, 4);
      }
    } else if constexpr (kStride == 3) {
      for (unsigned r = 0; r < 4; ++r) {
        const std::uint32_t word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
        if (at[r] != nullptr) {
          Store(at[r], static_cast<std::uint16_t>(word));
          at[r][2] = static_cast<std::uint8_t>(word >> 16);
        }
        v = _mm_srli_si128(v, 4);
      }
    } else {
      Extract<0>(v, at);
      Extract<1>(v, at);
      Extract<2>(v, at);
      Extract<3>(v, at);
      Extract<4>(v, at);
      Extract<5>(v, at);
      Extract<6>(v, at);
      Extract<7>(v, at);
    }
  }

  template <int kLane>
  static __m128i Insert(__m128i v, std::uint8_t* const* at) {
    int word = 0;
    if constexpr (kStride == 2) {
      if (at[kLane] != nullptr) word = Load<std::uint16_t>(at[kLane]);
    } else {
      if (at[2 * kLane] != nullptr) word = at[2 * kLane][0];
      if (at[2 * kLane + 1] != nullptr) word |= at[2 * kLane + 1][0] << 8;
    }
    return _mm_insert_epi16(v, word, kLane);
  }

  template <int kLane>
  static void Extract(__m128i v, std::uint8_t* const* at) {
    const int word = _mm_extract_epi16(v, kLane);
    if constexpr (kStride == 2) {
      if (at[kLane] != nullptr) Store(at[kLane], static_cast<std::uint16_t>(word));
    } else {
      if (at[2 * kLane] != nullptr) at[2 * kLane][0] = static_cast<std::uint8_t>(word);
      if (at[2 * kLane + 1] != nullptr) at[2 * kLane + 1][0] = static_cast<std::uint8_t>(word >> 8);
    }
  }

  template <typename T>
  static T Load(const std::uint8_t* p) {
    T value = 0;
    if (p != nullptr) std::memcpy(&value, p, sizeof(T));
    return value;
  }

  template <typename T>
  static void Store(std::uint8_t* p, T value) {
    if (p != nullptr) std::memcpy(p, &value, sizeof(T));
  }

  std::uint8_t* const* rows_;
  unsigned count_;  // rows taken; the lanes of any others stay unused
  const std::uint8_t* previous_;
  std::size_t pixels_;
  // Rows that haven't started hold zeros, which is what their first pixel needs as its
  // left and upper-left neighbours.
  __m128i left_ = _mm_setzero_si128();        // each row's last pixel
  __m128i above_left_ = _mm_setzero_si128();  // last step's pixels above
};

#endif  // PNG_UNFILTER_SSE2

}  // namespace

unsigned PaethBatchRows(unsigned stride) {
#if PNG_UNFILTER_SSE2
  if (stride >= 1 && stride <= 4) return stride == 3 ? 4 : 16 / stride;
#else
  (void)stride;
#endif
  return 1;
}

void UnfilterPaethRows(std::uint8_t* const* rows, unsigned count, const std::uint8_t* previous,
                       std::size_t length, unsigned stride) {
#if PNG_UNFILTER_SSE2
  switch (stride) {
    case 1:
      return PaethWavefront<1>(rows, count, previous, length).Run();
    case 2:
      return PaethWavefront<2>(rows, count, previous, length).Run();
    case 3:
      return PaethWavefront<3>(rows, count, previous, length).Run();
    case 4:
      return PaethWavefront<4>(rows, count, previous, length).Run();
    default:
      break;
  }
#endif
  for (unsigned r = 0; r < count; ++r) {
    Unfilter(kFilterPaeth, rows[r], r == 0 ? previous : rows[r - 1], length, stride);
  }
}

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
