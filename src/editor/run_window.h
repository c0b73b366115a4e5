#pragma once
#include <QCoreApplication>
#include <QDialog>

#include "interpreter/run.h"

class DataStore;
class Screen;
class VariableTable;

// DialogRUN: the modal window of one run. It shows the drawing surface
// Picture1, or the display copy Picture2 in front of it when the screen is
// not refreshed automatically. Its 10 ms timer starts the run loop once;
// closing it clears the run flag, except during a pause.
class DialogRUN : public QDialog {
  Q_OBJECT
 public:
  // `folder` is Tavrin's own folder, where the run's task texts find their files.
  DialogRUN(Program& program, VariableTable& variables, DataStore& data, PadRecords& pads, bool auto_refresh,
            QWidget* parent, const QString& folder = QCoreApplication::applicationDirPath());
  ~DialogRUN() override;

  Screen& screen();
  RunContext& run();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Start();

  struct Impl;
  Impl* impl_;
};

// Opens the run window for the program and returns when the run has ended
// and the window is gone.
void OpenRunWindow(Program& program, VariableTable& variables, DataStore& data, bool auto_refresh,
                   const QString& folder, QWidget* parent);
