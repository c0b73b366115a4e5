#include "editor/start_up.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>

#include "platform/fonts.h"

bool SetUpApplication(QApplication& app) {
  InstallFontSubstitution();
  // Qt has taken the user's locale for the C library too; numbers in task
  // texts are read and written with a decimal point whatever it says.
  std::setlocale(LC_NUMERIC, "C");
  // The interface is Japanese only, so the translation is chosen by name
  // rather than by the system locale. The application owns the translator.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QApplication::installTranslator(translator);
}
