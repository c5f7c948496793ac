// The window tests need one application object for the whole test program.
#include <gtest/gtest.h>

#include <QApplication>

#include "console/station_app.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  station::PrepareApplication();
  return RUN_ALL_TESTS();
}
