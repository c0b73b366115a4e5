#pragma once
#include <QString>
#include <vector>

#include "model/services.h"
#include "model/task_table.h"

// 確認: what would go wrong in a program, or what its author likely forgot,
// found without running it. The check reads task texts the way the executors
// do and follows every chained program (MRG) in Tavrin's folder, each file
// once.

enum class FindingKind {
  kError,    // the run would stop with an error, or a needed file is missing
  kWarning,  // the program runs, but probably not as meant
};

struct Finding {
  // The chained program's bare file name; empty for the program checked.
  QString program;
  int slot = 0;
  FindingKind kind = FindingKind::kError;
  QString text;  // plain Japanese, for the user

  bool operator==(const Finding&) const = default;
};

// Every file a game needs: what goes along when it is shared.
struct NeededFiles {
  // Bare names in Tavrin's folder, each once, in the order the check met
  // them: the start program first (when it has a name), then the programs
  // it chains to and the files their tasks name.
  std::vector<QString> names;
  // Those of `names` that are not in Tavrin's folder (or are no bare file
  // name at all). The start program is never listed here: its table is
  // what was checked.
  std::vector<QString> missing;
};

struct ProgramCheck {
  // The program checked first (by slot), then each chained program in the
  // order they were found.
  std::vector<Finding> findings;
  NeededFiles files;

  bool HasError() const;
};

// Checks `start`, the program whose file is `start_name` in the folder
// (empty when it is not a file there: an untitled program, or one kept
// elsewhere), and every program it chains to, read from `folder`.
ProgramCheck CheckProgram(const TaskTable& start, const QString& start_name, FolderFiles& folder);

// The files of CheckProgram: what an export packs, and what it lacks.
NeededFiles ListNeededFiles(const TaskTable& start, const QString& start_name, FolderFiles& folder);

// The bare name of the program file at `path` when it lies directly in
// `folder` (Tavrin's folder), else empty: the start_name CheckProgram takes.
QString NameInFolder(const QString& path, const QString& folder);

// One finding as a line of text, "SLOT: KIND: TEXT" with the kind as
// "error" or "warning"; a chained program's findings begin with its file
// name: "stage2.tvr:SLOT: KIND: TEXT".
QString FindingLine(const Finding& finding);

// The kind as the check's list names it to the user: "エラー" or "注意".
QString KindText(FindingKind kind);
