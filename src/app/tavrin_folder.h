#pragma once
#include <QString>

// Tavrin's own folder: where task texts find their files, where GET and BIN
// write, and where the file dialogs start.
struct TavrinFolder {
  QString path;   // absolute
  QString error;  // empty when the folder is there to use
  bool ok() const { return error.isEmpty(); }
};

// Why `path` cannot be Tavrin's folder ("フォルダではありません: " for a
// file, "フォルダがありません: " for nothing at all); empty when it can.
QString FolderProblem(const QString& path);

// The read-only data of an installed copy ("../share/tavrin" beside the
// executable's folder, where the samples are), or an empty text when the
// executable does not run from an installed layout (the build tree, a
// portable copy).
QString InstalledDataFolder(const QString& executable_folder);

// Decides by the layout, never by write permission (root can write the
// system's program folder):
//   - `chosen` (--folder) when given; it must exist;
//   - installed: "Tavrin" inside `documents_folder`, created when missing;
//   - otherwise the executable's own folder.
[[nodiscard]] TavrinFolder FindTavrinFolder(const QString& executable_folder, const QString& documents_folder,
                                            const QString& chosen);

// The same for the running program: its own folder and the user's documents
// folder.
[[nodiscard]] TavrinFolder FindTavrinFolder(const QString& chosen);
