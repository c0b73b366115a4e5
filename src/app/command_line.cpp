/*
 * Reads the command line in two stages. AsksForHelpOrVersion parses the raw argv before any
 * application object exists, so that help or version requests can be answered without a display.
 * ShowHelpOrVersion later parses the application's own arguments again and prints one answer. Each
 * function builds its own QCommandLineParser from the same DescribeOptions callback, so every
 * parse sees the same options. Japanese translations of Qt's text are installed only while the
 * help text or the error text is being produced.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

namespace {

const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");

// Writes raw UTF-8 bytes, so the Japanese text reaches the stream unchanged.
void Print(FILE* to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

}  // namespace

void AddHelpAndVersion(QCommandLineParser& parser) {
  parser.addOption({{QStringLiteral("h"), kHelp}, QStringLiteral("この説明を表示します。")});
  parser.addOption({{QStringLiteral("v"), kVersion}, QStringLiteral("バージョンを表示します。")});
}

std::unique_ptr<QTranslator> InstallQtJapanese() {
  auto words = std::make_unique<QTranslator>();
  if (!words->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(words.get()))
    return nullptr;
  return words;
}

bool AsksForHelpOrVersion(int argc, char** argv, DescribeOptions describe) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  describe(parser);
  // Unusable arguments are left to the program's own parse, which sees them
  // without the options that Qt takes for itself.
  (void)parser.parse(arguments);
  return parser.isSet(kHelp) || parser.isSet(kVersion);
}

int ShowHelpOrVersion(QCoreApplication& app, DescribeOptions describe) {
  QCommandLineParser parser;
  describe(parser);
  (void)parser.parse(app.arguments());
  // When both options are given, only the help is printed.
  if (parser.isSet(kHelp)) {
    // Held until the end of this branch, so that helpText is produced while Qt's headings are in
    // Japanese.
    const std::unique_ptr<QTranslator> words = InstallQtJapanese();
    Print(stdout, parser.helpText());
  } else {
    Print(stdout, app.applicationName() + u' ' + app.applicationVersion() + u'\n');
  }
  return 0;
}

QString ArgumentError(const QStringList& arguments, DescribeOptions describe) {
  // Installed before the parse and kept until errorText returns, so the error comes out in
  // Japanese.
  const std::unique_ptr<QTranslator> words = InstallQtJapanese();
  QCommandLineParser parser;
  describe(parser);
  (void)parser.parse(arguments);
  return parser.errorText();
}

void PrintError(const QString& line) { Print(stderr, line + u'\n'); }
