#include "platform/qt/qt_sound.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QFile>
#include <cstdint>

#include "support/temp_dir.h"

namespace ombrel::platform {
namespace {

// A mono 8-bit WAV of ten seconds of silence: long enough to be still
// playing at every check, also where a real audio output plays it.
void WriteWav(const std::string& path) {
  const uint32_t samples = 80000;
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

TEST(QtSoundTest, PlayStartsTheFileStopSilencesItAndAnotherFileCutsItOff) {
  test::TempDir dir;
  WriteWav(dir.file("a.wav"));
  QtSound sound;
  const auto loaded = [&sound] { return QTest::qWaitFor([&sound] { return !sound.loading(); }, 5000); };
  sound.Stop();  // nothing playing yet
  EXPECT_FALSE(sound.playing());

  sound.Play(dir.file("a.wav"));
  ASSERT_TRUE(loaded());
  EXPECT_FALSE(sound.failed());
  EXPECT_TRUE(sound.playing());
  sound.Stop();
  EXPECT_FALSE(sound.playing());

  sound.Play(dir.file("a.wav"));
  EXPECT_TRUE(sound.playing());
  sound.Play(dir.file("absent.wav"));  // cuts off the first; plays nothing
  ASSERT_TRUE(loaded());
  EXPECT_TRUE(sound.failed());
  EXPECT_FALSE(sound.playing());
  sound.Stop();
}

}  // namespace
}  // namespace ombrel::platform
