#pragma once
#include <QCoreApplication>
#include <QDialog>

#include "interpreter/run.h"

class DataStore;
class Screen;
class VariableTable;

// The modal window of one run (object name DialogRUN). It shows the drawing
// surface, or the display copy in front of it when the screen is not
// refreshed automatically. Its 10 ms timer starts the run loop once; closing
// it clears the run flag, except during a pause.
class RunWindow : public QDialog {
  Q_OBJECT
 public:
  // `pads` and `keys` belong to the main window and outlive the run; `folder`
  // is Tavrin's own folder, where the run's task texts find their files.
  RunWindow(Program& program, VariableTable& variables, DataStore& data, PadRecords& pads, KeyState& keys,
            bool auto_refresh, const QString& folder, QWidget* parent);
  ~RunWindow() override;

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
void OpenRunWindow(Program& program, VariableTable& variables, DataStore& data, PadRecords& pads, KeyState& keys,
                   bool auto_refresh, const QString& folder, QWidget* parent);
