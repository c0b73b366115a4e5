#pragma once

#include <QString>

// Where the open dialog starts before a file is shown: the folder where
// Tavrin keeps the files its programs read and write, found by the layout
// Tavrin uses, since Kelvo is started on its own and nothing tells it.
//   - installed ("../share/tavrin" beside the programs' folder): "Tavrin" in
//     the user's documents folder, or the documents folder itself while
//     Tavrin has not made that folder yet (Kelvo makes no folder);
//   - otherwise (the build tree, a portable copy), the programs' own folder,
//     which Kelvo shares with Tavrin.
QString TavrinFolderOf(const QString& executable_folder, const QString& documents_folder);

// The same for the running program.
QString TavrinFolderOfThisProgram();
