/*
 * Reads and writes the Xfce desktop's picture settings through xfconf over D-Bus. Wallpaper asks
 * for every property under /backdrop in the xfce4-desktop channel and keeps those whose names end
 * in /last-image. SetWallpaper and RestoreWallpaper read that list first and then write through
 * SetProperty, so they write only properties that already exist. Send lets a missing property
 * through as an answer rather than an error, so callers must check the reply type themselves.
 */
#include "platform/desktop/xfce_desktop.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QVariantMap>

namespace ombrel::platform {
namespace {

constexpr int kCallTimeoutMs = 5000;
const QString kChannel = QStringLiteral("xfce4-desktop");
const QString kPictureSuffix = QStringLiteral("/last-image");

QDBusMessage Call(const QString& method) {
  return QDBusMessage::createMethodCall(QStringLiteral("org.xfce.Xfconf"), QStringLiteral("/org/xfce/Xfconf"),
                                        QStringLiteral("org.xfce.Xfconf"), method);
}

// xfconf's answer when the channel has nothing under the asked property.
const QString kPropertyNotFound = QStringLiteral("org.xfce.Xfconf.Error.PropertyNotFound");

QDBusMessage Send(const QDBusConnection& bus, const QDBusMessage& call) {
  const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
  // PropertyNotFound passes through as a non-reply message; every other error reply, a timeout
  // included, throws.
  if (reply.type() != QDBusMessage::ReplyMessage && reply.errorName() != kPropertyNotFound) {
    throw DesktopError("Le bureau Xfce ne répond pas : " + reply.errorMessage().toStdString());
  }
  return reply;
}

}  // namespace

XfceDesktop::XfceDesktop(QString connectionName) : m_connectionName(std::move(connectionName)) {}

QDBusConnection XfceDesktop::Bus() const {
  return m_connectionName.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(m_connectionName);
}

WallpaperPlaces XfceDesktop::Wallpaper() const {
  QDBusMessage call = Call(QStringLiteral("GetAllProperties"));
  call << kChannel << QStringLiteral("/backdrop");
  const QDBusMessage reply = Send(Bus(), call);
  // A /backdrop tree with no properties (PropertyNotFound) or a reply without arguments yields no
  // places.
  const QVariantMap properties = reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()
                                     ? QVariantMap()
                                     : qdbus_cast<QVariantMap>(reply.arguments().constFirst());
  WallpaperPlaces places;  // QVariantMap keeps its keys sorted
  for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
    if (!it.key().endsWith(kPictureSuffix)) continue;
    // Values may come wrapped in a QDBusVariant; unwrapping it lets toString give the path itself.
    const QVariant value = it.value().canConvert<QDBusVariant>() ? it.value().value<QDBusVariant>().variant() : it.value();
    places.push_back({it.key().toStdString(), value.toString().toStdString()});
  }
  return places;
}

void XfceDesktop::SetWallpaper(const std::string& path) {
  const WallpaperPlaces places = Wallpaper();
  // SetWallpaper never creates a property, so an empty list is an error rather than a silent
  // no-op.
  if (places.empty()) throw DesktopError("Le bureau Xfce n'a encore aucun fond d'écran à remplacer.");
  // Every existing monitor and workspace property gets the same path.
  for (const WallpaperPlace& place : places) SetProperty(place.place, path);
}

void XfceDesktop::RestoreWallpaper(const WallpaperPlaces& places) {
  // Read once so that a saved place that no longer exists is skipped rather than created; a place
  // listed twice in places is written twice.
  const WallpaperPlaces present = Wallpaper();
  for (const WallpaperPlace& place : places) {
    for (const WallpaperPlace& existing : present) {
      if (existing.place == place.place) SetProperty(place.place, place.picture);
    }
  }
}

void XfceDesktop::SetProperty(const std::string& property, const std::string& picture) {
  QDBusMessage call = Call(QStringLiteral("SetProperty"));
  // SetProperty takes the channel, the property and the value; wrapping the value in a
  // QDBusVariant sends it as a D-Bus variant.
  call << kChannel << QString::fromStdString(property)
       << QVariant::fromValue(QDBusVariant(QString::fromStdString(picture)));
  // The reply is dropped; Send throws on errors, but a PropertyNotFound reply passes without
  // notice.
  Send(Bus(), call);
}

}  // namespace ombrel::platform
