/*
 * Builds the three pop-up menus from captions, commands and picture indices. AddItem creates each
 * item, gives it its picture and binds it through the dispatcher, which tags the action with its
 * command. Submenus come from QMenu::addMenu and belong to their menu, so FindCommandAction
 * reaches their items by walking actions recursively. "A propos de" and "Arrêter l'application"
 * appear in both the Options and tray menus. Each menu builds its own action for them, and both
 * actions run the same command.
 */
#include "mainwindow/command_menus.h"

#include <QMenu>

#include "mainwindow/command_dispatcher.h"
#include "mainwindow/menu_pictures.h"

namespace ombrel::mainwindow {
namespace {

// Marks an item without a picture; MenuPicture is then not called for it.
constexpr int kNoPicture = -1;

QAction* AddItem(QMenu* menu, TCommandDispatcher& dispatcher, Command command, const QString& caption,
                 int picture = kNoPicture) {
  // addAction makes the action a child of menu, so the menu owns it.
  QAction* action = menu->addAction(caption);
  if (picture != kNoPicture) action->setIcon(MenuPicture(picture));
  dispatcher.Bind(action, command);
  return action;
}

}  // namespace

QMenu* BuildOptionsMenu(TCommandDispatcher& dispatcher, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("popOptions"));
  // The last argument is the index handed to MenuPicture. The three export items of "Données"
  // share index 8, and the two restore-like items share 10.
  AddItem(menu, dispatcher, Command::kPreferences, QStringLiteral("Préférences..."), 0);
  AddItem(menu, dispatcher, Command::kHolidays, QStringLiteral("Fériés et vacances..."), 13);
  menu->addSeparator();
  // Submenus get their picture directly rather than through AddItem. They are bound to no command,
  // so CommandOf gives -1 for their actions.
  QMenu* printing = menu->addMenu(MenuPicture(1), QStringLiteral("Impressions"));
  AddItem(printing, dispatcher, Command::kPrintCalendar, QStringLiteral("Calendrier"), 4);
  AddItem(printing, dispatcher, Command::kPrintMonthTasks, QStringLiteral("Liste des tâches du mois"), 5);
  printing->addSeparator();
  AddItem(printing, dispatcher, Command::kExportCalendarImage, QStringLiteral("Exporter l'image du calendrier..."), 7);
  QMenu* data = menu->addMenu(MenuPicture(2), QStringLiteral("Données"));
  AddItem(data, dispatcher, Command::kExportYearTasks, QStringLiteral("Exporter les tâches de l'année..."), 8);
  AddItem(data, dispatcher, Command::kExportMonthTasks, QStringLiteral("Exporter les tâches du mois..."), 8);
  data->addSeparator();
  AddItem(data, dispatcher, Command::kExportIcal, QStringLiteral("Exporter au format iCalendar..."), 8);
  AddItem(data, dispatcher, Command::kImportIcal, QStringLiteral("Importer un fichier iCalendar..."), 10);
  data->addSeparator();
  AddItem(data, dispatcher, Command::kPurgeTasks, QStringLiteral("Purger les tâches ..."), 11);
  QMenu* backups = menu->addMenu(MenuPicture(6), QStringLiteral("Sauvegardes"));
  AddItem(backups, dispatcher, Command::kSaveAgenda, QStringLiteral("Sauvegarder l'agenda..."), 9);
  backups->addSeparator();
  AddItem(backups, dispatcher, Command::kRestoreAgenda, QStringLiteral("Restaurer un agenda..."), 10);
  menu->addSeparator();
  AddItem(menu, dispatcher, Command::kAbout, QStringLiteral("A propos de..."), 12);
  menu->addSeparator();
  AddItem(menu, dispatcher, Command::kQuit, QStringLiteral("Arrêter l'application"), 3);
  return menu;
}

QMenu* BuildTaskMenu(TCommandDispatcher& dispatcher, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("popTache"));
  // The task menu's items carry no picture.
  AddItem(menu, dispatcher, Command::kPostponeTask, QStringLiteral("Reporter la tâche au..."));
  AddItem(menu, dispatcher, Command::kPostponeAllTasks, QStringLiteral("Reporter toutes les tâches au..."));
  menu->addSeparator();
  AddItem(menu, dispatcher, Command::kCopyTask, QStringLiteral("Copier la tâche"));
  AddItem(menu, dispatcher, Command::kCopyAllTasks, QStringLiteral("Copier toutes les tâches"));
  menu->addSeparator();
  AddItem(menu, dispatcher, Command::kPaste, QStringLiteral("Coller"));
  return menu;
}

QMenu* BuildTrayMenu(TCommandDispatcher& dispatcher, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("popTray"));
  QAction* ouvrir = AddItem(menu, dispatcher, Command::kOpen, QStringLiteral("Ouvrir"));
  // Starting from the action's own font changes only the weight; the default action is the one the
  // tray treats as its default item.
  QFont bold = ouvrir->font();
  bold.setBold(true);
  ouvrir->setFont(bold);
  menu->setDefaultAction(ouvrir);
  AddItem(menu, dispatcher, Command::kAbout, QStringLiteral("A propos de ..."));
  menu->addSeparator();
  AddItem(menu, dispatcher, Command::kQuit, QStringLiteral("Arrêter l'application"));
  return menu;
}

QAction* FindCommandAction(const QMenu* menu, Command command) {
  // Depth first, in menu order: each action is tested, then its submenu is searched before the
  // next action. Separators and submenu actions give -1 and never match. Example: searching the
  // Options menu for kPrintCalendar passes "Préférences...", "Fériés et vacances...", the
  // separator and the "Impressions" action, then descends and returns "Calendrier".
  for (QAction* action : menu->actions()) {
    if (TCommandDispatcher::CommandOf(action) == static_cast<int>(command)) return action;
    if (const QMenu* submenu = action->menu()) {
      if (QAction* found = FindCommandAction(submenu, command)) return found;
    }
  }
  return nullptr;
}

}  // namespace ombrel::mainwindow
