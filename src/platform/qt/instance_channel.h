#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace ombrel::platform {

// Messages between copies of a program, standing for FindWindow (a top-level
// window of a given class exists) and PostMessage (post it a message number
// with two parameters). The window of class C listens on a per-user local
// socket named after C; "find" is a successful connection, "post" sends the
// message as three little-endian 32-bit numbers (message, first and second
// parameter).
class InstanceChannel : public QObject {
  Q_OBJECT

 public:
  // The channel of the window class className; folder holds the socket
  // (SocketFolder() when empty).
  explicit InstanceChannel(const QString& className, const QString& folder = {}, QObject* parent = nullptr);
  ~InstanceChannel() override;

  // Starts answering for the class: from now on Find() sees it. A socket left
  // by a copy that ended without cleaning up is replaced. False when the name
  // is taken by a live copy or the socket cannot be made.
  bool Listen();
  bool listening() const;

  // Whether a window of class className is listening.
  static bool Find(const QString& className, const QString& folder = {});
  // Posts message to the window of class className; false when none listens
  // or the message could not be delivered. Waits at most timeoutMs.
  static bool Post(const QString& className, int message, int firstParameter = 0, int secondParameter = 0,
                   const QString& folder = {}, int timeoutMs = 2000);

  // $XDG_RUNTIME_DIR, else the temporary folder, for this user.
  static QString SocketFolder();
  static QString SocketPath(const QString& className, const QString& folder = {});

 signals:
  void messageReceived(int message, int firstParameter, int secondParameter);

 private:
  void OnNewConnection();

  QString m_path;
  QLocalServer* m_server = nullptr;
};

}  // namespace ombrel::platform
