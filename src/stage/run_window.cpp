#include "stage/run_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "interpreter/clocks.h"
#include "interpreter/presenter.h"
#include "interpreter/run_control.h"
#include "interpreter/run_history.h"
#include "interpreter/run_loop.h"
#include "interpreter/screen.h"
#include "interpreter/variables.h"
#include "model/task_table.h"
#include "platform/event_pump.h"
#include "platform/folder_file.h"
#include "platform/fonts.h"
#include "platform/game_pads.h"
#include "platform/key_state.h"
#include "platform/sound.h"
#include "stage/box_prompter.h"

namespace {

const QString kTitle = QStringLiteral("実行画面");
const QString kPause = QStringLiteral("一時停止");
const QString kResume = QStringLiteral("再開");
constexpr int kTaskShownMs = 100;  // how soon the bar shows the task being executed
constexpr int kGap = 8;            // between the main window and the run window

// One surface of the run's screen, painted at a whole multiple of its size:
// each pixel becomes a square, never a blend of its neighbours.
class SurfaceView : public QWidget {
 public:
  SurfaceView(const QImage& image, const char* name, QWidget* parent) : QWidget(parent), image_(image) {
    setObjectName(name);
    setGeometry(0, 0, Screen::kWidth, Screen::kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void SetFactor(int factor) {
    factor_ = factor;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    const QRect r = event->rect();
    if (width() < Screen::kWidth) {  // a shrunk view: the whole picture, smoothed so that text stays legible
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(rect(), image_);
      return;
    }
    if (factor_ == 1) {
      painter.drawImage(r, image_, r);
      return;
    }
    const QRect source =
        QRect(QPoint(r.left() / factor_, r.top() / factor_), QPoint(r.right() / factor_, r.bottom() / factor_)) &
        image_.rect();
    painter.drawImage(QRect(source.topLeft() * factor_, source.size() * factor_), image_, source);
  }

 private:
  const QImage& image_;
  int factor_ = 1;
};

// The black area that holds the two surfaces, centred, at a fixed factor or
// at the largest whole factor that fits.
class ScreenArea : public QWidget {
 public:
  explicit ScreenArea(QWidget* parent) : QWidget(parent) {
    setObjectName("ScreenArea");
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void Add(SurfaceView* view) { views_.push_back(view); }
  // 0: as large as fits; `shrink` below 1 draws factor 1 smaller.
  void SetFixedFactor(int factor, double shrink = 1) {
    fixed_ = factor;
    shrink_ = factor == 1 ? shrink : 1;
    if (factor > 0)
      setFixedSize(Shrunk(Screen::kWidth * factor), Shrunk(Screen::kHeight * factor));
    else {
      setMinimumSize(Screen::kWidth, Screen::kHeight);
      setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    Arrange();
  }
  int factor() const { return factor_; }

 protected:
  void resizeEvent(QResizeEvent*) override { Arrange(); }
  void paintEvent(QPaintEvent* event) override { QPainter(this).fillRect(event->rect(), Qt::black); }

 private:
  void Arrange() {
    factor_ = fixed_ > 0 ? fixed_ : std::max(1, std::min(width() / Screen::kWidth, height() / Screen::kHeight));
    const QSize size(Shrunk(Screen::kWidth * factor_), Shrunk(Screen::kHeight * factor_));
    const QRect place(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    for (SurfaceView* view : views_) {
      view->setGeometry(place);
      view->SetFactor(factor_);
    }
  }

  int Shrunk(int length) const { return int(std::lround(length * shrink_)); }

  std::vector<SurfaceView*> views_;
  int fixed_ = 1;
  int factor_ = 1;
  double shrink_ = 1;
};

bool Within(const QObject* object, const QObject* ancestor) {
  for (; object; object = object->parent())
    if (object == ancestor) return true;
  return false;
}

// While a run is on, the window behind the run window takes no input except
// what `lets_through` allows (the editor: the scrolling of its two panels,
// and looking around while paused); keys pressed there go to the run, so the
// program still sees them. The run window's own keys never reach the
// program, whichever window has the focus.
class RunInputGate : public QObject {
 public:
  // `own_key` acts on a key press and tells whether the key is the run
  // window's own (it is then kept from the program, presses and releases).
  RunInputGate(QWidget* run_window, QWidget* editor, const RunControl& control,
               std::function<bool(const QKeyEvent&, bool pressed)> own_key)
      : run_window_(run_window), editor_(editor), control_(control), own_key_(std::move(own_key)) {
    qApp->installEventFilter(this);
  }
  ~RunInputGate() override { qApp->removeEventFilter(this); }

  LetThrough lets_through;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (own_key_(*key, type == QEvent::KeyPress && !key->isAutoRepeat())) {
        event->accept();  // an accepted override stops any shortcut of the key
        return true;
      }
    }
    if (!editor_ || !Within(watched, editor_) || Within(watched, run_window_)) return false;
    if (lets_through && lets_through(watched, *event, control_.paused())) return false;
    switch (type) {
      case QEvent::Close:
        if (watched != editor_) return false;
        event->ignore();  // the main window stays while its run is on
        return true;
      case QEvent::Shortcut: return true;
      case QEvent::ShortcutOverride: event->accept(); return true;
      case QEvent::KeyPress:
      case QEvent::KeyRelease: QCoreApplication::sendEvent(run_window_, event); return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
      case QEvent::TabletPress:
      case QEvent::TabletMove:
      case QEvent::TabletRelease:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd: return true;
      default: return false;
    }
  }

 private:
  QPointer<QWidget> run_window_;
  QPointer<QWidget> editor_;
  const RunControl& control_;
  std::function<bool(const QKeyEvent&, bool)> own_key_;
};

}  // namespace

struct RunWindow::Impl {
  Impl(QWidget* owner, bool auto_refresh)
      : prompter(owner),
        sound([] { QApplication::beep(); }),
        control(pump),
        presenter(screen, clock, auto_refresh),
        presenting(prompter, presenter) {}
  SystemClock clock;
  QtEventPump pump;
  BoxPrompter prompter;
  SystemGamePads pads{platform::PadMappingsFolder()};
  MixerSound sound;
  platform::DiskFolder folder;
  Screen screen;
  RunControl control;
  Presenter presenter;
  PresentingPrompter presenting;  // a box shows the picture first
  RunHistory history;             // what the last tasks changed, for 1つ戻る
  QCheckBox* auto_refresh = nullptr;
  std::unique_ptr<RunContext> run;
  bool started = false;
  bool close_enabled = true;

  ScreenArea* area = nullptr;
  QPushButton* pause = nullptr;
  QPushButton* step = nullptr;
  QToolButton* back = nullptr;
  QToolButton* forward = nullptr;
  QComboBox* speed = nullptr;
  QPushButton* view = nullptr;
  QLabel* task = nullptr;
  QMenu* view_menu = nullptr;
  QAction* scale_actions[3] = {};
  QTimer task_timer;
  RunScale scale = RunScale::kSingle;
  double shrink = 1;  // of the ×1 view, on a screen too small for it beside the editor
  QHBoxLayout* bar_rows[2] = {};
  int shown_slot = -1;
  QString shown_text;
  QString title = kTitle;  // while running; paused, the state follows it
};

RunWindow::RunWindow(Program& program, VariableTable& variables, DataStore& data, PadRecords& pads, KeyState& keys,
                     bool auto_refresh, const QString& folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      impl_(new Impl(this, auto_refresh)) {
  setObjectName("DialogRUN");
  setWindowTitle(kTitle);
  setFocusPolicy(Qt::StrongFocus);

  impl_->area = new ScreenArea(this);
  auto* drawing = new SurfaceView(impl_->presenter.frame(), "Picture1", impl_->area);
  auto* display = new SurfaceView(impl_->screen.display, "Picture2", impl_->area);
  impl_->area->Add(drawing);
  impl_->area->Add(display);
  // The drawing surface as the presenter last showed it; without automatic
  // refresh the display copy covers it, and only REF changes what the user
  // sees.
  display->setVisible(!auto_refresh);
  display->raise();
  // Messages of the run open beside its picture, not over it.
  impl_->prompter.keep_clear = [drawing] { return QRect(drawing->mapToGlobal(QPoint(0, 0)), drawing->size()); };
  Presenter& presenter = impl_->presenter;
  impl_->screen.changed = [&presenter] { presenter.Changed(); };
  impl_->screen.refreshed = [&presenter] { presenter.Refreshed(); };
  RunHistory& history = impl_->history;
  const Screen& screen = impl_->screen;
  Clock& clock = impl_->clock;
  presenter.show = [&presenter, &history, &screen, &clock, drawing, display] {
    const bool drawing_shown = presenter.auto_refresh() || presenter.showing_past();
    display->setVisible(!drawing_shown);
    (drawing_shown ? drawing : display)->update();
    // The history keeps what the user saw.
    if (!presenter.showing_past())
      history.FramePresented(drawing_shown ? presenter.frame() : screen.display, clock.Now());
  };

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(impl_->area, 1);
  column->addWidget(BuildControlBar());

  RunControl& control = impl_->control;
  connect(impl_->pause, &QPushButton::clicked, this, [&control] {
    if (control.paused())
      control.Resume();
    else
      control.Pause();
  });
  connect(impl_->step, &QPushButton::clicked, this, [&control] { control.Step(); });
  connect(impl_->back, &QToolButton::clicked, this, [this] { Walk(/*back=*/true); });
  connect(impl_->forward, &QToolButton::clicked, this, [this] { Walk(/*back=*/false); });
  impl_->auto_refresh->setChecked(auto_refresh);
  connect(impl_->auto_refresh, &QCheckBox::toggled, this, [this](bool on) {
    impl_->presenter.SetAutoRefresh(on);
    emit autoRefreshChanged(on);
  });
  connect(impl_->speed, &QComboBox::currentIndexChanged, this,
          [&control](int index) { control.SetSpeed(RunSpeed(std::clamp(index, 0, 2))); });
  control.on_paused = [this, &variables](bool paused) {
    // The variables panel marks what changed since the previous pause until
    // the run goes on.
    if (paused) {
      variables.MarkChanges();
    } else {
      variables.ClearMarks();
      impl_->presenter.ShowPast({});  // the run has returned to the present
    }
    ShowState();
  };
  // The bar shows the task of a fast run ten times a second at most, and
  // nothing wakes the process while one task waits.
  impl_->task_timer.setSingleShot(true);
  impl_->task_timer.setInterval(kTaskShownMs);
  connect(&impl_->task_timer, &QTimer::timeout, this, &RunWindow::ShowCurrentTask);
  control.on_task = [this](int) {
    if (!impl_->task_timer.isActive()) impl_->task_timer.start();
  };

  impl_->folder.SetPath(folder);
  impl_->run = std::make_unique<RunContext>(program, variables, data,
                                            RunServices{impl_->clock, impl_->pump, impl_->presenting, keys, impl_->pads,
                                                        impl_->sound, impl_->folder, kGothicFace},
                                            pads, &impl_->screen);
  impl_->run->set_close_enabled = [this](bool enabled) { impl_->close_enabled = enabled; };
  impl_->run->control = &control;
  impl_->run->presenter = &impl_->presenter;
  impl_->run->history = &impl_->history;
  SetScale(RunScale::kSingle);
  ShowState();
  QTimer::singleShot(10, this, &RunWindow::Start);
}

// The control bar below the screen. Its controls take the focus by Tab
// only, never by a click, so that keys stay with the run until the user
// goes to a control on purpose (a space for the program must not press a
// button the mouse last touched).
QWidget* RunWindow::BuildControlBar() {
  auto* bar = new QWidget(this);
  bar->setObjectName("ControlBar");
  auto* rows = new QVBoxLayout(bar);
  rows->setContentsMargins(4, 4, 4, 4);
  rows->setSpacing(2);
  QHBoxLayout* row = impl_->bar_rows[0] = new QHBoxLayout;
  impl_->bar_rows[1] = new QHBoxLayout;
  rows->addLayout(impl_->bar_rows[0]);
  rows->addLayout(impl_->bar_rows[1]);
  impl_->pause = new QPushButton(kPause, bar);
  impl_->pause->setObjectName("PauseButton");
  impl_->pause->setToolTip(QStringLiteral("一時停止と再開 (F8)"));
  impl_->step = new QPushButton(QStringLiteral("1ステップ"), bar);
  impl_->step->setObjectName("StepButton");
  impl_->step->setToolTip(QStringLiteral("タスクを 1 つだけ実行して止まります (F10)"));
  // Two arrows keep the bar within the 640 pixels of the picture.
  const auto arrow = [bar](Qt::ArrowType type, const char* name, const QString& text, const QString& tip) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setArrowType(type);
    button->setText(text);
    button->setAccessibleName(text);
    button->setToolTip(text + QStringLiteral("：") + tip);
    return button;
  };
  impl_->back = arrow(Qt::LeftArrow, "BackButton", QStringLiteral("1つ戻る"),
                      QStringLiteral("一時停止中に、1 つ前のタスクを実行する前のようすを見ます (Shift+F10)"));
  impl_->forward = arrow(Qt::RightArrow, "ForwardButton", QStringLiteral("1つ進む"),
                         QStringLiteral("戻ったところから 1 つ先のようすを見ます (Shift+F11)"));
  impl_->speed = new QComboBox(bar);
  impl_->speed->setObjectName("SpeedBox");
  impl_->speed->addItems({QStringLiteral("標準"), QStringLiteral("ゆっくり"), QStringLiteral("とてもゆっくり")});
  // The bar has no room for a caption: the box names itself in its tip.
  impl_->speed->setAccessibleName(QStringLiteral("速さ"));
  impl_->speed->setToolTip(QStringLiteral("速さ：ゆっくりは 1 秒に約 4 タスク、とてもゆっくりは約 1 タスク"));
  impl_->view = new QPushButton(QStringLiteral("表示"), bar);
  impl_->view->setObjectName("ViewButton");
  impl_->view_menu = new QMenu(impl_->view);
  auto* scales = new QActionGroup(impl_->view_menu);
  const char* const scale_names[3] = {"×1", "×2", "全画面"};
  for (int i = 0; i < 3; ++i) {
    QAction* action = impl_->view_menu->addAction(QString::fromUtf8(scale_names[i]));
    action->setCheckable(true);
    action->setActionGroup(scales);
    const RunScale scale = RunScale(i);
    connect(action, &QAction::triggered, this, [this, scale] { SetScale(scale); });
    impl_->scale_actions[i] = action;
  }
  // Shown for the user only: the key itself is read before any shortcut.
  impl_->scale_actions[2]->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Enter));
  impl_->scale_actions[2]->setShortcutContext(Qt::WidgetShortcut);
  impl_->view->setMenu(impl_->view_menu);
  impl_->auto_refresh = new QCheckBox(QStringLiteral("画面の自動更新"), bar);
  impl_->auto_refresh->setObjectName("AutoRefreshBox");
  impl_->auto_refresh->setToolTip(
      QStringLiteral("オンのときは待つたびに絵を表示します。オフのときは REF で表示した絵だけが見えます"));
  impl_->task = new QLabel(bar);
  impl_->task->setObjectName("CurrentTask");
  impl_->task->setMinimumWidth(80);
  impl_->task->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  for (QWidget* w : std::initializer_list<QWidget*>{impl_->pause, impl_->step, impl_->back, impl_->forward,
                                                    impl_->speed, impl_->view, impl_->auto_refresh})
    w->setFocusPolicy(Qt::TabFocus);
  // Enter belongs to the program, not to a default button of the dialog.
  for (QPushButton* button : {impl_->pause, impl_->step, impl_->view}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  row->addWidget(impl_->pause);
  row->addWidget(impl_->step);
  row->addWidget(impl_->back);
  row->addWidget(impl_->forward);
  row->addWidget(impl_->speed);
  row->addWidget(impl_->view);
  row->addWidget(impl_->auto_refresh);
  row->addWidget(impl_->task, 1);
  return bar;
}

RunWindow::~RunWindow() { delete impl_; }

Screen& RunWindow::screen() { return impl_->screen; }
RunContext& RunWindow::run() { return *impl_->run; }
RunControl& RunWindow::control() { return impl_->control; }
RunScale RunWindow::scale() const { return impl_->scale; }

void RunWindow::SetScale(RunScale scale) {
  impl_->scale = scale;
  for (int i = 0; i < 3; ++i) impl_->scale_actions[i]->setChecked(RunScale(i) == scale);
  QLayout* column = layout();
  if (scale == RunScale::kFullScreen) {
    column->setSizeConstraint(QLayout::SetDefaultConstraint);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    impl_->area->SetFixedFactor(0);
    showFullScreen();
    return;
  }
  if (isFullScreen()) showNormal();
  impl_->area->SetFixedFactor(scale == RunScale::kDouble ? 2 : 1, impl_->shrink);
  // Under a shrunk picture the bar takes two rows.
  const bool two_rows = scale == RunScale::kSingle && impl_->shrink < 1;
  for (QWidget* w : std::initializer_list<QWidget*>{impl_->view, impl_->auto_refresh, impl_->task}) {
    impl_->bar_rows[0]->removeWidget(w);
    impl_->bar_rows[1]->removeWidget(w);
    impl_->bar_rows[two_rows ? 1 : 0]->addWidget(w, w == impl_->task ? 1 : 0);
  }
  QWidget* bar = impl_->task->parentWidget();
  bar->layout()->activate();
  bar->updateGeometry();  // the window's layout asks the bar again
  // The window takes exactly the size of the screen and the bar, and stays
  // on the screen where it can.
  column->setSizeConstraint(QLayout::SetFixedSize);
  column->activate();
  if (!isVisible()) return;
  if (const QScreen* shown_on = QWidget::screen()) {
    const QRect room = shown_on->availableGeometry();
    const QRect frame = frameGeometry();
    move(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())),
         std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height())));
  }
}

