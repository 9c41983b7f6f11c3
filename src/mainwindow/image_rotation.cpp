/*
 * Picks background images from the settings' folder one at a time. The names not yet shown live in
 * the settings as a text queue, each name ended by ';'. QueueNames and QueueText convert between
 * that text and a list, and ScanImageFolder fills the queue from FolderImages. RotateBackground
 * checks the change mode with TimeToChange, refills an empty queue, takes one name out, and stores
 * its full path and today's date. All state lives in the settings object; the class holds only the
 * random source.
 */
#include "mainwindow/image_rotation.h"

#include <QDir>
#include <algorithm>
#include <cstdlib>

#include "app/clock.h"
#include "app/message_box.h"
#include "app/settings.h"
#include "platform/locale.h"

namespace ombrel::mainwindow {
namespace {

constexpr QChar kSeparator = QLatin1Char(';');
constexpr int kDaysBetweenWeeklyChanges = 7;

// The names of the queue, each of which is followed by ";" in the text.
QStringList QueueNames(const QString& queue) {
  // E.g. "a.jpg;b.jpg;" splits into a.jpg, b.jpg and an empty string, and the empty last part is
  // dropped; an empty queue gives an empty list.
  QStringList names = queue.split(kSeparator);
  names.removeLast();  // what follows the last ";" is no name
  return names;
}

QString QueueText(const QStringList& names) {
  QString queue;
  for (const QString& name : names) queue += name + kSeparator;
  return queue;
}

QString PathIn(const QString& folder, const QString& name) {
  // Adds a slash only when the folder lacks one: "D:/Img" and "D:/Img/" both give "D:/Img/x.jpg".
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

ImageRotation::ImageRotation(app::Settings& settings, Random random)
    : m_settings(settings), m_random(std::move(random)) {
  // 1 + rand() % count gives 1 to count. The count is never zero here, since a queue holding ';'
  // always splits into at least one name.
  if (!m_random) m_random = [](int count) { return 1 + std::rand() % count; };
}

QStringList ImageRotation::FolderImages(const QString& folder) {
  const QDir dir(folder);
  QStringList names;
  for (const char* pattern : {"*.jpg", "*.jpeg", "*.bmp"}) {
    for (const QString& name : dir.entryList({QString::fromLatin1(pattern)},
                                             QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
      // A name holding ';' would split into two queue entries, so it is dropped.
      if (!name.contains(kSeparator)) names.append(name);
    }
  }
  const platform::Locale& locale = platform::Locale::User();
  // stable_sort keeps the pattern order for names the locale compares as equal.
  std::stable_sort(names.begin(), names.end(), [&locale](const QString& a, const QString& b) {
    return locale.CompareNoCase(a.toStdString(), b.toStdString()) < 0;
  });
  return names;
}

bool ImageRotation::ScanImageFolder() {
  // Cleared first, so a folder without images leaves an empty queue.
  m_settings.listeNumerosImages.clear();
  const QStringList names = FolderImages(m_settings.dossierImages);
  if (names.isEmpty()) {
    app::ShowMessage(app::MessageKind::kWarning, QStringLiteral("Le dossier : ") + m_settings.dossierImages +
                                                     QStringLiteral("\n\rne contient aucune image utilisable"));
    return false;
  }
  m_settings.listeNumerosImages = QueueText(names);
  return true;
}

bool ImageRotation::TimeToChange(bool programStart) const {
  const app::DateValue today = app::Clock::TodayValue();
  const app::DateValue last = m_settings.jourDernierChangement;
  switch (m_settings.modeChangementImage) {
    case 1:
      return true;
    case 2:
      return programStart;
    case 3:
      // E.g. last change on day 100: days 100 to 106 keep the image, and day 107 changes it.
      return today - last >= kDaysBetweenWeeklyChanges;
    case 4:  // the same month of another year is another month too
      return app::MonthOf(today) != app::MonthOf(last) || app::YearOf(today) != app::YearOf(last);
    default:
      // Modes above 4 change at every call, as mode 1 does; modes 0 and below never reach here
      // from RotateBackground.
      return m_settings.modeChangementImage > 0;
  }
}

bool ImageRotation::RotateBackground(bool forced, bool programStart) {
  if (m_settings.modeChangementImage <= 0) return false;
  if (!forced && !TimeToChange(programStart)) return false;
  // A queue without ';' holds no name. It is rebuilt from the folder, and nothing changes if the
  // folder has no image.
  if (!m_settings.listeNumerosImages.contains(kSeparator) && !ScanImageFolder()) return false;
  QStringList names = QueueNames(m_settings.listeNumerosImages);
  int k = 0;
  switch (m_settings.modeSelectionImage) {
    case 0:
      k = 1;
      break;
    case 1:
      // The clamp keeps a generator's answer outside 1..size from indexing out of range.
      k = std::clamp(m_random(static_cast<int>(names.size())), 1, static_cast<int>(names.size()));
      break;
    default:
      return false;
  }
  m_settings.image = PathIn(m_settings.dossierImages, names.at(k - 1));
  // The day is stored on every change, forced ones too, so mode 3 counts from here.
  m_settings.jourDernierChangement = static_cast<int32_t>(app::Clock::TodayValue());
  // The shown name leaves the queue, so each image comes once per pass over the folder.
  names.removeAt(k - 1);
  m_settings.listeNumerosImages = QueueText(names);
  return true;
}

}  // namespace ombrel::mainwindow
