/*
 * Chooses Tavrin's working folder in this order: a folder the user named, else "Tavrin" in the
 * documents folder for an installed copy, else the executable's own folder. When the choice cannot
 * be used, it returns a Japanese message.
 */
#include "app/tavrin_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString FolderProblem(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return {};
  const QString shown = QDir::toNativeSeparators(path);
  // A dangling symbolic link does not exist to QFileInfo but still takes the name, so it is
  // reported as not a folder.
  if (info.exists() || info.isSymLink()) return QStringLiteral("フォルダではありません: ") + shown;
  return QStringLiteral("フォルダがありません: ") + shown;
}

QString InstalledDataFolder(const QString& executable_folder) {
  const QString data = QDir::cleanPath(executable_folder + QStringLiteral("/../share/tavrin"));
  return QFileInfo(data).isDir() ? data : QString();
}

TavrinFolder FindTavrinFolder(const QString& executable_folder, const QString& documents_folder,
                              const QString& chosen) {
  if (!chosen.isEmpty()) {
    const QString path = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
    if (const QString problem = FolderProblem(path); !problem.isEmpty()) return {path, problem};
    return {path, {}};
  }
  // A build tree or portable copy has no share/tavrin beside it, so it uses its own folder.
  if (InstalledDataFolder(executable_folder).isEmpty()) return {QDir::cleanPath(executable_folder), {}};

  // With no documents folder, the result has an empty path and the error.
  if (documents_folder.isEmpty())
    return {{}, QStringLiteral("ドキュメントフォルダが見つからないため、Tavrinフォルダを作れません")};
  const QString path = QDir::cleanPath(documents_folder + QStringLiteral("/Tavrin"));
  // mkpath also makes a documents folder that the user has not made yet.
  if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
    return {path, QStringLiteral("Tavrinフォルダを作れません: ") + QDir::toNativeSeparators(path)};
  return {path, {}};
}

TavrinFolder FindTavrinFolder(const QString& chosen) {
  return FindTavrinFolder(QCoreApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), chosen);
}
