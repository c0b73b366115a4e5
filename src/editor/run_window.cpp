#include "editor/run_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QTimer>
#include <memory>

#include "editor/box_prompter.h"
#include "interpreter/clocks.h"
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

struct DialogRUN::Impl {
  explicit Impl(QWidget* owner) : prompter(owner), sound([] { QApplication::beep(); }) {}
  SystemClock clock;
  QtEventPump pump;
  BoxPrompter prompter;
  SystemKeys keys;
  SystemGamePads pads;
  MixerSound sound;
  Screen screen;
  std::unique_ptr<RunContext> run;
  bool started = false;
  bool close_enabled = true;
};

DialogRUN::DialogRUN(Program& program, VariableTable& variables, DataStore& data, PadRecords& pads, bool auto_refresh,
                     QWidget* parent, const QString& folder)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      impl_(new Impl(this)) {
  setObjectName("DialogRUN");
  setWindowTitle(QStringLiteral("実行画面"));
  setFixedSize(Screen::kWidth, Screen::kHeight);
  setFocusPolicy(Qt::StrongFocus);

  auto* picture1 = new SurfaceView(impl_->screen.picture1, "Picture1", this);
  auto* picture2 = new SurfaceView(impl_->screen.picture2, "Picture2", this);
  // Without automatic refresh the display copy covers the drawing surface
  // for the whole run, and only REF changes what the user sees.
  picture2->setVisible(!auto_refresh);
  picture2->raise();
  impl_->screen.changed = [picture1, picture2] {
    picture1->update();
    picture2->update();
  };

  impl_->run = std::make_unique<RunContext>(
      program, variables, data,
      RunServices{impl_->clock, impl_->pump, impl_->prompter, impl_->keys, impl_->pads, impl_->sound, folder},
      pads, &impl_->screen);
  impl_->run->set_close_enabled = [this](bool enabled) { impl_->close_enabled = enabled; };
  QTimer::singleShot(10, this, &DialogRUN::Start);
}

DialogRUN::~DialogRUN() { delete impl_; }

Screen& DialogRUN::screen() { return impl_->screen; }
RunContext& DialogRUN::run() { return *impl_->run; }

void DialogRUN::Start() {
  if (impl_->started) return;  // the loop runs once per window
  impl_->started = true;
  setFocus();
  RunLoop(*impl_->run);
  accept();
}

void DialogRUN::closeEvent(QCloseEvent* event) {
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

void DialogRUN::reject() {
  // Escape is read by the run itself; the close box goes through closeEvent.
}

void OpenRunWindow(Program& program, VariableTable& variables, DataStore& data, bool auto_refresh,
                   const QString& folder, QWidget* parent) {
  static PadRecords pads;  // kept between runs
  DialogRUN window(program, variables, data, pads, auto_refresh, parent, folder);
  window.exec();
}
