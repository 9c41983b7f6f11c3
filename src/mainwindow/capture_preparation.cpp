/*
 * Puts a TCaptureWindow into its picture state for the life of one object and restores it on
 * destruction. The hourglass cursor is held in an optional, so WithNormalCursor can drop it around
 * a dialog and put it back.
 */
#include "mainwindow/capture_preparation.h"

#include "mainwindow/capture_window.h"

namespace ombrel::mainwindow {

TCapturePreparation::TCapturePreparation(TCaptureWindow& window) : m_window(window) {
  try {
    Prepare();
  } catch (...) {
    // A throwing constructor runs no destructor, so Finish undoes here whatever Prepare had done
    // before it failed.
    Finish();
    throw;
  }
}

TCapturePreparation::~TCapturePreparation() { Finish(); }

void TCapturePreparation::Prepare() {
  // Recorded before switching, so Finish switches back only a layout this object changed.
  m_leftPanelWasShown = !m_window.fullScreenLayout();
  if (m_leftPanelWasShown) m_window.SwitchLayout();
  if (m_window.normalWindowState()) m_window.Agrandir();
  m_window.HideFloatingPanels();
  m_window.SetWindowButtonsVisible(false);
  m_window.RepaintGrid();
  m_hourglass.emplace();
}

// A finishing step that fails must not keep the others from running, and
// nothing may leave a destructor.
void TCapturePreparation::Finish() {
  m_hourglass.reset();
  try {
    m_window.SetWindowButtonsVisible(true);
  } catch (...) {
  }
  try {
    // The second test skips the switch when the window has already left the full-screen layout
    // meanwhile.
    if (m_leftPanelWasShown && m_window.fullScreenLayout()) m_window.SwitchLayout();
  } catch (...) {
  }
}

void TCapturePreparation::WithNormalCursor(const std::function<void()>& work) {
  m_hourglass.reset();
  try {
    work();
  } catch (...) {
    m_hourglass.emplace();
    throw;
  }
  m_hourglass.emplace();
}

}  // namespace ombrel::mainwindow
