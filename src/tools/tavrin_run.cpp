// tavrin-run [--folder DIR] [--virtual-time] [--screen FILE.png] [--save FILE.tvr]
//            [--hold-key HEX]... [--max-tasks N] PROGRAM.tvr
//
// Runs a program file exactly as Start does, without a window, and prints in
// UTF-8: every message box as "box: TITLE: TEXT", then "variables:" and the
// rows of the variables panel, then "data:" and the rows of the data store.
// A run-time error adds "error at: SLOT: TASK TEXT" before the finish box.
//
// tavrin-run --check [--folder DIR] PROGRAM.tvr checks the program without
// running it: one line per finding, "SLOT: KIND: TEXT"; exit status 1 when
// one is an error.
//
// tavrin-run --export GAME.tvrgame [--title T] [--author A] [--folder DIR]
// PROGRAM.tvr checks the program, prints the findings the same way and
// writes the one-file game; exit status 1 (and no file) when a file the game
// needs is missing.
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <clocale>
#include <cstdio>
#include <optional>

#include "app/command_line.h"
#include "app/game_export.h"
#include "app/headless_run.h"
#include "interpreter/program_check.h"
#include "model/program.h"
#include "model/program_file.h"
#include "platform/folder_file.h"
#include "platform/fonts.h"
#include "platform/program_files.h"

namespace {

constexpr int kUnusable = 2;

struct Options {
  QString program;
  QString folder;
  HeadlessOptions run;
  bool check = false;  // check without running
  QString export_to;   // write the one-file game instead of running
  QString title, author;
};

const char kUsage[] =
    "usage: tavrin-run [--folder DIR] [--virtual-time] [--screen FILE.png] [--save FILE.tvr]\n"
    "                  [--hold-key HEX]... [--max-tasks N] PROGRAM.tvr\n"
    "       tavrin-run --check [--folder DIR] PROGRAM.tvr\n"
    "       tavrin-run --export GAME.tvrgame [--title T] [--author A] [--folder DIR] PROGRAM.tvr\n";

int Unusable(const QString& message) {
  std::fprintf(stderr, "tavrin-run: %s\n%s", message.toUtf8().constData(), kUsage);
  return kUnusable;
}

void DescribeTavrinRun(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      QStringLiteral("プログラムファイルを、開始と同じように窓なしで実行し、メッセージボックスと変数とデータ保管庫の内"
                     "容を表示します。"));
  AddHelpAndVersion(parser);
  parser.addOptions({
      {QStringLiteral("folder"), QStringLiteral("Tavrinフォルダを DIR にします（既定はプログラムのあるフォルダ）。"),
       QStringLiteral("DIR")},
      {QStringLiteral("virtual-time"), QStringLiteral("待ち時間を仮想の時計で進めます。")},
      {QStringLiteral("screen"), QStringLiteral("実行後の描画面を PNG で保存します。"), QStringLiteral("FILE.png")},
      {QStringLiteral("save"), QStringLiteral("実行後のタスクをプログラムファイルに保存します。"),
       QStringLiteral("FILE.tvr")},
      {QStringLiteral("hold-key"), QStringLiteral("仮想キーコード HEX のキーを押したままにします（繰り返せます）。"),
       QStringLiteral("HEX")},
      {QStringLiteral("max-tasks"), QStringLiteral("N 個のタスクで実行を止めます。"), QStringLiteral("N")},
      {QStringLiteral("check"),
       QStringLiteral(
           "実行せずにプログラムを確認し、見つかった問題を1行ずつ表示します（エラーがあれば終了コード 1）。")},
  });
  parser.addOptions({
      {QStringLiteral("export"),
       QStringLiteral("実行せずに確認し、プログラムと使うファイルを 1 つのゲームファイルに書き出します。"),
       QStringLiteral("GAME.tvrgame")},
      {QStringLiteral("title"), QStringLiteral("書き出すゲームの題名（既定はプログラムの名前）。"),
       QStringLiteral("T")},
      {QStringLiteral("author"), QStringLiteral("書き出すゲームの作者。"), QStringLiteral("A")},
  });
  parser.addPositionalArgument(QStringLiteral("PROGRAM.tvr"), QStringLiteral("実行するプログラムファイル。"));
}

