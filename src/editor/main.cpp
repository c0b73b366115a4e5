// tavrin [--folder DIR] [FILE.tvr]
// tavrin [--folder DIR] --paint FILE.bmp
// tavrin [--folder DIR] --sound FILE.wav
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>

#include "app/command_line.h"
#include "app/tavrin_folder.h"
#include "editor/help_window.h"
#include "editor/main_window.h"
#include "editor/recovery_copy.h"
#include "editor/start_up.h"
#include "makers/painter_ui.h"
#include "makers/painter_window.h"
#include "makers/sound_maker_window.h"
#include "stage/box_prompter.h"

namespace {

// The exit status for a command line that cannot be used: bad or conflicting options, more than
// one file, a --folder that fails, or a picture the painter cannot start on.
constexpr int kUnusable = 2;

// Used twice: before any application object exists, to answer --help and --version, and again to
// parse the real run; both therefore see the same options.
void DescribeTavrin(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral("Tavrin: 命令の箱をつないで小さなゲームを作ります。"));
  AddHelpAndVersion(parser);
  parser.addOption(
      {QStringLiteral("folder"), QStringLiteral("Tavrinフォルダを DIR にします。"), QStringLiteral("DIR")});
  parser.addOption({QStringLiteral("paint"),
                    QStringLiteral("ビットマップエディタだけを開き、FILE.bmp を編集します（なければ新しく作ります）。"),
                    QStringLiteral("FILE.bmp")});
  parser.addOption({QStringLiteral("sound"),
                    QStringLiteral("効果音メーカーだけを開き、FILE.wav を編集します（なければ新しく作ります。"
                                   "名前だけならTavrinフォルダのファイル）。"),
                    QStringLiteral("FILE.wav")});
  parser.addPositionalArgument(QStringLiteral("FILE.tvr"), QStringLiteral("起動時に開くプログラムファイル。"),
                               QStringLiteral("[FILE.tvr]"));
}

