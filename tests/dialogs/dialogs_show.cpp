// Shows the instruction dialog of one mnemonic, for looking at it.
#include <QApplication>
#include <QFont>

#include "platform/fonts.h"
#include "dialogs/feedback.h"
#include "dialogs/open_dialog.h"
#include "model/task_table.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InstallFontSubstitution();
  const QStringList args = app.arguments();
  TaskTable table;
  table.Select(1);
  dialogs::Feedback feedback;
  dialogs::OpenInstructionDialog(args.value(1, "MOV"), table, args.value(2, QCoreApplication::applicationDirPath()),
                                 feedback, nullptr);
  return 0;
}
