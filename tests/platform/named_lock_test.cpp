/*
 * Tests NamedLock, a lock found by name in a folder that any number of objects may hold at once;
 * IsHeld tells whether any live object holds the name.
 */
#include "platform/named_lock.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace ombrel::platform {
namespace {

TEST(NamedLockTest, HeldForTheObjectsLifeOnlyAndNeverExclusive) {
  test::TempDir dir;
  const std::string folder = dir.path().string();
  EXPECT_FALSE(NamedLock::IsHeld("CalendrierOmbrel", folder));
  {
    NamedLock first("CalendrierOmbrel", folder);
    NamedLock second("CalendrierOmbrel", folder);  // creating it again never waits
    EXPECT_TRUE(first.held());
    EXPECT_TRUE(second.held());
    EXPECT_TRUE(NamedLock::IsHeld("CalendrierOmbrel", folder));
    // Holding one name says nothing about another.
    EXPECT_FALSE(NamedLock::IsHeld("Autre", folder));
  }
  // Destroying both objects releases the name.
  EXPECT_FALSE(NamedLock::IsHeld("CalendrierOmbrel", folder));
}

TEST(NamedLockTest, DefaultFolderIsTheRuntimeFolder) {
  // Without a folder argument, the lock goes in XDG_RUNTIME_DIR.
  EXPECT_EQ(NamedLock::RuntimeFolder(), std::getenv("XDG_RUNTIME_DIR"));
  NamedLock lock("CalendrierOmbrel");
  EXPECT_TRUE(NamedLock::IsHeld("CalendrierOmbrel", NamedLock::RuntimeFolder()));
}

TEST(NamedLockTest, MissingFolderGivesAnUnheldLockWithoutError) {
  // A folder that does not exist makes held() false instead of throwing.
  NamedLock lock("X", "/nonexistent/folder");
  EXPECT_FALSE(lock.held());
}

}  // namespace
}  // namespace ombrel::platform
