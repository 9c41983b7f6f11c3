/*
 * Puts the picture named by the current "Image" setting behind the planning grid, unscaled.
 */
#include "mainwindow/background_handler.h"

#include <QImage>

#include "app/process_state.h"
#include "mainwindow/planning_grid.h"

namespace ombrel::mainwindow {

void TFixedBackground::ApplyBackground() {
  const QString path = app::CurrentSettings().image;
  if (path.isEmpty()) {
    m_grid.SetBackgroundPicture(QImage());
    return;
  }
  const QImage picture(path);
  // A file that fails to load leaves the current picture in place.
  if (!picture.isNull()) m_grid.SetBackgroundPicture(picture);
}

}  // namespace ombrel::mainwindow
