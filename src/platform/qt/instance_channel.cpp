/*
 * Stands in for finding and messaging another copy's window through a per-user QLocalServer.
 * Listen claims the socket name, and OnNewConnection turns each complete 12-byte record from a
 * client into messageReceived. Find and Post are the client side: each opens its own QLocalSocket,
 * blocks for up to a timeout, and closes it again.
 */
#include "platform/qt/instance_channel.h"

#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QtEndian>
#include <array>
#include <cstdlib>

namespace ombrel::platform {
namespace {

// Three 32-bit little-endian numbers, at offsets 0, 4 and 8.
constexpr int kMessageSize = 12;  // message, first parameter, second parameter
constexpr int kConnectTimeoutMs = 500;

}  // namespace

InstanceChannel::InstanceChannel(const QString& className, const QString& folder, QObject* parent)
    : QObject(parent), m_path(SocketPath(className, folder)) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::SocketFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.startsWith('/')) return QString::fromLocal8Bit(runtime);
  return QDir::tempPath();
}

QString InstanceChannel::SocketPath(const QString& className, const QString& folder) {
  const QString base = folder.isEmpty() ? SocketFolder() : folder;
  // The user id in the name keeps users apart, e.g. "/run/user/1000/ombrel-1000-Agenda.window".
  return base + QStringLiteral("/ombrel-%1-%2.window").arg(::getuid()).arg(className);
}

bool InstanceChannel::Listen() {
  // A second call reports the first call's outcome; a failed listen is not retried.
  if (m_server != nullptr) return m_server->isListening();
  // A live copy keeps its name; a socket file without a listener is what a
  // copy that ended abruptly leaves, and is replaced.
  QLocalSocket probe;
  probe.connectToServer(m_path);
  // A copy that answers within the timeout owns the name, and its socket file is left alone.
  if (probe.waitForConnected(kConnectTimeoutMs)) return false;
  QLocalServer::removeServer(m_path);
  m_server = new QLocalServer(this);
  // Lets only this user's processes connect.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(m_path)) return false;
  connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::OnNewConnection);
  return true;
}

bool InstanceChannel::listening() const {
  return m_server != nullptr && m_server->isListening();
}

void InstanceChannel::OnNewConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    // Each accepted socket deletes itself once its client disconnects.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // Only whole records are read. With 20 bytes waiting, one message is emitted and the other 8
      // bytes wait for the next readyRead.
      while (socket->bytesAvailable() >= kMessageSize) {
        std::array<char, kMessageSize> bytes{};
        socket->read(bytes.data(), kMessageSize);
        const auto message = qFromLittleEndian<qint32>(bytes.data());
        const auto first = qFromLittleEndian<qint32>(bytes.data() + 4);
        const auto second = qFromLittleEndian<qint32>(bytes.data() + 8);
        emit messageReceived(message, first, second);
      }
    });
  }
}

bool InstanceChannel::Find(const QString& className, const QString& folder) {
  QLocalSocket socket;
  socket.connectToServer(SocketPath(className, folder));
  const bool found = socket.waitForConnected(kConnectTimeoutMs);
  // Drops the connection at once, so Find sends nothing the listener could read as a message.
  socket.abort();
  return found;
}

bool InstanceChannel::Post(const QString& className, int message, int firstParameter, int secondParameter,
                           const QString& folder, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(SocketPath(className, folder));
  // The timeout applies to each of the two waits separately, so a post may take up to about twice
  // timeoutMs.
  if (!socket.waitForConnected(timeoutMs)) return false;
  std::array<char, kMessageSize> bytes{};
  qToLittleEndian<qint32>(message, bytes.data());
  qToLittleEndian<qint32>(firstParameter, bytes.data() + 4);
  qToLittleEndian<qint32>(secondParameter, bytes.data() + 8);
  // A short write counts as a failed delivery.
  if (socket.write(bytes.data(), kMessageSize) != kMessageSize) return false;
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  socket.disconnectFromServer();
  return true;
}

}  // namespace ombrel::platform
