/*
 * Starts a dbus-daemon from a configuration written into a temporary folder, reads the bus address
 * it prints, and hands out connections to that bus. Objects served on it live in a dedicated
 * thread. The destructor undoes this in turn: it closes the connections, deletes the served
 * objects in their thread, stops the thread and ends the daemon.
 */
#include "private_bus.h"

#include <QFile>
#include <stdexcept>

namespace ombrel::test {
namespace {

constexpr int kStartTimeoutMs = 10000;

// %1 becomes the temporary folder, so the daemon's socket is made there. The default policy lets
// any client send anywhere, eavesdrop and own any name, which the fakes need in order to claim
// well-known names.
const char* const kConfiguration = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}  // namespace

PrivateBus::PrivateBus() {
  const QString folder = QString::fromStdString(m_dir.path().string());
  QFile configuration(folder + "/bus.conf");
  if (!configuration.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the bus configuration");
  configuration.write(QString::fromLatin1(kConfiguration).arg(folder).toUtf8());
  configuration.close();
  // --print-address=1 makes the daemon write its address to standard output, which is read below;
  // --nofork keeps it as this QProcess's own child, so terminate reaches it.
  m_daemon.start("dbus-daemon", {"--config-file=" + configuration.fileName(), "--nofork", "--print-address=1"});
  if (!m_daemon.waitForStarted(kStartTimeoutMs)) throw std::runtime_error("dbus-daemon does not start");
  // Waits until a whole line has arrived, since the address can come in pieces; each wait has its
  // own ten-second limit.
  while (!m_daemon.canReadLine()) {
    if (!m_daemon.waitForReadyRead(kStartTimeoutMs)) throw std::runtime_error("dbus-daemon gives no address");
  }
  m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
  m_serviceThread.start();
}

PrivateBus::~PrivateBus() {
  for (const QString& name : m_connections) QDBusConnection::disconnectFromBus(name);
  // The call is queued to each object's own thread, the service thread, rather than deleting the
  // object from this one.
  for (QObject* object : m_served) QMetaObject::invokeMethod(object, &QObject::deleteLater);
  m_serviceThread.quit();
  m_serviceThread.wait();
  m_daemon.terminate();
  m_daemon.waitForFinished();
}

QDBusConnection PrivateBus::Connect(const QString& connectionName) {
  m_connections.append(connectionName);
  return QDBusConnection::connectToBus(m_address, connectionName);
}

void PrivateBus::Serve(const QString& serviceName, const QString& path, QObject* object) {
  // Each served name gets its own connection, named after the service, so the destructor closes it
  // with the test's connections.
  QDBusConnection connection = Connect("service " + serviceName);
  object->moveToThread(&m_serviceThread);
  // The object is recorded before registration can fail, so the destructor still deletes it if the
  // throw below happens.
  m_served.append(object);
  if (!connection.registerObject(path, object, QDBusConnection::ExportAllSlots) ||
      !connection.registerService(serviceName)) {
    throw std::runtime_error("cannot serve " + serviceName.toStdString());
  }
}

}  // namespace ombrel::test
