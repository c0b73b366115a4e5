#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "viewer_window.h"

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Kelvo"));
  // Qt's own texts (the open dialog, the buttons) in Japanese, whatever the
  // locale: the interface is Japanese only.
  QTranslator qt_texts;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (qt_texts.load(QStringLiteral("qtbase_ja"), folder)) app.installTranslator(&qt_texts);
  else qWarning("Qt's Japanese translation (qtbase_ja) is missing from %s", qPrintable(folder));
  ViewerWindow window;
  window.show();
  return app.exec();
}
