// Shows the instruction dialog of one mnemonic, for looking at it.
#include <QApplication>
#include <QFont>

#include "dialogs/feedback.h"
#include "dialogs/open_dialog.h"
#include "platform/fonts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InstallFontSubstitution();
  const QStringList args = app.arguments();
  dialogs::Feedback feedback;
  // A third argument is a task text to fill the dialog from.
  dialogs::OpenInstructionDialog(args.value(1, "MOV"), args.value(3),
                                 args.value(2, QCoreApplication::applicationDirPath()), feedback, nullptr);
  return 0;
}
