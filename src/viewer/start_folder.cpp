/*
 * Chooses where the open dialog starts by looking at the disk: an installed layout leads into the
 * documents folder, and any other layout leads back to the executable's own folder.
 */
#include "start_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString TavrinFolderOf(const QString& executable_folder, const QString& documents_folder) {
  const bool installed = QFileInfo(QDir(executable_folder).filePath(QStringLiteral("../share/tavrin"))).isDir();
  if (!installed) return QDir::cleanPath(executable_folder);
  const QString tavrin = QDir(documents_folder).filePath(QStringLiteral("Tavrin"));
  if (!documents_folder.isEmpty() && QFileInfo(tavrin).isDir()) return QDir::cleanPath(tavrin);
  if (!documents_folder.isEmpty() && QFileInfo(documents_folder).isDir()) return QDir::cleanPath(documents_folder);
  // Reached only when installed and the documents folder is unknown or is not a folder; the home
  // path is returned as Qt gives it, without cleanPath.
  return QDir::homePath();
}

QString TavrinFolderOfThisProgram() {
  return TavrinFolderOf(QCoreApplication::applicationDirPath(),
                        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}
