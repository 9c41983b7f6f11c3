/*
 * Tests CopyAgendaFile on sizes near 8192 bytes. It also checks the read count of
 * platform::CopyInBlocks with kAgendaCopyBlockSize. Finally it checks the AgendaError raised when
 * the source cannot be opened or the destination created.
 */
#include "app/copy_agenda_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>

#include "app/agenda_error.h"
#include "platform/block_copy.h"
#include "support/temp_dir.h"

namespace ombrel::app {
namespace {

QByteArray Pattern(qsizetype size) {
  QByteArray bytes(size, '\0');
  // Byte i is 7i plus i / 251, cut to the low eight bits, so a copy that misplaced or repeated a
  // block would not match.
  for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  // An unopenable file reads as the text <missing>, which no pattern equals.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(CopyAgendaFileTest, CopiesEverySizeAroundTheBlockSize) {
  test::TempDir dir;
  const QString source = QString::fromStdString(dir.file("source.edb"));
  const QString destination = QString::fromStdString(dir.file("copie.edb"));
  WriteFile(destination, Pattern(50000));  // an existing destination is truncated
  // Sizes: empty, one byte, one below, at and one above the block size, and three blocks plus five
  // bytes.
  for (qsizetype size : {0, 1, 8191, 8192, 8193, 3 * 8192 + 5}) {
    WriteFile(source, Pattern(size));
    CopyAgendaFile(source, destination);
    EXPECT_EQ(ReadFile(destination), Pattern(size)) << size;
  }
}

TEST(CopyAgendaFileTest, ReadsBlocksOf8192BytesUntilAShortOne) {
  test::TempDir dir;
  struct Case {
    qsizetype size;
    int blocks;
  };
  // The read count includes the final short or empty read: 8192 bytes take a full block then an
  // empty one, and 8193 a full block then a one-byte one.
  for (const Case& c : {Case{0, 1}, Case{8192, 2}, Case{8193, 2}, Case{16384, 3}}) {
    WriteFile(QString::fromStdString(dir.file("s")), Pattern(c.size));
    auto result = platform::CopyInBlocks(dir.file("s"), dir.file("d"), kAgendaCopyBlockSize);
    EXPECT_EQ(result.status, platform::BlockCopyResult::Status::kOk);
    EXPECT_EQ(result.blocksRead, c.blocks) << c.size;
    EXPECT_EQ(result.bytes, static_cast<uint64_t>(c.size));
  }
}

TEST(CopyAgendaFileTest, MissingSourceRaisesTheOpeningErrorAndCreatesNothing) {
  test::TempDir dir;
  const QString source = QString::fromStdString(dir.file("absent.edb"));
  const QString destination = QString::fromStdString(dir.file("copie.edb"));
  try {
    CopyAgendaFile(source, destination);
    FAIL() << "no error";
  } catch (const AgendaError& e) {
    EXPECT_EQ(e.message(), "Erreur à l'ouverture de " + source);
  }
  // The failed open leaves no destination file behind.
  EXPECT_FALSE(QFile::exists(destination));
}

TEST(CopyAgendaFileTest, DestinationThatCannotBeCreatedRaisesTheCreationError) {
  test::TempDir dir;
  const QString source = QString::fromStdString(dir.file("source.edb"));
  WriteFile(source, "x");
  // The folder named absent is never made, so the destination cannot be created.
  const QString destination = QString::fromStdString(dir.file("absent/copie.edb"));
  try {
    CopyAgendaFile(source, destination);
    FAIL() << "no error";
  } catch (const AgendaError& e) {
    EXPECT_EQ(e.message(), "Erreur à la création de " + destination);
  }
}

}  // namespace
}  // namespace ombrel::app