// The sound-effect maker alone: a bare name is saved in Tavrin's folder, a
// name with a path in the folder it names; an existing file is opened.
int RunSoundMaker(const QString& target, const TavrinFolder& folder) {
  // Only a forward slash makes a path. "beep.wav" is bare and goes to Tavrin's folder;
  // "sfx/beep.wav" goes to the absolute folder of sfx.
  const bool bare = !target.contains(u'/');
  const QFileInfo file(target);
  BoxPrompter prompter;
  makers::SoundMakerWindow maker(bare ? folder.path : file.absolutePath(), prompter);
  QObject::connect(&maker, &makers::SoundMakerWindow::HelpRequested, &maker,
                   [&maker, &folder] { ShowToolHelp(&maker, folder.path, QStringLiteral("sound_maker")); });
  // The maker is the only window, so closing it ends the event loop and the program.
  QObject::connect(&maker, &QDialog::finished, &QCoreApplication::quit);
  maker.show();
  maker.StartOn(file.fileName());  // a file that cannot be read is told over the window
  // Only a bare name depends on Tavrin's folder. The zero-delay timer lets the folder's error box
  // come once the loop runs, over the window already shown.
  if (bare && !folder.ok())
    QTimer::singleShot(0, &maker, [&prompter, &folder] { prompter.Message(kAppTitle, folder.error); });
  return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIN_VERSION));
  // Help and version need no window, so a plain QCoreApplication answers them and the program
  // returns before any GUI application is made.
  if (AsksForHelpOrVersion(argc, argv, DescribeTavrin)) {
    QCoreApplication app(argc, argv);
    return ShowHelpOrVersion(app, DescribeTavrin);
  }
  QApplication app(argc, argv);
  // A missing translation is only warned about; the program still runs.
  if (!SetUpApplication(app))
    qWarning("Qt's Japanese translation (qtbase_ja) is missing from %s",
             qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  QGuiApplication::setDesktopFileName(kTavrinAppId);

  QCommandLineParser parser;
  DescribeTavrin(parser);
  // Two or more file arguments get their own message; any other parse failure is described by
  // ArgumentError.
  if (!parser.parse(app.arguments()) || parser.positionalArguments().size() > 1) {
    const QString error = parser.positionalArguments().size() > 1 ? QStringLiteral("開けるファイルは一つだけです。")
                                                                  : ArgumentError(app.arguments(), DescribeTavrin);
    PrintError(QStringLiteral("tavrin: ") + error);
    return kUnusable;
  }
  const QString chosen_folder = parser.value(QStringLiteral("folder"));
  const TavrinFolder folder = FindTavrinFolder(chosen_folder);
  // A folder that fails is fatal only when named with --folder. Otherwise the editor or maker
  // starts and reports the error in a box.
  if (!chosen_folder.isEmpty() && !folder.ok()) {
    PrintError(QStringLiteral("tavrin: ") + folder.error);
    return kUnusable;
  }
  if (parser.isSet(QStringLiteral("paint"))) {
    if (!parser.positionalArguments().isEmpty()) {
      PrintError(QStringLiteral("tavrin: --paint とプログラムファイルは一緒に開けません。"));
      return kUnusable;
    }
    const std::unique_ptr<PainterUi> painter_ui = MakeDesktopPainterUi();
    PainterWindow painter(folder.path, *painter_ui);
    // Unlike the sound maker, a painter that cannot start on its file exits with kUnusable before
    // any window shows.
    if (const Status started = painter.StartOn(parser.value(QStringLiteral("paint"))); !started) {
      PrintError(QStringLiteral("tavrin: ") + started.message());
      return kUnusable;
    }
    QObject::connect(&painter, &PainterWindow::HelpRequested, &painter,
                     [&] { ShowToolHelp(&painter, folder.path, QStringLiteral("painter")); });
    painter.show();
    return app.exec();
  }
  if (parser.isSet(QStringLiteral("sound"))) {
    if (!parser.positionalArguments().isEmpty()) {
      PrintError(QStringLiteral("tavrin: --sound とプログラムファイルは一緒に開けません。"));
      return kUnusable;
    }
    return RunSoundMaker(parser.value(QStringLiteral("sound")), folder);
  }
  MainWindow window;
  window.SetTavrinFolder(folder.path);
  // The recovery copy follows the edited document and lives under the per-user application-data
  // folder.
  RecoveryCopy recovery(window.document(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                               QStringLiteral("/recovery"));
  // Without a copy, the status bar says so once.
  auto tell = [&window](const QString& text) {
    window.statusBar()->show();
    window.statusBar()->showMessage(text);
  };
  // The same lambda reports both the copy that never started and each later write failure.
  if (!recovery.Active()) tell(RecoveryUnavailableText(recovery.Folder()));
  QObject::connect(&recovery, &RecoveryCopy::cannotWrite, &window, tell);
  window.show();
  window.ShowSplash();
  // Once the window stands: a box about the folder, the offer of what an
  // editor that did not exit cleanly left, then the file as Open would read
  // it, with Open's messages.
  const QString file = parser.positionalArguments().value(0);
  // It runs once the event loop has started, after the window and splash are up. The order is the
  // folder's box, then the recovery offer, then the named file. Capturing locals by reference
  // holds because they outlive app.exec().
  QTimer::singleShot(0, &window, [&window, &folder, &file, &recovery] {
    BoxPrompter prompter(&window);
    if (!folder.ok()) prompter.Message(kAppTitle, folder.error);
    OfferRecovery(recovery, prompter, [&window](const QByteArray& bytes, const QString& path) {
      return window.RestoreProgram(bytes, path);
    });
    if (!file.isEmpty()) window.OpenAtStart(file);
  });
  const int status = app.exec();
  // Reached only when the event loop returns normally, so a crash leaves the copy for the next
  // start to offer.
  recovery.RemoveOnCleanExit();
  return status;
}
