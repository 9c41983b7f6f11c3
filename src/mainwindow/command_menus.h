#pragma once

#include "mainwindow/command.h"

class QAction;
class QMenu;
class QWidget;

namespace ombrel::mainwindow {

class TCommandDispatcher;

// The three pop-up menus of the main window, their items bound to their
// commands through dispatcher. parent owns the menu.

// The Options menu: "Préférences...", "Fériés et vacances...", the submenus
// "Impressions", "Données" and "Sauvegardes", "A propos de..." and
// "Arrêter l'application", with their separators and pictures.
QMenu* BuildOptionsMenu(TCommandDispatcher& dispatcher, QWidget* parent);
// The task menu popTache: the two postponements, the two copies and
// "Coller". Whoever pops it up enables its items first.
QMenu* BuildTaskMenu(TCommandDispatcher& dispatcher, QWidget* parent);
// The tray menu: "Ouvrir" (the default item, in bold), "A propos de ...",
// "Arrêter l'application".
QMenu* BuildTrayMenu(TCommandDispatcher& dispatcher, QWidget* parent);

// The item of menu, or of one of its submenus, bound to command; nullptr
// when there is none.
QAction* FindCommandAction(const QMenu* menu, Command command);

}  // namespace ombrel::mainwindow
