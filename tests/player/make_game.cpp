// make-game OUT.tvrgame START.tvr FILE...: a game file of the given files
// (bare names, read from the current folder); START.tvr is one of them.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "app/game_file.h"
#include "platform/folder_file.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) {
    std::fprintf(stderr, "usage: make-game OUT.tvrgame START.tvr FILE...\n");
    return 2;
  }
  std::vector<GameEntry> entries;
  for (const QString& name : args.mid(3)) {
    Result<QByteArray> bytes = platform::ReadFolderFile(QDir::currentPath(), name, kMaxGameFileBytes);
    if (!bytes.ok()) {
      std::fprintf(stderr, "%s\n", qPrintable(bytes.message()));
      return 1;
    }
    entries.push_back({name, std::move(bytes).value()});
  }
  const Status written =
      WriteGame(args[1], GameManifest{QStringLiteral("試し"), QStringLiteral("tests"), args[2], "1.0"}, entries);
  if (!written.ok()) {
    std::fprintf(stderr, "%s\n", qPrintable(written.message()));
    return 1;
  }
  return 0;
}
