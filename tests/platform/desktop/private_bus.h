#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QThread>

#include "support/temp_dir.h"

namespace ombrel::test {

// A D-Bus message bus of the test's own (dbus-daemon with a configuration
// that activates no service), and the connections the test makes to it.
// Services the test fakes run in a thread of their own, so that a caller
// blocked on a reply in the test's thread gets its answer.
class PrivateBus {
 public:
  PrivateBus();
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const QString& address() const { return m_address; }
  // A new connection to the bus under connectionName.
  QDBusConnection Connect(const QString& connectionName);
  // Serves object at path under serviceName, from the service thread.
  // REQUIRES: object has no parent; the bus takes it.
  void Serve(const QString& serviceName, const QString& path, QObject* object);

 private:
  TempDir m_dir;
  QProcess m_daemon;
  QString m_address;
  QThread m_serviceThread;
  QList<QObject*> m_served;
  QStringList m_connections;
};

}  // namespace ombrel::test
