#pragma once

namespace ombrel::mainwindow {

// Every user command of the main window. The menu items of the three pop-up
// menus, the window's own buttons, the keys and a double click on the month
// grid each fire one of them through the window's TCommandDispatcher.
enum class Command {
  // Options menu
  kPreferences,         // "Préférences..."
  kHolidays,            // "Fériés et vacances..."
  kPrintCalendar,       // "Calendrier"
  kPrintMonthTasks,     // "Liste des tâches du mois"
  kExportCalendarImage, // "Exporter l'image du calendrier..."
  kExportYearTasks,     // "Exporter les tâches de l'année..."
  kExportMonthTasks,    // "Exporter les tâches du mois..."
  kExportIcal,          // "Exporter au format iCalendar..."
  kImportIcal,          // "Importer un fichier iCalendar..."
  kPurgeTasks,          // "Purger les tâches ..."
  kSaveAgenda,          // "Sauvegarder l'agenda..."
  kRestoreAgenda,       // "Restaurer un agenda..."
  kAbout,               // "A propos de..." (and "A propos de ..." of the tray menu)
  kQuit,                // "Arrêter l'application" (Options and tray menus)
  // Task menu popTache
  kPostponeTask,        // "Reporter la tâche au..."
  kPostponeAllTasks,    // "Reporter toutes les tâches au..."
  kCopyTask,            // "Copier la tâche"
  kCopyAllTasks,        // "Copier toutes les tâches"
  kPaste,               // "Coller"
  // Tray, buttons, keys and the grid
  kOpen,                // "Ouvrir": tray menu, tray icon click, show request
  kReduce,              // "Réduire l'application [Echap]" button, Escape
  kAgrandir,            // "Agrandir" button
  kSwitchLayout,        // month title button
  kAddTask,             // "Ajouter une tâche...", "+", Enter, double click on the grid
  kOptionsMenu,         // "Options" button
  kToggleLegend,        // "Légende" button
  kToggleHelp,          // "Aide" button
};

}  // namespace ombrel::mainwindow
