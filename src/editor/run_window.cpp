#include "editor/run_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QTimer>
#include <memory>

#include "editor/box_prompter.h"
#include "interpreter/clocks.h"
#include "platform/event_pump.h"
#include "interpreter/run_loop.h"
#include "interpreter/screen.h"
#include "interpreter/variables.h"
#include "platform/game_pads.h"
#include "platform/key_state.h"
#include "platform/sound.h"

namespace {

// One surface of the run's screen, painted as it stands.
class SurfaceView : public QWidget {
 public:
  SurfaceView(const QImage& image, const char* name, QWidget* parent) : QWidget(parent), image_(image) {
    setObjectName(name);
    setGeometry(0, 0, Screen::kWidth, Screen::kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.drawImage(event->rect(), image_, event->rect());
  }

 private:
  const QImage& image_;
};

}  // namespace

struct RunWindow::Impl {
  explicit Impl(QWidget* owner) : prompter(owner), sound([] { QApplication::beep(); }) {}
  SystemClock clock;
  QtEventPump pump;
  BoxPrompter prompter;
  SystemGamePads pads;
  MixerSound sound;
  Screen screen;
  std::unique_ptr<RunContext> run;
  bool started = false;
  bool close_enabled = true;
};

RunWindow::RunWindow(Program& program, VariableTable& variables, DataStore& data, PadRecords& pads, KeyState& keys,
                     bool auto_refresh, const QString& folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      impl_(new Impl(this)) {
  setObjectName("DialogRUN");
  setWindowTitle(QStringLiteral("実行画面"));
  setFixedSize(Screen::kWidth, Screen::kHeight);
  setFocusPolicy(Qt::StrongFocus);

  auto* drawing = new SurfaceView(impl_->screen.drawing, "Picture1", this);
  auto* display = new SurfaceView(impl_->screen.display, "Picture2", this);
  // Without automatic refresh the display copy covers the drawing surface
  // for the whole run, and only REF changes what the user sees.
  display->setVisible(!auto_refresh);
  display->raise();
  impl_->screen.changed = [drawing, display] {
    drawing->update();
    display->update();
  };

  impl_->run = std::make_unique<RunContext>(
      program, variables, data,
      RunServices{impl_->clock, impl_->pump, impl_->prompter, keys, impl_->pads, impl_->sound, folder},
      pads, &impl_->screen);
  impl_->run->set_close_enabled = [this](bool enabled) { impl_->close_enabled = enabled; };
  QTimer::singleShot(10, this, &RunWindow::Start);
}

RunWindow::~RunWindow() { delete impl_; }

Screen& RunWindow::screen() { return impl_->screen; }
RunContext& RunWindow::run() { return *impl_->run; }

void RunWindow::Start() {
  if (impl_->started) return;  // the loop runs once per window
  impl_->started = true;
  setFocus();
  RunLoop(*impl_->run);
  accept();
}

void RunWindow::closeEvent(QCloseEvent* event) {
  if (!impl_->started) {
    impl_->started = true;  // closed before the loop began: no run at all
    QDialog::closeEvent(event);
    return;
  }
  if (impl_->run->running || !impl_->close_enabled) {
    // During a pause the close command is withdrawn; otherwise the run
    // ends after its current task and the loop closes the window.
    if (impl_->close_enabled) {
      impl_->run->running = false;
      impl_->pump.Wake();
    }
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void RunWindow::reject() {
  // Escape is read by the run itself; the close box goes through closeEvent.
}

void OpenRunWindow(Program& program, VariableTable& variables, DataStore& data, PadRecords& pads, KeyState& keys,
                   bool auto_refresh, const QString& folder, QWidget* parent) {
  RunWindow window(program, variables, data, pads, keys, auto_refresh, folder, parent);
  window.exec();
}
