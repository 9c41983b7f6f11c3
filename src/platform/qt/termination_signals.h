#pragma once

#include <QObject>

class QSocketNotifier;

namespace ombrel::platform {

// The end of the user's session as the process sees it on Linux: SIGTERM
// (sent by the session manager or the system at logout) and SIGHUP (the
// session's terminal or connection went away). The signals are turned into
// a Qt signal in the event loop (self-pipe), so handlers run as ordinary code.
// One object per process.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

 signals:
  void sessionEnding();

 private:
  void OnReadable();

  QSocketNotifier* m_notifier = nullptr;
};

}  // namespace ombrel::platform
