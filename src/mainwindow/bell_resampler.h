#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace ombrel::mainwindow {

// Resamples picture to size with the Bell filter: the quadratic B-spline
//   b(x) = 3/4 - x²            for |x| < 1/2
//        = (|x| - 3/2)² / 2    for 1/2 <= |x| < 3/2
//        = 0                   beyond,
// radius 1.5 source pixels when enlarging, widened by the reduction factor
// when reducing. Rows and columns are filtered one after the other; pixel
// centres sit at half-integers; at the edges the kernel is cut and its
// weights summed to one again. The picture's colour values are filtered as
// they are (no gamma conversion), alpha is dropped, the result is RGB32.
// Large pictures are shared out over the machine's cores.
//
// part: the rectangle of the resampled picture that is wanted (all of it
// when empty); only its pixels are computed, so a picture scaled far
// beyond what is shown costs only what is shown. The result has part's
// size; it is null when part lies outside the picture or memory runs out.
// REQUIRES: picture is not null; size is not empty.
QImage BellResample(const QImage& picture, QSize size, QRect part = {});

}  // namespace ombrel::mainwindow
