#include "mainwindow/bell_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ombrel::mainwindow {
namespace {

constexpr double kRadius = 1.5;
// Weights are fixed-point numbers with kWeightBits fraction bits; the rows
// between the two passes keep kCarryBits fraction bits of each channel.
constexpr int kWeightBits = 14;
constexpr int kCarryBits = 6;
constexpr int kChannels = 4;  // the bytes of an RGB32 pixel, alpha included

double Bell(double x) {
  x = std::fabs(x);
  if (x < 0.5) return 0.75 - x * x;
  if (x < kRadius) return 0.5 * (x - kRadius) * (x - kRadius);
  return 0.0;
}

// For each target pixel of a stretch along one direction, the source
// pixels it is made of and their weights (all stored with the same stride).
struct Taps {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<int16_t> weights;  // fixed point, kWeightBits fraction bits, summing to one
  int stride = 0;
};

// The taps of the target pixels begin .. begin + count - 1 of a line of
// targetSize pixels made from sourceSize.
Taps TapsFor(int sourceSize, int targetSize, int begin, int count) {
  const double scale = static_cast<double>(targetSize) / sourceSize;
  const double blur = std::max(1.0, 1.0 / scale);
  const double support = kRadius * blur;
  Taps taps;
  taps.stride = static_cast<int>(std::ceil(2 * support)) + 2;
  taps.first.resize(count);
  taps.count.resize(count);
  taps.weights.assign(static_cast<size_t>(count) * taps.stride, 0);
  std::vector<double> weights(taps.stride);
  for (int i = 0; i < count; ++i) {
    const double centre = (begin + i + 0.5) / scale;
    const int start = std::max(0, static_cast<int>(std::floor(centre - support - 0.5)));
    const int stop = std::min(sourceSize - 1, static_cast<int>(std::ceil(centre + support - 0.5)));
    int first = -1, last = -1;
    double sum = 0;
    for (int j = start; j <= stop; ++j) {
      const double w = Bell((j + 0.5 - centre) / blur);
      if (w <= 0) continue;
      if (first < 0) first = j;
      last = j;
      weights[j - first] = w;
      sum += w;
    }
    if (first < 0) {  // cannot happen for a centre inside the source; keep the nearest pixel
      first = last = std::clamp(static_cast<int>(centre), 0, sourceSize - 1);
      weights[0] = sum = 1;
    }
    // Fixed point, summing exactly to one: the rounding rest goes to the largest weight.
    int16_t* fixed = &taps.weights[static_cast<size_t>(i) * taps.stride];
    int total = 0, largest = 0;
    for (int k = 0; k <= last - first; ++k) {
      fixed[k] = static_cast<int16_t>(std::lround(weights[k] / sum * (1 << kWeightBits)));
      total += fixed[k];
      if (fixed[k] > fixed[largest]) largest = k;
    }
    fixed[largest] = static_cast<int16_t>(fixed[largest] + (1 << kWeightBits) - total);
    taps.first[i] = first;
    taps.count[i] = last - first + 1;
  }
  return taps;
}

// Runs work(begin, end) over [0, count) in a few slices at once.
void InSlices(int count, int workPerItem, const std::function<void(int, int)>& work) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int64_t total = static_cast<int64_t>(count) * workPerItem;
  const int slices = static_cast<int>(std::clamp<int64_t>(total / 200000, 1, std::min(cores, 8)));
  if (slices == 1) {
    work(0, count);
    return;
  }
  std::vector<std::thread> threads;
  for (int s = 1; s < slices; ++s) threads.emplace_back(work, count * s / slices, count * (s + 1) / slices);
  work(0, count / slices);
  for (std::thread& thread : threads) thread.join();
}

// Two weights side by side, as _mm_madd_epi16 pairs them.
inline int32_t WeightPair(int16_t first, int16_t second) {
  return static_cast<int32_t>(static_cast<uint16_t>(first) | static_cast<uint32_t>(static_cast<uint16_t>(second)) << 16);
}