// Fills options from a parsed command line; an error text when they are unusable.
std::optional<QString> ReadOptions(const QCommandLineParser& parser, Options& o) {
  o.run.virtual_time = parser.isSet(QStringLiteral("virtual-time"));
  o.check = parser.isSet(QStringLiteral("check"));
  o.export_to = parser.value(QStringLiteral("export"));
  o.title = parser.value(QStringLiteral("title"));
  o.author = parser.value(QStringLiteral("author"));
  if (o.check && !o.export_to.isEmpty()) return QStringLiteral("--check and --export are not given together");
  if (!o.export_to.isEmpty() && !o.export_to.endsWith(QStringLiteral(".tvrgame"), Qt::CaseInsensitive))
    return QStringLiteral("--export takes a file name ending in .tvrgame: ") + o.export_to;
  o.folder = parser.value(QStringLiteral("folder"));
  o.run.screen_png = parser.value(QStringLiteral("screen"));
  o.run.save = parser.value(QStringLiteral("save"));
  for (const QString& v : parser.values(QStringLiteral("hold-key"))) {
    QString hex = v;
    if (hex.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) hex = hex.mid(2);
    bool ok = false;
    const int key = hex.toInt(&ok, 16);
    if (!ok || key < 1 || key > 0xFE) return QStringLiteral("--hold-key takes a virtual-key code in hex: ") + v;
    o.run.held_keys.insert(key);
  }
  if (parser.isSet(QStringLiteral("max-tasks"))) {
    const QString v = parser.value(QStringLiteral("max-tasks"));
    bool ok = false;
    o.run.max_tasks = v.toULongLong(&ok);
    if (!ok || o.run.max_tasks == 0) return QStringLiteral("--max-tasks takes a whole number above 0: ") + v;
  }
  // A check runs nothing: what shapes or records a run does not go with it.
  if ((o.check || !o.export_to.isEmpty()) && (o.run.virtual_time || !o.run.screen_png.isEmpty() ||
                                              !o.run.save.isEmpty() || !o.run.held_keys.empty() || o.run.max_tasks > 0))
    return QStringLiteral("--check and --export run nothing: they take only --folder beside the program file");
  const QStringList programs = parser.positionalArguments();
  if (programs.isEmpty()) return QStringLiteral("no program file given");
  if (programs.size() > 1) return QStringLiteral("only one program file may be given");
  o.program = programs.front();
  return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
  // No display is needed.
  const std::optional<QTemporaryDir> runtime = GoOffscreen();
  QGuiApplication app(argc, argv);
  InstallFontSubstitution();
  std::setlocale(LC_NUMERIC, "C");  // task texts' numbers have a decimal point, whatever the locale

  app.setApplicationVersion(QStringLiteral(TAVRIN_VERSION));

  QCommandLineParser parser;
  DescribeTavrinRun(parser);
  if (!parser.parse(app.arguments())) return Unusable(ArgumentError(app.arguments(), DescribeTavrinRun));
  if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version")))
    return ShowHelpOrVersion(app, DescribeTavrinRun);
  Options o;
  if (const auto error = ReadOptions(parser, o)) return Unusable(*error);
  if (o.folder.isEmpty()) o.folder = QFileInfo(o.program).absolutePath();
  if (!QFileInfo(o.folder).isDir())
    return Unusable(
        (QFileInfo::exists(o.folder) ? QStringLiteral("not a folder: ") : QStringLiteral("no such folder: ")) +
        o.folder);

  Program program;
  switch (platform::OpenPickedFile(o.program, platform::FolderAccess::kRead).problem) {
    case platform::FileProblem::kMissing: return Unusable(QStringLiteral("no such program file: ") + o.program);
    case platform::FileProblem::kNotRegular:
      return Unusable(QStringLiteral("not a program file (a folder, FIFO or device): ") + o.program);
    default: break;
  }
  if (const Status r = ReadProgramFile(program.tasks, o.program); !r.ok()) return Unusable(OneLine(r.message()));
  program.SetPath(o.program);

  if (o.check) {
    platform::DiskFolder check_folder(QDir(o.folder).absolutePath());
    const ProgramCheck check = CheckProgram(
        program.tasks, NameInFolder(QFileInfo(o.program).absoluteFilePath(), check_folder.Path()), check_folder);
    for (const Finding& finding : check.findings) PrintLine(FindingLine(finding));
    return check.HasError() ? 1 : 0;
  }
  if (!o.export_to.isEmpty()) {
    const QString folder = QDir(o.folder).absolutePath();
    QString start = NameInFolder(QFileInfo(o.program).absoluteFilePath(), folder);
    if (start.isEmpty()) start = QFileInfo(o.program).fileName();  // packed under its own name
    GameManifest manifest;
    manifest.title = o.title.isEmpty() ? QFileInfo(o.program).completeBaseName() : o.title;
    manifest.author = o.author;
    const GameExport game = ExportGame(program.tasks, start, folder, manifest, o.export_to);
    for (const Finding& finding : game.check.findings) PrintLine(FindingLine(finding));
    if (!game.check.files.missing.empty()) {
      std::fprintf(stderr, "tavrin-run: %s\n", OneLine(game.written.message()).toUtf8().constData());
      return 1;
    }
    if (!game.written.ok()) return Unusable(OneLine(game.written.message()));
    return 0;
  }
  if (const Status r = RunHeadless(program, o.folder, o.run); !r.ok()) return Unusable(OneLine(r.message()));
  return 0;
}
