// tavrin-play [--headless [--virtual-time] [--max-tasks N] [--screen FILE.png]] GAME.tvrgame
//
// Plays a one-file game: its files are unpacked into a folder of its own
// under the user's data folder, which is its Tavrin folder, and its start
// program runs in the run window alone (Escape ends the game). With
// --headless it runs without a window and prints what tavrin-run prints
// for the same program.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QTranslator>
#include <clocale>
#include <optional>

#include "app/command_line.h"
#include "app/game_file.h"
#include "app/game_folder.h"
#include "app/headless_run.h"
#include "interpreter/variables.h"
#include "model/program.h"
#include "model/program_file.h"
#include "platform/fonts.h"
#include "platform/key_state.h"
#include "platform/program_files.h"
#include "stage/box_prompter.h"
#include "stage/run_window.h"

namespace {

// Exit code for bad arguments or an unusable game file, apart from 1 for a run that fails.
constexpr int kUnusable = 2;

// The help and version shortcut and the real parse share this description, so the options they
// know are the same.
void DescribeTavrinPlay(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral("ゲームファイル（.tvrgame）を実行画面だけで遊びます。"));
  AddHelpAndVersion(parser);
  parser.addOptions({
      {QStringLiteral("headless"), QStringLiteral("窓なしで実行し、tavrin-run と同じ内容を表示します。")},
      {QStringLiteral("virtual-time"), QStringLiteral("待ち時間を仮想の時計で進めます（--headless と）。")},
      {QStringLiteral("max-tasks"), QStringLiteral("N 個のタスクで実行を止めます（--headless と）。"),
       QStringLiteral("N")},
      {QStringLiteral("screen"), QStringLiteral("実行後の描画面を PNG で保存します（--headless と）。"),
       QStringLiteral("FILE.png")},
  });
  parser.addPositionalArgument(QStringLiteral("GAME.tvrgame"), QStringLiteral("遊ぶゲームファイル。"));
}

// Prints one line, prefixed with the program name, to error output and gives code 2.
int Unusable(const QString& message) {
  PrintError(QStringLiteral("tavrin-play: ") + OneLine(message));
  return kUnusable;
}

// Escape ends the game: the run window closes, which ends the run.
class EscapeEnds : public QObject {
 protected:
  // Only an Escape press acts, closing any visible top-level window named DialogRUN; the base
  // filter returns false, so the press still goes on to its target.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->objectName() == QLatin1String("DialogRUN") && window->isVisible()) window->close();
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(QStringLiteral("tavrin-play"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIN_VERSION));
  // Help and version need only a QCoreApplication, so they work without any display.
  if (AsksForHelpOrVersion(argc, argv, DescribeTavrinPlay)) {
    QCoreApplication app(argc, argv);
    return ShowHelpOrVersion(app, DescribeTavrinPlay);
  }
  // Headless needs no display.
  bool headless = false;
  // GoOffscreen has to run before QApplication is built, and the parser below reads the built
  // app's arguments, so --headless is found in the raw argv.
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]) == "--headless") headless = true;
  // The temporary folder GoOffscreen returns stays alive until main returns.
  std::optional<QTemporaryDir> runtime;
  if (headless) runtime = GoOffscreen();
  QApplication app(argc, argv);
  InstallFontSubstitution();
  std::setlocale(LC_NUMERIC, "C");  // task texts' numbers have a decimal point, whatever the locale
  // Held in a variable so that what it installs lasts as long as the app.
  const auto japanese = InstallQtJapanese();
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tavrin.TavrinPlay"));

  QCommandLineParser parser;
  DescribeTavrinPlay(parser);
  // Unknown options or missing values end with code 2.
  if (!parser.parse(app.arguments())) return Unusable(ArgumentError(app.arguments(), DescribeTavrinPlay));
  const QStringList games = parser.positionalArguments();
  // No game and two or more games are both refused with code 2.
  if (games.size() != 1)
    return Unusable(games.isEmpty() ? QStringLiteral("ゲームファイルを指定してください。")
                                    : QStringLiteral("開けるゲームファイルは一つだけです。"));
  HeadlessOptions options;
  options.virtual_time = parser.isSet(QStringLiteral("virtual-time"));
  options.screen_png = parser.value(QStringLiteral("screen"));
  if (parser.isSet(QStringLiteral("max-tasks"))) {
    bool ok = false;
    // "--max-tasks 0" gives zero and "--max-tasks ten" fails to convert; either is refused.
    options.max_tasks = parser.value(QStringLiteral("max-tasks")).toULongLong(&ok);
    if (!ok || options.max_tasks == 0)
      return Unusable(QStringLiteral("--max-tasks には 1 以上の整数を指定してください: ") +
                      parser.value(QStringLiteral("max-tasks")));
  }
  // A nonzero max_tasks counts as given; any of the three options without --headless is refused.
  if (!headless && (options.virtual_time || options.max_tasks || !options.screen_png.isEmpty()))
    return Unusable(QStringLiteral("--virtual-time、--max-tasks、--screen は --headless と一緒に使います。"));

  BoxPrompter boxes;
  // In headless mode a failure goes to error output, otherwise to a message box; both give code 2.
  const auto fail = [&](const QString& message) {
    if (headless) return Unusable(message);
    boxes.Message(QStringLiteral("tavrin-play"), message);
    return kUnusable;
  };
  const Result<Game> game = ReadGameFile(games.front());
  if (!game.ok()) return fail(game.message());
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // An empty data location leaves nowhere to unpack the game.
  if (data.isEmpty()) return fail(QStringLiteral("ゲームを置くフォルダが見つかりません。"));
  // Each game gets its own folder under the data folder, named from its manifest.
  const QString folder = QDir(data).filePath(GameFolderName(game->manifest));
  if (const Status unpacked = UnpackGame(*game, folder); !unpacked.ok()) return fail(unpacked.message());

  Program program;
  // The start program's path in the manifest is taken relative to the unpacked folder.
  const QString start = QDir(folder).filePath(game->manifest.start);
  if (const Status read = ReadProgramFile(program.tasks, start); !read.ok()) return fail(read.message());
  program.SetPath(start);

  if (headless) {
    // A headless run that cannot complete is reported like a bad argument, with code 2.
    if (const Status r = RunHeadless(program, folder, options); !r.ok()) return Unusable(r.message());
    return 0;
  }
  VariableTable variables;
  DataStore data_store;
  PadRecords pads;
  KeyboardState keys;
  keys.Install();
  EscapeEnds escape;
  // The filter is installed on the whole application, and it lives until main returns, so it
  // covers the whole run.
  app.installEventFilter(&escape);
  RunHooks hooks;
  hooks.title = game->manifest.title;  // the friend sees the game's name, not 実行画面
  // With no parent the run window stands alone, and no editor input is gated.
  const RunOutcome outcome =
      OpenRunWindow(program, variables, data_store, pads, keys, /*auto_refresh=*/true, folder, nullptr, hooks);
  // Three exit codes in all: 0 for a finished run, 1 when a task failed, 2 for unusable input.
  return outcome.failed_slot >= 0 ? 1 : 0;
}
