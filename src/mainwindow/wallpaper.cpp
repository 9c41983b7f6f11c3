/*
 * Renders the agenda into a desktop wallpaper and installs it. Refresh picks the mode from the
 * "Bureau" setting. The partial and complete modes borrow the window: they cover the screen, hide
 * the floating panels and change the layout or look. Then they grab the client area and hand the
 * image to SaveAndInstall, while a PutBack restores the window's state on every exit, including a
 * throw. SaveAndInstall encodes a BMP in memory, writes it atomically to UserWallpaper's bitmap
 * path, and only then calls Install. Any exception reaching Refresh is shown and stops that
 * refresh.
 */
#include "mainwindow/wallpaper.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <functional>

#include "app/agenda_error.h"
#include "app/colour_value.h"
#include "app/hourglass_cursor.h"
#include "app/ombrel_application.h"
#include "app/process_state.h"
#include "mainwindow/background_picture.h"
#include "mainwindow/bell_resampler.h"
#include "mainwindow/user_wallpaper.h"
#include "mainwindow/wallpaper_window.h"
#include "platform/atomic_file.h"

namespace ombrel::mainwindow {
namespace {

// Runs its function when the scope ends, also through an exception.
class PutBack {
 public:
  // Holds the restoring work as a std::function; copying is deleted so the work cannot run twice.
  explicit PutBack(std::function<void()> work) : m_work(std::move(work)) {}
  ~PutBack() { m_work(); }
  PutBack(const PutBack&) = delete;
  PutBack& operator=(const PutBack&) = delete;