void RunWindow::ShrinkSingleView(double scale) {
  impl_->shrink = std::clamp(scale, kMinShrink, 1.0);
  SetScale(impl_->scale);
}

double RunWindow::single_view_shrink() const { return impl_->shrink; }

void RunWindow::SetTitle(const QString& title) {
  impl_->title = title.isEmpty() ? kTitle : title;
  ShowState();
}

void RunWindow::ShowState() {
  const bool paused = impl_->control.paused();
  const size_t behind = impl_->history.behind();
  impl_->pause->setText(paused ? kResume : kPause);
  impl_->back->setEnabled(paused && behind < impl_->history.tasks());
  impl_->forward->setEnabled(paused && behind > 0);
  const QString& title = impl_->title;
  setWindowTitle(!paused  ? title
                 : behind ? QStringLiteral("%1（%2 タスク前）").arg(title).arg(behind)
                          : title + QStringLiteral("（一時停止中）"));
  ShowCurrentTask();
}

void RunWindow::ShowCurrentTask() {
  const int slot = impl_->run->slot;
  const QString& text = impl_->run->tasks()[slot].text;
  if (slot == impl_->shown_slot && text == impl_->shown_text) return;
  impl_->shown_slot = slot;
  impl_->shown_text = text;
  const QString line = TaskLine(slot, text);
  impl_->task->setText(line);
  impl_->task->setToolTip(line);
}

