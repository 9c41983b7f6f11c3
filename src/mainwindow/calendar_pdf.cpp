/*
 * Writes a picture of the calendar as a PDF through cairo, streaming the bytes into the device
 * that WriteUserFile supplies. The image is copied into a cairo RGB24 surface, scaled to fill the
 * page less a one-point border, and painted. Short writes and cairo errors both end in a false
 * result.
 */
#include "mainwindow/calendar_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <QIODevice>
#include <cstring>
#include <memory>

#include "app/user_file.h"

namespace ombrel::mainwindow {
namespace {

// Page size in PDF points (1/72 inch), as cairo's PDF surface takes it; the picture box leaves a
// one-point border on every side.
constexpr double kPageWidth = 366;
constexpr double kPageHeight = 256;
constexpr double kPictureLeft = 1;
constexpr double kPictureTop = 1;
constexpr double kPictureRight = 365;
constexpr double kPictureBottom = 255;
constexpr const char* kTitle = "Calendrier Ombrel";
constexpr const char* kSubject = "Impression Calendrier Ombrel";
// A fixed creation date goes into the metadata, not the time of writing.
constexpr const char* kCreationDate = "2009-03-16T17:34:32";

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

cairo_status_t WriteToDevice(void* closure, const unsigned char* data, unsigned int length) {
  auto* device = static_cast<QIODevice*>(closure);
  // A short write reports a write error, which puts the PDF surface into an error state that the
  // final status check sees.
  return device->write(reinterpret_cast<const char*>(data), length) == static_cast<qint64>(length)
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

// Qt's RGB32 pixels are cairo's RGB24 pixels (32-bit words 0xffRRGGBB);
// the rows are copied since the strides may differ.
Surface PictureSurface(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, rgb.width(), rgb.height()));
  // cairo needs a flush before its pixel data is touched directly and mark_dirty afterwards, so
  // that it drops any cached copy.
  cairo_surface_flush(surface.get());
  unsigned char* bits = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < rgb.height(); ++y) {
    std::memcpy(bits + static_cast<ptrdiff_t>(y) * stride, rgb.constScanLine(y), static_cast<size_t>(rgb.width()) * 4);
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

bool WritePdf(const QImage& picture, QIODevice& device) {
  Surface pdf(cairo_pdf_surface_create_for_stream(WriteToDevice, &device, kPageWidth, kPageHeight));
  cairo_pdf_surface_set_metadata(pdf.get(), CAIRO_PDF_METADATA_TITLE, kTitle);
  cairo_pdf_surface_set_metadata(pdf.get(), CAIRO_PDF_METADATA_SUBJECT, kSubject);
  cairo_pdf_surface_set_metadata(pdf.get(), CAIRO_PDF_METADATA_CREATE_DATE, kCreationDate);
  if (!picture.isNull()) {
    Surface image = PictureSurface(picture);
    Context context(cairo_create(pdf.get()));
    cairo_translate(context.get(), kPictureLeft, kPictureTop);
    // Each axis is scaled on its own, so the picture fills the 364 by 254 point box whatever its
    // aspect ratio; for example, a 1820 by 1270 picture is scaled by 0.2 on both axes.
    cairo_scale(context.get(), (kPictureRight - kPictureLeft) / picture.width(),
                (kPictureBottom - kPictureTop) / picture.height());
    cairo_set_source_surface(context.get(), image.get(), 0, 0);
    cairo_paint(context.get());
    cairo_show_page(context.get());
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return false;
  }
  cairo_surface_finish(pdf.get());
  return cairo_surface_status(pdf.get()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

void WriteCalendarPdf(const QImage& picture, const QString& path) {
  app::WriteUserFile(path, [&picture](QIODevice& device) { return WritePdf(picture, device); });
}

}  // namespace ombrel::mainwindow
