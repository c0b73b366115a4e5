#include "editor/run_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <memory>

#include "editor/box_prompter.h"
#include "interpreter/clocks.h"
#include "interpreter/run_loop.h"
#include "interpreter/variables.h"

struct DialogRUN::Impl {
  SystemClock clock;
  QtEventPump pump;
  BoxPrompter prompter;
  NoKeys keys;
  NoGamePads pads;
  SilentSound sound;
  std::unique_ptr<RunContext> run;
  QLabel* picture1 = nullptr;
  bool started = false;
};

DialogRUN::DialogRUN(Program& program, VariableTable& variables, DataStore& data, PadRecords& pads, bool,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      impl_(new Impl{{}, {}, BoxPrompter(this), {}, {}, {}, {}, nullptr, false}) {
  setObjectName("DialogRUN");
  setWindowTitle(QStringLiteral("実行画面"));
  setFixedSize(640, 480);
  impl_->picture1 = new QLabel(this);
  impl_->picture1->setObjectName("Picture1");
  impl_->picture1->setGeometry(0, 0, 640, 480);
  QPixmap black(640, 480);
  black.fill(Qt::black);
  impl_->picture1->setPixmap(black);
  impl_->run = std::make_unique<RunContext>(
      program, variables, data,
      RunServices{impl_->clock, impl_->pump, impl_->prompter, impl_->keys, impl_->pads, impl_->sound,
                  QCoreApplication::applicationDirPath()},
      pads);
  QTimer::singleShot(10, this, &DialogRUN::Start);
}

DialogRUN::~DialogRUN() { delete impl_; }

void DialogRUN::Start() {
  if (impl_->started) return;  // the loop runs once per window
  impl_->started = true;
  RunLoop(*impl_->run);
  accept();
}

void DialogRUN::closeEvent(QCloseEvent* event) {
  if (impl_->started && impl_->run->running) {
    impl_->run->running = false;
    impl_->pump.Wake();
    event->ignore();  // the loop closes the window once the run has ended
    return;
  }
  QDialog::closeEvent(event);
}

void DialogRUN::reject() {
  // Escape is read by the run itself; the close box goes through closeEvent.
}

void OpenRunWindow(Program& program, VariableTable& variables, DataStore& data, bool auto_refresh, QWidget* parent) {
  static PadRecords pads;  // kept between runs
  DialogRUN window(program, variables, data, pads, auto_refresh, parent);
  window.exec();
}
