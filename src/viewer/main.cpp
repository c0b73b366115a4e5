// kelvo [FILE]
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

#include "viewer_window.h"

namespace {

constexpr int kUnusable = 2;

void DescribeKelvo(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral("Kelvo: ファイルの中身をバイトごとに表示します。"));
  parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("この説明を表示します。")});
  parser.addOption({{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("バージョンを表示します。")});
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("起動時に開くファイル。"),
                               QStringLiteral("[FILE]"));
}

// Qt's own words of the help and the parser's errors in Japanese.
void InstallQtJapanese(QTranslator& words) {
  if (words.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&words);
}

void Print(FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

// Whether the arguments ask for the help or the version: these are answered
// before any window exists, so they need no display.
bool AsksForHelpOrVersion(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  DescribeKelvo(parser);
  (void)parser.parse(arguments);
  return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationVersion(QStringLiteral(KELVO_VERSION));
  if (AsksForHelpOrVersion(argc, argv)) {
    QCoreApplication app(argc, argv);
    QTranslator words;
    InstallQtJapanese(words);
    QCommandLineParser parser;
    DescribeKelvo(parser);
    (void)parser.parse(app.arguments());
    Print(stdout, parser.isSet(QStringLiteral("help"))
                      ? parser.helpText()
                      : app.applicationName() + u' ' + app.applicationVersion() + u'\n');
    return 0;
  }
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Kelvo"));
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tavrin.Kelvo"));
  // The installed icon; none in the build tree.
  app.setWindowIcon(QIcon::fromTheme(QStringLiteral("io.github.tavrin.Kelvo")));

  QCommandLineParser parser;
  DescribeKelvo(parser);
  if (!parser.parse(app.arguments()) || parser.positionalArguments().size() > 1) {
    QTranslator words;
    InstallQtJapanese(words);
    QCommandLineParser translated;
    DescribeKelvo(translated);
    const QString error =
        translated.parse(app.arguments()) ? QStringLiteral("開けるファイルは一つだけです。") : translated.errorText();
    Print(stderr, QStringLiteral("kelvo: ") + error + u'\n');
    return kUnusable;
  }

  // Qt's own texts (the open dialog, the buttons) in Japanese, whatever the
  // locale: the interface is Japanese only.
  QTranslator qt_texts;
  InstallQtJapanese(qt_texts);
  ViewerWindow window;
  window.show();
  const QString file = parser.positionalArguments().value(0);
  if (!file.isEmpty()) QTimer::singleShot(0, &window, [&window, file] { window.OpenPath(file); });
  return app.exec();
}
