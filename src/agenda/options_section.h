#pragma once

#include <QFrame>

#include "agenda/options_context.h"

class QToolButton;

namespace ombrel::agenda {

class TClickLabel;

// One collapsible section of the preferences dialog: a frame whose title
// bar carries a toggle button and a caption, with the link "Valeurs par
// défaut" at its top right, and the section's controls below. The tag names
// the section (the setting "Preference" holds the tag of the section opened
// last) and is its smallest open height.
//
// A subclass builds its controls on body() and says how they take the
// settings' values (Fill), give them back (Apply) and return to their
// original values (Reset). The dialog decides which section is open.
class TOptionsSection : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kBorderWidth = 5;
  static constexpr int kBelowControls = 15;  // free space under the lowest control of an open section

  TOptionsSection(OptionsContext& context, const QString& name, const QString& title, int tag,
                  QWidget* parent = nullptr);

  int tag() const { return m_tag; }
  QWidget* titleBar() const { return m_titleBar; }
  QToolButton* toggleButton() const { return m_toggle; }
  TClickLabel* caption() const { return m_caption; }
  TClickLabel* resetLink() const { return m_resetLink; }

  // The title bar's height plus twice the border width.
  int CollapsedHeight() const;
  // The largest of the tag and, over the section's controls, the control's
  // top plus its height plus kBelowControls.
  int OpenHeight() const;
  bool isOpen() const { return m_open; }
  // Shows the title bar alone, height pixels high, with the button raised.
  void Collapse(int height);
  // Shows the controls at the open height, with the button down.
  void Open();

  // The controls take the values of the settings of the run.
  virtual void Fill() = 0;
  // The controls' values go into the settings of the run; withStartupItems
  // (on closing only) also applies what concerns the program's start.
  virtual void Apply(bool withStartupItems) = 0;
  // The section's "Valeurs par défaut" (before wasReset is emitted).
  virtual void Reset() = 0;

 signals:
  // The toggle button, the title bar or the caption was clicked.
  void titleClicked();
  // The user changed a control whose effect the main window previews.
  void previewRequested();
  // "Valeurs par défaut" was clicked and Reset ran.
  void wasReset();

 protected:
  QWidget* body() const { return m_body; }
  OptionsContext& context() const { return m_context; }
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceChildren();

  OptionsContext& m_context;
  int m_tag;
  bool m_open = true;
  QWidget* m_titleBar = nullptr;
  QToolButton* m_toggle = nullptr;
  TClickLabel* m_caption = nullptr;
  TClickLabel* m_resetLink = nullptr;
  QWidget* m_body = nullptr;
};

}  // namespace ombrel::agenda
