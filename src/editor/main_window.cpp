#include "editor/main_window.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName("Window_Parent");
  resize(893, 599);
  program_.on_title = [this](const QString& title) { setWindowTitle(title); };
  program_.SetPath(Program::kUntitled);
}