 private:
  std::function<void()> m_work;
};

QString Shown(const QString& path) {
  return QDir::toNativeSeparators(path);
}

// The picture of "Image" for the wallpaper; its absence is an error here.
QImage WallpaperPicture(const QString& path) {
  // An empty optional and a null image give different messages.
  const std::optional<QImage> picture = LoadPicture(path);
  if (!picture) throw app::AgendaError(QStringLiteral("L'image « %1 » ne peut pas être lue.").arg(Shown(path)));
  if (picture->isNull()) {
    throw app::AgendaError(QStringLiteral("L'image « %1 » est introuvable ou vide.").arg(Shown(path)));
  }
  return *picture;
}

// The rectangle source of the picture scaled to size, drawn over the whole
// of target. The picture is Bell-resampled for the part of source that it
// covers; the rest of target keeps the canvas as it is.
void DrawScaledPart(QPainter& painter, const QRect& target, const QImage& picture, QSize size, const QRect& source) {
  // Only the part of source inside the scaled picture is resampled. Example: a 1600×1080 picture
  // size on a 1920×1080 screen has source (-160, 0, 1920, 1080) and inside (0, 0, 1600, 1080). At
  // scale 1 it is drawn at x = 160, and 160-pixel colour bands stay on each side.
  const QRect inside = source & QRect(QPoint(0, 0), size);
  if (inside.isEmpty()) return;
  const QImage part = BellResample(picture, size, inside);
  // A null result from BellResample is reported as lack of memory.
  if (part.isNull()) throw app::AgendaError(QStringLiteral("La mémoire manque pour préparer le fond d'écran."));
  // The scales map the whole source rectangle onto target; inside's offset within source is scaled
  // the same way.
  const double sx = static_cast<double>(target.width()) / source.width();
  const double sy = static_cast<double>(target.height()) / source.height();
  painter.drawImage(QRectF(target.left() + (inside.left() - source.left()) * sx,
                           target.top() + (inside.top() - source.top()) * sy, inside.width() * sx,
                           inside.height() * sy),
                    part);
}

}  // namespace

Wallpaper::Wallpaper(WallpaperWindow& window, UserWallpaper& userWallpaper)
    : m_window(window), m_userWallpaper(userWallpaper) {}

void Wallpaper::Refresh() {
  try {
    // Values other than 0, 1 and 2 do nothing.
    switch (app::CurrentSettings().bureau) {
      case 0:
        GiveBackUserWallpaper();
        break;
      case 1:
        MakePartialWallpaper();
        break;
      case 2:
        MakeCompleteWallpaper();
        break;
      default:
        break;
    }
  } catch (...) {
    // Catches everything, including a registry error from Install, so the caller's work continues.
    app::ShowException(std::current_exception());
  }
}

void Wallpaper::GiveBackUserWallpaper(bool quiet) {
  m_userWallpaper.GiveBack(quiet);
}

void Wallpaper::MakePartialWallpaper() {
  app::HourglassCursor hourglass;
  // Bounds are read before CoverScreen so the PutBack can restore them.
  const QRect bounds = m_window.normalBounds();
  PutBack putBack([this, bounds] {
    m_window.setAddTaskBarHeight(kAddTaskBarHeight);
    m_window.setNormalBounds(bounds);
  });
  m_window.CoverScreen();
  m_window.HideFloatingPanels();
  // The day panel is grabbed when the setting asks for it even when empty, or when the day has at
  // least one task.
  const bool showDay = app::CurrentSettings().montrerPartielSiVide || m_window.DayHasTasks();
  if (showDay && !m_window.normalLayout()) m_window.setNormalLayout(true);
  m_window.setAddTaskBarHeight(kAddTaskBarHeightOnWallpaper);
  // The grab comes after the add-task bar shrinks to 2 pixels, so the panel is captured with the
  // thin bar and cropped to DayPanelRect.
  const QImage dayPanel = showDay ? m_window.GrabClientArea().copy(m_window.DayPanelRect()) : QImage();
  SaveAndInstall(PartialCanvas(dayPanel));
}

QImage Wallpaper::PartialCanvas(const QImage& dayPanel) const {
  const app::Settings& settings = app::CurrentSettings();
  const QSize screen = m_window.ScreenSize();
  QImage canvas(screen, QImage::Format_RGB32);
  canvas.fill(app::ToQColor(settings.couleurArrierePlan));
  QPainter painter(&canvas);
  if (!settings.image.isEmpty()) {
    const QImage picture = WallpaperPicture(settings.image);
    const QSize size = CoverSize(screen, picture.size());
    if (size.isEmpty()) {
      throw app::AgendaError(QStringLiteral("L'image « %1 » est trop petite.").arg(Shown(settings.image)));
    }
    // Centred: cut equally on both sides where larger than the screen,
    // the background colour left at the sides where smaller.
    const int left = (size.width() - screen.width()) / 2;
    // With a picture larger than the screen, left and top are positive and cut equally from both
    // sides; with a smaller one they are negative, and the source reaches outside the picture.
    const int top = (size.height() - screen.height()) / 2;
    DrawScaledPart(painter, QRect(QPoint(0, 0), screen), picture, size,
                   QRect(left, top, size.width() - 2 * left, size.height() - 2 * top));
  }
  if (!dayPanel.isNull()) {
    // Example: a 300×400 panel on a 1920×1080 screen lands at (1600, 620).
    painter.drawImage(QPoint(screen.width() - dayPanel.width() - kDayPanelRightMargin,
                             screen.height() - dayPanel.height() - kDayPanelBottomMargin),
                      dayPanel);
  }
  return canvas;
}

void Wallpaper::MakeCompleteWallpaper() {
  // The layout is read before any change, so the PutBack restores the left panel only when it was
  // shown.
  const bool leftPanelShown = m_window.normalLayout();
  const QRect bounds = m_window.normalBounds();
  app::HourglassCursor hourglass;
  PutBack putBack([this, leftPanelShown, bounds] {
    m_window.setWallpaperLook(false);
    if (leftPanelShown) m_window.setNormalLayout(true);
    m_window.setNormalBounds(bounds);
  });
  m_window.CoverScreen();
  m_window.HideFloatingPanels();
  m_window.setWallpaperLook(true);
  if (leftPanelShown) m_window.setNormalLayout(false);
  SaveAndInstall(m_window.GrabClientArea());
}

void Wallpaper::SaveAndInstall(const QImage& picture) {
  const QString& path = m_userWallpaper.bitmapPath();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Encoding to 24-bit BMP in memory first means an encoding failure throws before the file is
  // touched.
  if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) {
    throw app::AgendaError(QStringLiteral("Le fond d'écran ne peut pas être préparé."));
  }
  try {
    platform::WriteFileAtomically(path.toStdString(), bytes.toStdString());
  } catch (const std::exception& error) {
    // The library error is wrapped with the path so the user sees where the write failed.
    throw app::AgendaError(QStringLiteral("Le fond d'écran ne peut pas être enregistré dans « %1 » : %2")
                               .arg(Shown(path), QString::fromLocal8Bit(error.what())));
  }
  // Install runs only after the new file is fully written.
  m_userWallpaper.Install();
}

}  // namespace ombrel::mainwindow
