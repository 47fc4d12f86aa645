// The main of every GoogleTest binary. Built twice: plain for the engine's
// tests, and with VK_TEST_QAPPLICATION for those that open widgets, which
// get one QApplication on the offscreen platform for the whole run.
#include <gtest/gtest.h>

#ifdef VK_TEST_QAPPLICATION
#include <cstdlib>

#include <QApplication>
#endif

int main(int argc, char** argv) {
#ifdef VK_TEST_QAPPLICATION
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("ＫＲ武装カタログ"));
  // Tests close windows; that must not end the application.
  QApplication::setQuitOnLastWindowClosed(false);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
