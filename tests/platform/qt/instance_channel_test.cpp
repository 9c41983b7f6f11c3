/*
 * Tests InstanceChannel, a named local socket through which one running copy is found and sent
 * messages. Listen claims the name; Find and Post look for a listener and write to it; each
 * message received raises messageReceived with a code and two integers. SocketPath gives the
 * socket's file, either in a default folder or in one passed in.
 */
#include "platform/qt/instance_channel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include "support/temp_dir.h"

namespace ombrel::platform {
namespace {

TEST(InstanceChannelTest, FindSeesOnlyAListeningWindowClass) {
  // With no listener, Find fails and Post reports that nothing was delivered.
  EXPECT_FALSE(InstanceChannel::Find("TFCalend"));
  EXPECT_FALSE(InstanceChannel::Post("TFCalend", 1043));
  {
    InstanceChannel channel("TFCalend");
    ASSERT_TRUE(channel.Listen());
    EXPECT_TRUE(InstanceChannel::Find("TFCalend"));
    EXPECT_FALSE(InstanceChannel::Find("TFAutre"));
    InstanceChannel rival("TFCalend");
    EXPECT_FALSE(rival.Listen()) << "a live window keeps its name";
  }
  // Once channel is destroyed, the name is free again.
  EXPECT_FALSE(InstanceChannel::Find("TFCalend"));
}

TEST(InstanceChannelTest, PostedMessagesArriveWithTheirParameters) {
  InstanceChannel channel("TFCalend");
  ASSERT_TRUE(channel.Listen());
  QSignalSpy spy(&channel, &InstanceChannel::messageReceived);
  ASSERT_TRUE(InstanceChannel::Post("TFCalend", 1043));
  // Omitted parameters arrive as zeros, and negative values come through intact.
  ASSERT_TRUE(InstanceChannel::Post("TFCalend", 1045, 42, -5));
  while (spy.count() < 2) ASSERT_TRUE(spy.wait(2000));
  EXPECT_EQ(spy.at(0), (QList<QVariant>{1043, 0, 0}));
  EXPECT_EQ(spy.at(1), (QList<QVariant>{1045, 42, -5}));
}

TEST(InstanceChannelTest, IncompleteMessageFromAnotherProcessIsIgnored) {
  InstanceChannel channel("TFCalend");
  ASSERT_TRUE(channel.Listen());
  QSignalSpy spy(&channel, &InstanceChannel::messageReceived);
  {
    QLocalSocket stray;
    stray.connectToServer(InstanceChannel::SocketPath("TFCalend"));
    ASSERT_TRUE(stray.waitForConnected(2000));
    // Raw bytes are written, then the connection closes before a full message; they must raise no
    // signal and must not disturb later messages.
    stray.write("\x13\x04\x00\x00\x01", 5);
    ASSERT_TRUE(stray.waitForBytesWritten(2000));
    stray.disconnectFromServer();
  }
  ASSERT_TRUE(InstanceChannel::Post("TFCalend", 1043));
  ASSERT_TRUE(spy.wait(2000));
  // A short wait lets any late signal from the stray bytes arrive before the count is checked.
  QTest::qWait(50);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0), (QList<QVariant>{1043, 0, 0}));
}

TEST(InstanceChannelTest, LeftoverSocketFileOfAnEndedCopyIsReplaced) {
  test::TempDir dir;
  const QString folder = QString::fromStdString(dir.path().string());
  // An ordinary file at the socket path plays the leftover of a copy that has ended; Listen must
  // replace it, and Find must then see the new listener.
  QFile leftover(InstanceChannel::SocketPath("TFCalend", folder));
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  leftover.close();
  InstanceChannel channel("TFCalend", folder);
  EXPECT_TRUE(channel.Listen());
  EXPECT_TRUE(InstanceChannel::Find("TFCalend", folder));
}

}  // namespace
}  // namespace ombrel::platform
