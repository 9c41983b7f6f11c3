#include "app/stand_in_fonts.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>

namespace ombrel::app {
namespace {

// The application object of these tests registered the fonts already.
TEST(StandInFontsTest, WindowsFontNamesResolveToTheirStandIns) {
  QFont tahoma(kTahoma, 10);
  EXPECT_EQ(QFontInfo(tahoma).family(), "Tahoma");
  tahoma.setBold(true);
  EXPECT_TRUE(QFontInfo(tahoma).bold());
  const QString courier = QFontInfo(QFont(kCourierNew, 10)).family();
  EXPECT_TRUE(courier == "Liberation Mono" || courier == "Courier New") << courier.toStdString();
}

}  // namespace
}  // namespace ombrel::app