void RunWindow::Start() {
  if (impl_->started) return;  // the loop runs once per window
  impl_->started = true;
  setFocus();
  RunContext& run = *impl_->run;
  {
    RunInputGate gate(this, parentWidget(), impl_->control, [this, &run](const QKeyEvent& key, bool pressed) {
      const bool alt_enter =
          (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && (key.modifiers() & Qt::AltModifier);
      if (key.key() == Qt::Key_Escape && pressed && impl_->control.paused()) {
        run.running = false;  // Escape ends a paused run at once
        impl_->control.Wake();
        return false;  // the program may still see it
      }
      const bool shift = key.modifiers() & Qt::ShiftModifier;
      const bool walk = shift && (key.key() == Qt::Key_F10 || key.key() == Qt::Key_F11);
      if (key.key() != Qt::Key_F8 && key.key() != Qt::Key_F10 && !alt_enter && !walk) return false;
      if (pressed) {
        if (walk)
          Walk(key.key() == Qt::Key_F10);
        else if (key.key() == Qt::Key_F10 && (key.modifiers() & Qt::ControlModifier))
          RunToSelected();
        else if (key.key() == Qt::Key_F8)
          impl_->pause->click();
        else if (key.key() == Qt::Key_F10)
          impl_->step->click();
        else
          SetScale(impl_->scale == RunScale::kFullScreen ? RunScale::kSingle : RunScale::kFullScreen);
      }
      return true;
    });
    gate.lets_through = lets_through;
    RunTasks(run);
    impl_->presenter.Waiting();  // the last picture, whatever ends the run
    impl_->task_timer.stop();
    ShowCurrentTask();
  }
  FinishRun(run);
  accept();
}

void RunWindow::Walk(bool back) {
  RunContext& run = *impl_->run;
  RunHistory& history = impl_->history;
  if (!impl_->control.paused() || !(back ? history.Back(run) : history.Forward(run))) {
    QApplication::beep();
    return;
  }
  // The panels mark what this step changed, the picture is the one seen
  // then, and the task comes into view as at a pause.
  run.variables.MarkChanges();
  impl_->presenter.ShowPast(history.Picture());
  RunControl& control = impl_->control;
  if (control.on_task) control.on_task(run.slot);
  if (control.on_follow) control.on_follow(run.slot);
  ShowState();
}

void RunWindow::RunToSelected() {
  const int slot = run_to_slot ? run_to_slot() : -1;
  if (slot < 0 || slot >= kSlotCount) {
    QApplication::beep();
    return;
  }
  impl_->control.RunTo(slot);
}

void RunWindow::closeEvent(QCloseEvent* event) {
  if (!impl_->started) {
    impl_->started = true;  // closed before the loop began: no run at all
    event->accept();
    done(QDialog::Rejected);
    return;
  }
  if (impl_->run->running || !impl_->close_enabled) {
    // During a pause of HLT the close command is withdrawn; otherwise the
    // run ends after its current task (or at once when paused) and the loop
    // closes the window.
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

void RunWindow::contextMenuEvent(QContextMenuEvent* event) {
  if (impl_->area->geometry().contains(event->pos())) impl_->view_menu->exec(event->globalPos());
}

std::optional<double> SingleViewShrink(const QRect& owner, QSize chrome, int min_width, const QRect& room) {
  // The room to the right of the owner, then below it.
  const QSize beside[2] = {QSize(room.right() + 1 - (owner.right() + 1 + kGap), room.height()),
                           QSize(room.width(), room.bottom() + 1 - (owner.bottom() + 1 + kGap))};
  double best = 0;
  for (const QSize& free : beside) {
    if (min_width + chrome.width() > free.width()) continue;
    best = std::max(best, std::min(double(free.width() - chrome.width()) / Screen::kWidth,
                                   double(free.height() - chrome.height()) / Screen::kHeight));
  }
  if (best < RunWindow::kMinShrink) return std::nullopt;
  return std::min(best, 1.0);
}

std::optional<QPoint> PlaceRunWindow(const QRect& owner, QSize frame, const QRect& room) {
  // To the right, top edges level where the screen allows.
  const int right_x = owner.right() + 1 + kGap;
  if (right_x + frame.width() <= room.right() + 1 && frame.height() <= room.height())
    return QPoint(right_x, std::clamp(owner.top(), room.top(), room.bottom() + 1 - frame.height()));
  // Below, left edges level where the screen allows.
  const int below_y = owner.bottom() + 1 + kGap;
  if (below_y + frame.height() <= room.bottom() + 1 && frame.width() <= room.width())
    return QPoint(std::clamp(owner.left(), room.left(), room.right() + 1 - frame.width()), below_y);
  return std::nullopt;
}

RunOutcome OpenRunWindow(Program& program, VariableTable& variables, DataStore& data, PadRecords& pads, KeyState& keys,
                         bool auto_refresh, const QString& folder, QWidget* parent, const RunHooks& hooks) {
  RunWindow window(program, variables, data, pads, keys, auto_refresh, folder, parent);
  RunControl& control = window.control();
  control.is_breakpoint = hooks.is_breakpoint;
  // The task comes into view where the run window leaves the field free.
  if (hooks.follow)
    control.on_follow = [&window, parent, follow = hooks.follow](int slot) {
      if (!window.isVisible()) {
        follow(slot, QRect());
        return;
      }
      if (follow(slot, window.frameGeometry()) || !parent || !parent->screen()) return;
      // The window leaves no part of the field that holds the task: it
      // moves aside where the screen has room.
      const std::optional<QPoint> aside =
          PlaceRunWindow(parent->frameGeometry(), window.frameGeometry().size(), parent->screen()->availableGeometry());
      if (!aside) return;
      window.move(*aside);
      follow(slot, window.frameGeometry());
    };
  control.on_program_replaced = hooks.program_replaced;
  window.run_to_slot = hooks.run_to_slot;
  window.lets_through = hooks.lets_through;
  window.SetTitle(hooks.title);
  if (hooks.run_to >= 0) control.RunTo(hooks.run_to);
  if (hooks.auto_refresh_changed)
    QObject::connect(&window, &RunWindow::autoRefreshChanged, &window, hooks.auto_refresh_changed);
  if (hooks.task)
    control.on_task = [shown = std::move(control.on_task), task = hooks.task](int slot) {
      if (shown) shown(slot);
      task(slot);
    };
  if (parent) {
    // The frame is not known before the window shows; the owner's own
    // frame margins stand in for it.
    const QMargins margins(parent->geometry().left() - parent->frameGeometry().left(),
                           parent->geometry().top() - parent->frameGeometry().top(),
                           parent->frameGeometry().right() - parent->geometry().right(),
                           parent->frameGeometry().bottom() - parent->geometry().bottom());
    const QSize frame = window.sizeHint().grownBy(margins);
    // Beside the main window and its open tool windows (the task map stands
    // at its right edge) where that fits, else beside the main window alone.
    QRect with_tools = parent->frameGeometry();
    for (const QWidget* tool : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (tool != &window && tool->isWindow() && tool->isVisible()) with_tools |= tool->frameGeometry();
    if (const QScreen* screen = parent->screen()) {
      const QRect room = screen->availableGeometry();
      std::optional<QPoint> at = PlaceRunWindow(with_tools, frame, room);
      if (!at) at = PlaceRunWindow(parent->frameGeometry(), frame, room);
      if (!at) {
        // Too small for the editor and the whole picture side by side: the
        // ×1 view shrinks to fit beside the editor, its bar in two rows.
        window.ShrinkSingleView(RunWindow::kMinShrink);
        const QSize smallest = window.sizeHint().grownBy(margins);
        const QSize picture(int(std::lround(Screen::kWidth * RunWindow::kMinShrink)),
                            int(std::lround(Screen::kHeight * RunWindow::kMinShrink)));
        const int bar_width = window.findChild<QWidget*>("ControlBar")->minimumSizeHint().width();
        const QSize chrome(smallest.width() - std::max(picture.width(), bar_width),
                           smallest.height() - picture.height());
        const std::optional<double> shrink = SingleViewShrink(parent->frameGeometry(), chrome, bar_width, room);
        window.ShrinkSingleView(shrink.value_or(1.0));
        if (shrink) at = PlaceRunWindow(parent->frameGeometry(), window.sizeHint().grownBy(margins), room);
      }
      if (at) window.move(*at);
    }
  }
  // Not modal: the panels of the main window can be scrolled during a run.
  // The gate of the run keeps every other input from the editor.
  QEventLoop loop;
  QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
  window.show();
  window.activateWindow();
  loop.exec();
  return {window.run().failed_slot, window.run().failure};
}
