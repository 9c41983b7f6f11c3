#include "mainwindow/bell_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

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
  std::vector<int32_t> weights;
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
    int32_t* fixed = &taps.weights[static_cast<size_t>(i) * taps.stride];
    int32_t total = 0, largest = 0;
    for (int k = 0; k <= last - first; ++k) {
      fixed[k] = static_cast<int32_t>(std::lround(weights[k] / sum * (1 << kWeightBits)));
      total += fixed[k];
      if (fixed[k] > fixed[largest]) largest = k;
    }
    fixed[largest] += (1 << kWeightBits) - total;
    taps.first[i] = first;
    taps.count[i] = last - first + 1;
  }
  return taps;
}

// Runs work(begin, end) over [0, count) in a few slices at once.
void InSlices(int count, int workPerItem, const std::function<void(int, int)>& work) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int slices = std::clamp(count * workPerItem / 200000, 1, std::min(cores, 8));
  if (slices == 1) {
    work(0, count);
    return;
  }
  std::vector<std::thread> threads;
  for (int s = 1; s < slices; ++s) threads.emplace_back(work, count * s / slices, count * (s + 1) / slices);
  work(0, count / slices);
  for (std::thread& thread : threads) thread.join();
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
  // The source rows the wanted target rows are made of.
  const int firstRow = down.first.front();
  const int rowCount = down.first.back() + down.count.back() - firstRow;

  // Rows: each of those source rows filtered to the target width, channels
  // kept with kCarryBits more bits.
  std::vector<uint16_t> rows(static_cast<size_t>(tw) * rowCount * kChannels);
  InSlices(rowCount, tw * across.stride, [&](int begin, int end) {
    for (int r = begin; r < end; ++r) {
      const uint8_t* line = source.constScanLine(firstRow + r);
      uint16_t* out = &rows[static_cast<size_t>(r) * tw * kChannels];
      for (int x = 0; x < tw; ++x) {
        const uint8_t* pixel = line + static_cast<size_t>(across.first[x]) * kChannels;
        const int32_t* w = &across.weights[static_cast<size_t>(x) * across.stride];
        int32_t sum[kChannels] = {0, 0, 0, 0};
        for (int k = 0; k < across.count[x]; ++k, pixel += kChannels) {
          for (int c = 0; c < kChannels; ++c) sum[c] += w[k] * pixel[c];
        }
        for (int c = 0; c < kChannels; ++c) {
          out[x * kChannels + c] =
              static_cast<uint16_t>((sum[c] + (1 << (kWeightBits - kCarryBits - 1))) >> (kWeightBits - kCarryBits));
        }
      }
    }
  });

  // Columns: each target row from the filtered rows around it.
  constexpr int kShift = kWeightBits + kCarryBits;
  InSlices(th, tw * down.stride, [&](int begin, int end) {
    std::vector<int32_t> sum(static_cast<size_t>(tw) * kChannels);
    for (int y = begin; y < end; ++y) {
      std::fill(sum.begin(), sum.end(), 1 << (kShift - 1));
      const int32_t* w = &down.weights[static_cast<size_t>(y) * down.stride];
      for (int k = 0; k < down.count[y]; ++k) {
        const uint16_t* row = &rows[static_cast<size_t>(down.first[y] + k - firstRow) * tw * kChannels];
        const int32_t weight = w[k];
        for (size_t i = 0; i < sum.size(); ++i) sum[i] += weight * row[i];
      }
      uint8_t* out = target.scanLine(y);
      for (size_t i = 0; i < sum.size(); ++i) out[i] = static_cast<uint8_t>(std::min(255, sum[i] >> kShift));
      // RGB32 is opaque whatever the picture's alpha was.
      for (int x = 0; x < tw; ++x) reinterpret_cast<uint32_t*>(out)[x] |= 0xFF000000u;
    }
  });
  return target;
}

}  // namespace ombrel::mainwindow
