#include <QApplication>

#include "viewer_window.h"

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Kelvo"));
  ViewerWindow window;
  window.show();
  return app.exec();
}
