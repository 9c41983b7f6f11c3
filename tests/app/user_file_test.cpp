/*
 * Checks WriteUserFile, which writes either a byte array or the output of a writer callback to a
 * path and raises AgendaError on failure. A failing writer must leave the earlier content and no
 * extra files, and a missing parent folder is reported as a creation error rather than a write
 * error.
 */
#include "app/user_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QIODevice>

#include "app/agenda_error.h"
#include "support/qt_files.h"
#include "support/temp_dir.h"

namespace ombrel::app {
namespace {

using ombrel::test::Slurp;

TEST(WriteUserFileTest, ReplacesTheFileOnlyOnceTheNewOneIsWhole) {
  ombrel::test::TempDir folder;
  const QString path = QString::fromStdString(folder.file("export.txt"));
  WriteUserFile(path, QByteArray("first"));
  EXPECT_EQ(Slurp(path), "first");
  try {
    // The writer writes part of the data and then returns false, which WriteUserFile treats as a
    // failed write.
    WriteUserFile(path, [](QIODevice& device) {
      device.write("half of the se");
      return false;
    });
    FAIL() << "a failed write must raise";
  } catch (const AgendaError& error) {
    EXPECT_EQ(error.message(), "Erreur à l'écriture de " + path);
  }
  // The earlier content is still in place after the failure.
  EXPECT_EQ(Slurp(path), "first");
  // Hidden files are listed too, so no temporary or partial file may remain beside the target.
  EXPECT_EQ(QDir(QString::fromStdString(folder.path().string())).entryList(QDir::Files | QDir::Hidden),
            QStringList{"export.txt"});
}

TEST(WriteUserFileTest, AFolderThatDoesNotExistIsACreationError) {
  ombrel::test::TempDir folder;
  const QString path = QString::fromStdString(folder.file("absent/export.txt"));
  try {
    WriteUserFile(path, QByteArray("x"));
    FAIL() << "must raise";
  } catch (const AgendaError& error) {
    // A missing parent folder gives the creation message, not the write message shown in the
    // previous test.
    EXPECT_EQ(error.message(), "Erreur à la création de " + path);
  }
}

}  // namespace
}  // namespace ombrel::app
