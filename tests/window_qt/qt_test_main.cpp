// The window tests need one application object for the whole test program.
#include <gtest/gtest.h>

#include <QApplication>

#include "window_qt/window_application.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests happens without the tests' environment: never ask for a display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  station::PrepareApplication();
  return RUN_ALL_TESTS();
}
