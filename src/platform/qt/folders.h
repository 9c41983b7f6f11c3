#pragma once

#include <QString>

namespace ombrel::platform {

// The current user's special folders, without a trailing separator.
class Folders {
 public:
  virtual ~Folders() = default;

  virtual QString Documents() const = 0;
  // Per-user application data ($XDG_DATA_HOME).
  virtual QString ApplicationData() const = 0;
  virtual QString Desktop() const = 0;

  // The folders of the running session (XDG user folders).
  static const Folders& User();
};

// Test double: fixed folders below root ("Documents", "AppData", "Desktop").
class FixedFolders : public Folders {
 public:
  explicit FixedFolders(QString root) : m_root(std::move(root)) {}

  QString Documents() const override { return m_root + QStringLiteral("/Documents"); }
  QString ApplicationData() const override { return m_root + QStringLiteral("/AppData"); }
  QString Desktop() const override { return m_root + QStringLiteral("/Desktop"); }

 private:
  QString m_root;
};

}  // namespace ombrel::platform
