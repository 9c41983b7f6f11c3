// ApplyBackground of a 4000 × 3000 JPEG onto a 1920 × 1080 window (load,
// Bell scaling to 1920 × 1440 of which the window shows 1920 × 1080, the
// grid's picture set) against decoding the same JPEG alone, in the same
// run. Each application uses a fresh Background, so nothing is reused from
// the one before. Prints the best times and their ratio (aim: at most 2).
#include <unistd.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "agenda/memory_agenda.h"
#include "app/process_state.h"
#include "bench_timing.h"
#include "mainwindow/background.h"
#include "mainwindow/background_picture.h"
#include "mainwindow/planning_grid.h"
#include "mainwindow/user_wallpaper.h"
#include "platform/memory_registry.h"
#include "platform/recording_desktop.h"

namespace {

using namespace ombrel;

constexpr int kRuns = 15;

// A photograph-like picture: smooth gradients, a few shapes and grain, so
// that the JPEG holds detail at every scale.
void WritePhoto(const QString& path) {
  QImage picture(4000, 3000, QImage::Format_RGB32);
  uint32_t state = 2024;
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      state = state * 1664525u + 1013904223u;
      const int grain = static_cast<int>(state >> 28) - 8;
      const double wave = 40 * std::sin(x / 170.0) * std::cos(y / 230.0);
      line[x] = qRgb(std::clamp(60 + x / 25 + grain + static_cast<int>(wave), 0, 255),
                     std::clamp(90 + y / 20 + grain, 0, 255), std::clamp(200 - y / 18 + grain - static_cast<int>(wave), 0, 255));
    }
  }
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 40; ++i) {
    painter.setBrush(QColor::fromHsv((i * 37) % 360, 160, 220));
    painter.drawEllipse(QPointF(100 + i * 97 % 3800, 150 + i * 311 % 2700), 60 + i * 7 % 200, 40 + i * 13 % 150);
  }
  painter.end();
  picture.save(path, "JPEG", 90);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ombrel_background_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const QString photo = QString::fromStdString((folder / "photo.jpg").string());
  WritePhoto(photo);
  app::CurrentSettings() = app::DefaultSettings(QString::fromStdString(folder.string()) + "/");
  app::CurrentSettings().image = photo;

  agenda::MemoryAgenda agenda;
  app::DateValue selected = 0;
  QCalendarWidget calendar;
  QWidget window;
  window.resize(1920, 1080);
  mainwindow::TPlanningGrid grid(agenda, selected, calendar, &window);
  grid.resize(1700, 1080);
  platform::RecordingDesktop desktop;
  platform::MemoryRegistry registry;
  mainwindow::UserWallpaper userWallpaper(desktop, registry, photo + ".bmp");

  // The two are timed in turn, so that both meet the same load of a shared
  // machine; the best of each is kept.
  QSize decoded;
  double decode = 1e9, apply = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    decode = std::min(decode, bench::Seconds([&] { decoded = QImageReader(photo, "jpeg").read().size(); }));
    apply = std::min(apply, bench::Seconds([&] {
                       mainwindow::Background background(window, grid, userWallpaper);
                       background.Apply();
                     }));
  }
  std::printf("decode 4000 x 3000 JPEG alone:          %8.1f ms (%dx%d)\n", decode * 1000, decoded.width(),
              decoded.height());
  std::printf("ApplyBackground onto 1920 x 1080:       %8.1f ms (grid picture %dx%d)\n", apply * 1000,
              grid.backgroundPicture().width(), grid.backgroundPicture().height());
  std::printf("ratio: %.2f (target <= 2)\n", apply / decode);
  std::filesystem::remove_all(folder);
  return 0;
}
