/*
 * Drives the Plasma shell by building small scripts and sending each to the shell's evaluateScript
 * call over D-Bus. Wallpaper runs ReadScript, which prints a JSON array of [id, Image] pairs, and
 * turns each pair into a place, with file URLs turned back into local paths. SetWallpaper writes
 * the Image setting into every desktop, and RestoreWallpaper writes it only into the desktops
 * named by id. Pictures enter the scripts only as JSON literals, and each call gets its bus
 * connection afresh from the stored connection name.
 */
#include "platform/desktop/plasma_desktop.h"

#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace ombrel::platform {
namespace {

// Bound on each evaluateScript call; with QDBus::Block and this timeout, a shell that does not
// answer comes back to Evaluate as an error reply instead of a wait.
constexpr int kCallTimeoutMs = 5000;

// The body of a script line that selects the image wallpaper's settings of
// the desktop d.
const QString kImageGroup = QStringLiteral("d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n");

// A JSON text as a script literal: JSON is JavaScript once the two line
// separators that older script engines refuse inside strings are escaped.
QString ScriptLiteral(const QJsonDocument& document) {
  QString literal = QString::fromUtf8(document.toJson(QJsonDocument::Compact));
  // U+2028 and U+2029 may stand raw inside JSON strings, and Compact output keeps them, but they
  // end a line in older JavaScript; their escapes keep the string's value unchanged.
  literal.replace(QChar(0x2028), QStringLiteral("\\u2028"));
  literal.replace(QChar(0x2029), QStringLiteral("\\u2029"));
  return literal;
}

// The picture as Plasma stores it: local files as file URLs.
QString StoredImage(const std::string& picture) {
  const QString text = QString::fromStdString(picture);
  if (text.isEmpty() || text.contains(QStringLiteral("://"))) return text;
  return QUrl::fromLocalFile(text).toString(QUrl::FullyEncoded);
}

std::string PictureOf(const QString& image) {
  const QUrl url(image);
  // The reverse of StoredImage: a file URL gives its local path back, and anything else, an empty
  // Image included, passes through as stored.
  return url.isLocalFile() ? url.toLocalFile().toStdString() : image.toStdString();
}

QString ForEachDesktop(const QString& body) {
  // Wraps body in a loop over desktops() in which d names the current desktop; body must be whole
  // statements ending in newlines, and it may use continue to skip a desktop.
  return QStringLiteral("var all = desktops();\nfor (var i = 0; i < all.length; ++i) {\nvar d = all[i];\n") + body +
         QStringLiteral("}\n");
}

}  // namespace

PlasmaDesktop::PlasmaDesktop(QString connectionName) : m_connectionName(std::move(connectionName)) {}

QDBusConnection PlasmaDesktop::Bus() const {
  // An empty name means the session bus; otherwise the connection registered under that name is
  // looked up here on every call.
  return m_connectionName.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(m_connectionName);
}

QString PlasmaDesktop::ReadScript() {
  // Collects one [id, Image] pair per desktop and prints them as one JSON line; String() makes
  // both members strings so that toString can read them on this side.
  return QStringLiteral("var images = [];\n") +
         ForEachDesktop(kImageGroup +
                        QStringLiteral("images.push([String(d.id), String(d.readConfig(\"Image\", \"\"))]);\n")) +
         QStringLiteral("print(JSON.stringify(images));\n");
}

QString PlasmaDesktop::SetScript(const std::string& path) {
  // The path goes into a one-element array because a QJsonDocument holds only an array or an
  // object; the script then takes [0] to get the string back.
  const QJsonArray image{StoredImage(path)};
  return QStringLiteral("var image = ") + ScriptLiteral(QJsonDocument(image)) + QStringLiteral("[0];\n") +
         ForEachDesktop(QStringLiteral("d.wallpaperPlugin = \"org.kde.image\";\n") + kImageGroup +
                        QStringLiteral("d.writeConfig(\"Image\", image);\n"));
}

QString PlasmaDesktop::RestoreScript(const WallpaperPlaces& places) {
  QJsonObject images;
  // Keyed by the desktop id as text; a place that appears twice keeps its last picture, because
  // QJsonObject::insert replaces an existing key. Desktops whose id is absent are skipped by the
  // script.
  for (const WallpaperPlace& place : places) images.insert(QString::fromStdString(place.place), StoredImage(place.picture));
  return QStringLiteral("var images = ") + ScriptLiteral(QJsonDocument(images)) + QStringLiteral(";\n") +
         ForEachDesktop(QStringLiteral("if (!images.hasOwnProperty(String(d.id))) continue;\n"
                                       "d.wallpaperPlugin = \"org.kde.image\";\n") +
                        kImageGroup + QStringLiteral("d.writeConfig(\"Image\", images[String(d.id)]);\n"));
}

WallpaperPlaces PlasmaDesktop::Wallpaper() const {
  // Evaluate answers what the script printed; trimming drops the newline that print adds. An empty
  // answer or text that does not parse as an array throws.
  const QJsonDocument answer = QJsonDocument::fromJson(Evaluate(ReadScript()).trimmed().toUtf8());
  if (!answer.isArray()) throw DesktopError("Le bureau KDE Plasma n'a pas donné son fond d'écran.");
  WallpaperPlaces places;
  for (const QJsonValue& entry : answer.array()) {
    // An entry that is not a two-element array gives empty strings for its missing members, since
    // QJsonArray::at and toString answer that way for undefined values.
    const QJsonArray pair = entry.toArray();
    places.push_back({pair.at(0).toString().toStdString(), PictureOf(pair.at(1).toString())});
  }
  return places;
}

void PlasmaDesktop::SetWallpaper(const std::string& path) {
  Evaluate(SetScript(path));
}

void PlasmaDesktop::RestoreWallpaper(const WallpaperPlaces& places) {
  Evaluate(RestoreScript(places));
}

QString PlasmaDesktop::Evaluate(const QString& script) const {
  // evaluateScript on org.kde.PlasmaShell at /PlasmaShell takes the script as its one string
  // argument.
  QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                                                     QStringLiteral("org.kde.PlasmaShell"),
                                                     QStringLiteral("evaluateScript"));
  call << script;
  const QDBusMessage reply = Bus().call(call, QDBus::Block, kCallTimeoutMs);
  // Any error reply, a timeout or a shell absent from the bus included, becomes a DesktopError
  // carrying the bus's message.
  if (reply.type() != QDBusMessage::ReplyMessage) {
    throw DesktopError("Le bureau KDE Plasma ne répond pas : " + reply.errorMessage().toStdString());
  }
  // A reply without arguments reads as empty text, which Wallpaper then rejects as not an array.
  return reply.arguments().isEmpty() ? QString() : reply.arguments().constFirst().toString();
}

}  // namespace ombrel::platform
