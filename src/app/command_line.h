#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class QCommandLineParser;
class QCoreApplication;
class QTranslator;

// The application id under which desktops know Tavrin: its desktop entry,
// AppStream component and icon all carry this name.
inline const QString kTavrinAppId = QStringLiteral("io.github.tavrin.Tavrin");

// Adds a program's options and arguments to a parser.
using DescribeOptions = void (*)(QCommandLineParser& parser);

// -h/--help and -v/--version, described in Japanese.
void AddHelpAndVersion(QCommandLineParser& parser);

// Qt's own words (the help's headings, the parser's errors) in Japanese,
// whatever the locale. Installed into the running application while the
// returned translator lives; nothing when the translation is missing.
std::unique_ptr<QTranslator> InstallQtJapanese();

// Whether the arguments ask for the help or the version. Read before the
// application object exists, so that these answers need no display.
bool AsksForHelpOrVersion(int argc, char** argv, DescribeOptions describe);

// Prints the help or the version on standard output, with Qt's words in
// Japanese, and returns the exit status (0).
int ShowHelpOrVersion(QCoreApplication& app, DescribeOptions describe);

// The parser's error for arguments that `describe`'s options cannot take,
// in Japanese.
QString ArgumentError(const QStringList& arguments, DescribeOptions describe);

// Writes one line, UTF-8, on standard error.
void PrintError(const QString& line);
