#include "platform/qt/qt_sound.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QFile>
#include <cstdint>

#include "support/temp_dir.h"

namespace ombrel::platform {
namespace {

// A short mono 8-bit WAV of silence.
void WriteWav(const std::string& path) {
  const uint32_t samples = 800;
  QByteArray bytes("RIFF");
  auto put32 = [&bytes](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.append(char((v >> (8 * i)) & 0xFF));
  };
  auto put16 = [&bytes](uint16_t v) { bytes.append(char(v & 0xFF)).append(char(v >> 8)); };
  put32(36 + samples);
  bytes.append("WAVEfmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(8000);
  put32(8000);
  put16(1);
  put16(8);
  bytes.append("data");
  put32(samples);
  bytes.append(QByteArray(samples, char(0x80)));
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(QtSoundTest, PlaysStopsAndCutsOffWithoutThrowingEvenWithoutAFileOrAnOutput) {
  test::TempDir dir;
  WriteWav(dir.file("a.wav"));
  QtSound sound;
  const auto loaded = [&sound] { return QTest::qWaitFor([&sound] { return !sound.loading(); }, 5000); };
  sound.Stop();  // nothing playing yet
  EXPECT_NO_THROW(sound.Play(dir.file("a.wav")));
  EXPECT_NO_THROW(sound.Play(dir.file("absent.wav")));  // cuts off the first
  EXPECT_TRUE(loaded());
  EXPECT_NO_THROW(sound.Stop());
  EXPECT_NO_THROW(sound.Play(dir.file("a.wav")));
  EXPECT_TRUE(loaded());
}

}  // namespace
}  // namespace ombrel::platform
