#pragma once

#include <QString>

namespace ombrel::app {

// The application's title: task bar, message boxes.
inline const QString kApplicationTitle = QStringLiteral("Calendrier Ombrel");
// The program title: tray hint, left panel title, alarm windows, about box,
// name of the wallpaper bitmaps (so it stays a valid file name).
inline const QString kProgramTitle = QStringLiteral("Ombrel Agenda");
// The publisher's web address is shown without its scheme, which is put in
// front when the page is opened.
inline const QString kPublisherWebAddress = QStringLiteral("www.ombrel.example");
inline const QString kPublisherWebScheme = QStringLiteral("https://");
inline const QString kPublisherEmailAddress = QStringLiteral("contact@ombrel.example");

// The main window's class name, which other programs look for.
inline const QString kMainWindowClass = QStringLiteral("TFCalend");
// Message posted by a second copy to the running one: show the window.
constexpr int kShowRequestMessage = 1043;  // WM_USER + 19
constexpr int kAlarmAcknowledgedMessage = 1044;
constexpr int kAlarmSnoozedMessage = 1045;
// The single-instance mutex.
inline constexpr const char* kInstanceMutexName = "CalendrierOmbrel";
// Registry key of every setting, below HKEY_CURRENT_USER.
inline constexpr const char* kSettingsKey = "Software\\Tivane\\Calendrier";

}  // namespace ombrel::app