// The rows pass: one source line (RGB32 bytes) filtered into tw pixels of
// four channels with kCarryBits more bits.
void FilterLine(const uint8_t* line, const Taps& across, int tw, int16_t* out) {
  constexpr int kDrop = kWeightBits - kCarryBits;
  for (int x = 0; x < tw; ++x) {
    const uint8_t* pixel = line + static_cast<size_t>(across.first[x]) * kChannels;
    const int16_t* w = &across.weights[static_cast<size_t>(x) * across.stride];
    const int count = across.count[x];
#ifdef __SSE2__
    // Two taps at a time: the bytes of two pixels are paired channel by
    // channel (B0 B1 G0 G1 ...) and multiplied with (w0 w1) pairs.
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = _mm_set1_epi32(1 << (kDrop - 1));
    int k = 0;
    for (; k + 1 < count; k += 2) {
      const __m128i two =
          _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel + k * kChannels)), zero);
      const __m128i paired = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
      sum = _mm_add_epi32(sum, _mm_madd_epi16(paired, _mm_set1_epi32(WeightPair(w[k], w[k + 1]))));
    }
    if (k < count) {
      int32_t bytes;
      std::memcpy(&bytes, pixel + k * kChannels, sizeof bytes);
      const __m128i one = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
      sum = _mm_add_epi32(sum, _mm_madd_epi16(one, _mm_set1_epi32(WeightPair(w[k], 0))));
    }
    sum = _mm_srai_epi32(sum, kDrop);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x * kChannels), _mm_packs_epi32(sum, sum));
#else
    int32_t sum[kChannels] = {0, 0, 0, 0};
    for (int k = 0; k < count; ++k) {
      for (int c = 0; c < kChannels; ++c) sum[c] += w[k] * pixel[k * kChannels + c];
    }
    for (int c = 0; c < kChannels; ++c) {
      out[x * kChannels + c] = static_cast<int16_t>((sum[c] + (1 << (kDrop - 1))) >> kDrop);
    }
#endif
  }
}

// The columns pass: one target line of n values (RGB32 bytes, made opaque)
// from count filtered rows, rows[k] weighted by w[k].
void FilterColumn(const int16_t* const* rows, const int16_t* w, int count, int n, uint8_t* out) {
  constexpr int kShift = kWeightBits + kCarryBits;
  int i = 0;
#ifdef __SSE2__
  // Eight values at a time, two rows at a time: the values of two rows are
  // paired (a0 b0 a1 b1 ...) and multiplied with (wa wb) pairs.
  const __m128i opaque = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= n; i += 8) {
    __m128i low = _mm_set1_epi32(1 << (kShift - 1));
    __m128i high = low;
    for (int k = 0; k < count; k += 2) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
      const __m128i b = k + 1 < count ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + i)) : zero;
      const __m128i pair = _mm_set1_epi32(WeightPair(w[k], k + 1 < count ? w[k + 1] : 0));
      low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), pair));
      high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), pair));
    }
    const __m128i words = _mm_packs_epi32(_mm_srai_epi32(low, kShift), _mm_srai_epi32(high, kShift));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(words, words), opaque));
  }
#endif
  for (; i < n; ++i) {
    int32_t sum = 1 << (kShift - 1);
    for (int k = 0; k < count; ++k) sum += w[k] * rows[k][i];
    out[i] = i % kChannels == 3 ? 0xFF : static_cast<uint8_t>(std::clamp(sum >> kShift, 0, 255));
  }
}

}  // namespace

QImage BellResample(const QImage& picture, QSize size, QRect part) {
  if (part.isEmpty()) part = QRect(QPoint(0, 0), size);
  part &= QRect(QPoint(0, 0), size);
  if (part.isEmpty()) return QImage();
  QImage target(part.size(), QImage::Format_RGB32);
  if (target.isNull()) return QImage();
  const QImage source = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                            ? picture
                            : picture.convertToFormat(QImage::Format_RGB32);
  const int tw = part.width(), th = part.height();
  const Taps across = TapsFor(source.width(), size.width(), part.left(), tw);
  const Taps down = TapsFor(source.height(), size.height(), part.top(), th);
  const int values = tw * kChannels;

  // Each slice of target rows filters the source rows it needs once, into
  // a ring of as many rows as one target row can take: the rows are made
  // as the slice goes down and stay in the cache while they are used.
  InSlices(th, tw * (down.stride + across.stride), [&](int begin, int end) {
    const int ring = down.stride;
    std::vector<int16_t> rows(static_cast<size_t>(ring) * values);
    std::vector<int> rowInSlot(ring, -1);
    std::vector<const int16_t*> lines(ring);
    for (int y = begin; y < end; ++y) {
      for (int k = 0; k < down.count[y]; ++k) {
        const int row = down.first[y] + k;
        const int slot = row % ring;  // the rows of one target row are consecutive: never the same slot
        int16_t* filtered = &rows[static_cast<size_t>(slot) * values];
        if (rowInSlot[slot] != row) {
          FilterLine(source.constScanLine(row), across, tw, filtered);
          rowInSlot[slot] = row;
        }
        lines[k] = filtered;
      }
      FilterColumn(lines.data(), &down.weights[static_cast<size_t>(y) * down.stride], down.count[y], values,
                   target.scanLine(y));
    }
  });
  return target;
}

}  // namespace ombrel::mainwindow
