#pragma once
#include <QMainWindow>

#include "model/program.h"

// Window_Parent: the application's main window.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  Program& program() { return program_; }

 private:
  Program program_;
};
