/*
 * Raising SIGTERM and then SIGHUP must each make sessionEnding fire, for two emissions in all.
 */
#include "platform/qt/termination_signals.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <csignal>

namespace ombrel::platform {
namespace {

TEST(TerminationSignalsTest, SigtermAndSighupBecomeSessionEnding) {
  TerminationSignals watcher;
  QSignalSpy spy(&watcher, &TerminationSignals::sessionEnding);
  ::raise(SIGTERM);
  ASSERT_TRUE(spy.wait(2000));
  ::raise(SIGHUP);
  // The second emission may already have arrived during the first wait.
  ASSERT_TRUE(spy.count() == 2 || spy.wait(2000));
  EXPECT_EQ(spy.count(), 2);
}

}  // namespace
}  // namespace ombrel::platform
