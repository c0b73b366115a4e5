#include <QApplication>
#include <QLibraryInfo>

#include "editor/main_window.h"
#include "editor/start_up.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!SetUpApplication(app))
    qWarning("Qt's Japanese translation (qtbase_ja) is missing from %s",
             qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  MainWindow window;
  window.show();
  window.ShowSplash();
  return app.exec();
}
