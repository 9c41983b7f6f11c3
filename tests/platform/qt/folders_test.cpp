/*
 * Checks that the user folders come from HOME and XDG_DATA_HOME, with Documents and Desktop as
 * fixed names under HOME and no trailing slash.
 */
#include "platform/qt/folders.h"

#include <gtest/gtest.h>

namespace ombrel::platform {
namespace {

TEST(FoldersTest, UserFoldersFollowTheXdgEnvironmentWithoutTrailingSeparator) {
  const QString home = qEnvironmentVariable("HOME");
  EXPECT_EQ(Folders::User().Documents(), home + "/Documents");
  EXPECT_EQ(Folders::User().Desktop(), home + "/Desktop");
  EXPECT_EQ(Folders::User().ApplicationData(), qEnvironmentVariable("XDG_DATA_HOME"));
}

}  // namespace
}  // namespace ombrel::platform
