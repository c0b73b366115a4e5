#include <QApplication>
#include <QFont>

#include "editor/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The face the program names is not on Linux; IPAGothic is the closest.
  QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
  MainWindow window;
  window.show();
  return app.exec();
}
