// Test main for tests that need a QGuiApplication: text rendering and key events.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "platform/fonts.h"

int main(int argc, char** argv) {
  // Headless unless told otherwise: no display, and SDL's silent audio driver.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  QGuiApplication app(argc, argv);
  InstallFontSubstitution();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
