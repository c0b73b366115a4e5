#include <QApplication>

#include "platform/fonts.h"
#include "editor/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InstallFontSubstitution();
  MainWindow window;
  window.show();
  window.ShowSplash();
  return app.exec();
}
