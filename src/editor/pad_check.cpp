/*
 * Shows each connected pad's buttons and cross key as lamps, numbered as JOY numbers them, and
 * teaches an unrecognised pad by asking for one input per mapping field. A timer calls Poll every
 * 30 ms: Poll refreshes pads_, redraws each player's box through ShowPlayer and, while teaching_
 * holds a player number, hands the pad's latest raw state to TeachingStep. StartTeaching resets
 * the teaching state (teaching_, question_index_, rest_, taught_, bindings_). Ask shows the
 * current question or, past the last one, calls FinishTeaching. FinishTeaching has SDL accept the
 * mapping line before it appends that line to the user's mappings file.
 */
#include "editor/pad_check.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/catalogue.h"
#include "platform/folder_file.h"

namespace {

// Up, down, left, right: the order of cross_fields, of the cross lamps after the button lamps, and
// of the cross tests in ShowPlayer.
constexpr int kCrossCount = 4;

// The questions that teach a pad: JOY's twelve buttons, the cross key and
// the left stick, each with the mapping field its answer fills.
struct TeachQuestion {
  QString field;
  QString text;
  bool stick = false;  // the answer is a whole axis
};

// Built anew on each call. question_index_ indexes this list, so its order (buttons, then cross
// directions, then the two stick axes) is the order Ask walks.
std::vector<TeachQuestion> TeachQuestions() {
  std::vector<TeachQuestion> questions;
  for (int b = 0; b < kPadButtonCount; ++b)
    questions.push_back(
        {platform::ButtonMappingField(b), QStringLiteral("%1（%2）にしたいボタンを押してください")
                                              .arg(b + 1)
                                              .arg(QString::fromUtf8(kPadButtonNames[size_t(b)].label))});
  const char* const cross_fields[kCrossCount] = {"dpup", "dpdown", "dpleft", "dpright"};
  // The cross names are the entries of PadButtons past the buttons; QStringList::value gives an
  // empty string for a missing entry.
  const QStringList cross = choices::PadButtons().mid(kPadButtonCount);
  for (int d = 0; d < kCrossCount; ++d)
    questions.push_back({QString::fromLatin1(cross_fields[d]),
                         QStringLiteral("%1 にしたいボタンを押してください").arg(cross.value(d))});
  questions.push_back({QStringLiteral("leftx"), QStringLiteral("左スティックを右に倒してください"), true});
  questions.push_back({QStringLiteral("lefty"), QStringLiteral("左スティックを下に倒してください"), true});
  return questions;
}

// Restyles only on a change. The empty-style check makes the first call set a style even for an
// unlit lamp, whose "lit" property reads false before it is ever set.
void Light(QLabel* lamp, bool lit) {
  if (lamp->property("lit").toBool() == lit && !lamp->styleSheet().isEmpty()) return;
  lamp->setProperty("lit", lit);
  lamp->setStyleSheet(lit ? QStringLiteral("background: #e00000; color: white; border: 1px solid #800000;")
                          : QStringLiteral("background: #f0f0f0; color: black; border: 1px solid #a0a0a0;"));
}

}  // namespace

PadCheckWindow::PadCheckWindow(const QString& mappings_folder, QWidget* parent)
    : QDialog(parent), mappings_folder_(mappings_folder), pads_(mappings_folder) {
  setObjectName("PadCheckWindow");
  setWindowTitle(QStringLiteral("ゲームパッドの確認"));
  auto* layout = new QVBoxLayout(this);
  auto* hint = new QLabel(QStringLiteral("ボタンや十字キーを押すと、JOY の番号の枠が赤くなります。"), this);
  hint->setObjectName("PadHint");
  layout->addWidget(hint);
  nothing_ = new QLabel(QStringLiteral("ゲームパッドがつながっていません。つなぐとここに出ます。"), this);
  nothing_->setObjectName("PadNone");
  layout->addWidget(nothing_);
  const QStringList cross = choices::PadButtons().mid(kPadButtonCount);
  for (int id = 0; id < platform::kPlayerCount; ++id) {
    PlayerView& view = views_[size_t(id)];
    view.box = new QGroupBox(this);
    view.box->setObjectName(QStringLiteral("PadPlayer%1").arg(id + 1));
    auto* grid = new QGridLayout(view.box);
    view.title = new QLabel(view.box);
    view.title->setObjectName("PadTitle");
    grid->addWidget(view.title, 0, 0, 1, 8);
    for (int b = 0; b < kPadButtonCount + kCrossCount; ++b) {
      // A cross lamp shows the last character of its name. A button lamp's text is set later by
      // ShowPlayer, once it knows whether the pad is recognised.
      auto* lamp = new QLabel(b < kPadButtonCount ? QString() : cross.value(b - kPadButtonCount).right(1), view.box);
      lamp->setObjectName(QStringLiteral("PadLamp%1").arg(b + 1));
      lamp->setAlignment(Qt::AlignCenter);
      lamp->setMinimumWidth(64);
      if (b >= kPadButtonCount) lamp->setToolTip(cross.value(b - kPadButtonCount));
      Light(lamp, false);
      view.lamps.push_back(lamp);
      // Six button lamps per row from row 1, cross lamps on row 3: b = 7 goes to row 2, column 1;
      // b = kPadButtonCount + 2 goes to row 3, column 2.
      const int row = b < kPadButtonCount ? 1 + b / 6 : 3;
      const int column = b < kPadButtonCount ? b % 6 : b - kPadButtonCount;
      grid->addWidget(lamp, row, column);
    }
    view.teach = new QPushButton(QStringLiteral("ボタンを登録する..."), view.box);
    view.teach->setObjectName("PadTeach");
    view.teach->setToolTip(QStringLiteral("このゲームパッドのボタンを 1 つずつ押して、JOY のボタン番号を決めます"));
    // id is captured by value, so each box's button teaches its own player.
    connect(view.teach, &QPushButton::clicked, this, [this, id] { StartTeaching(id); });
    grid->addWidget(view.teach, 3, 6, 1, 2);
    layout->addWidget(view.box);
  }
  question_ = new QLabel(this);
  question_->setObjectName("PadQuestion");
  QFont big = question_->font();
  big.setPointSizeF(big.pointSizeF() * 1.3);
  question_->setFont(big);
  layout->addWidget(question_);
  auto* buttons = new QHBoxLayout;
  skip_ = new QPushButton(QStringLiteral("このボタンはなし(&N)"), this);
  skip_->setObjectName("PadSkip");
  stop_ = new QPushButton(QStringLiteral("登録をやめる(&C)"), this);
  stop_->setObjectName("PadStop");
  connect(skip_, &QPushButton::clicked, this, &PadCheckWindow::SkipQuestion);
  connect(stop_, &QPushButton::clicked, this, &PadCheckWindow::StopTeaching);
  buttons->addWidget(skip_);
  buttons->addWidget(stop_);
  buttons->addStretch();
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setObjectName("PadClose");
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  outcome_ = new QLabel(this);
  outcome_->setObjectName("PadOutcome");
  outcome_->setWordWrap(true);
  layout->addWidget(outcome_);

  // A mappings file that cannot be read is said here, where the user
  // manages it.
  if (const Status loaded = pads_.LoadUserMappings(); !loaded.ok())
    outcome_->setText(QStringLiteral("登録したゲームパッドを読めませんでした。\n") + loaded.message());

  connect(&timer_, &QTimer::timeout, this, &PadCheckWindow::Poll);
  timer_.start(30);
  // Drawn once at once, so the window does not open blank for the first 30 ms.
  Poll();
}

void PadCheckWindow::Poll() {
  pads_.Refresh();
  // The players as the next run will number them; while a pad is taught,
  // its number stays.
  if (!Teaching()) pads_.NumberInSystemOrder();
  bool any = false;
  for (int id = 0; id < platform::kPlayerCount; ++id) {
    ShowPlayer(id);
    any = any || pads_.Connected(id);
  }
  nothing_->setVisible(!any);
  // TeachingStep can end teaching when the pad goes, so the visibility of the question and its
  // buttons is decided after it.
  if (Teaching()) TeachingStep();
  question_->setVisible(Teaching());
  skip_->setVisible(Teaching());
  stop_->setVisible(Teaching());
}

void PadCheckWindow::ShowPlayer(int id) {
  PlayerView& view = views_[size_t(id)];
  JoyInfo info;
  // A player without a pad gets its box hidden, and its lamps are left as they were.
  if (!pads_.joyGetPos(id, info)) {
    view.box->hide();
    return;
  }
  const platform::PadDescription pad = pads_.Describe(id);
  view.title->setText(QStringLiteral("プレイヤー %1：%2　%3")
                          .arg(id + 1)
                          .arg(pad.name.toHtmlEscaped(),
                               pad.recognised ? QStringLiteral("（登録済み：ボタンの番号は下の名前のとおり）")
                                              : QStringLiteral("（未登録：ボタンの番号はパッドのままです）")));
  view.teach->setVisible(!pad.recognised && !Teaching());
  for (int b = 0; b < kPadButtonCount; ++b) {
    // The names hold on a recognised pad only; another reads its buttons
    // by the pad's own numbers.
    QLabel* lamp = view.lamps[size_t(b)];
    lamp->setText(pad.recognised
                      ? QStringLiteral("%1 %2").arg(b + 1).arg(QString::fromUtf8(kPadButtonNames[size_t(b)].label))
                      : QString::number(b + 1));
    lamp->setToolTip(pad.recognised ? QString::fromUtf8(kPadButtonNames[size_t(b)].japanese) : QString());
    // Bit b of the button mask lights lamp b: a mask of 0b101 lights lamps 1 and 3.
    Light(lamp, (info.buttons >> b) & 1u);
  }
  // The cross as JOY reads it: past half-way from the rest position.
  const JoyInfo rest = pads_.Arrival(id).rest;
  // Relative to the rest position: with a rest y of 100, up lights below 50 and down above 150.
  const bool cross[kCrossCount] = {info.y<0.5 * rest.y, info.y> 1.5 * rest.y,
                                   info.x<0.5 * rest.x, info.x> 1.5 * rest.x};
  for (int d = 0; d < kCrossCount; ++d) Light(view.lamps[size_t(kPadButtonCount + d)], cross[d]);
  view.box->show();
}

void PadCheckWindow::StartTeaching(int id) {
  if (!pads_.Connected(id)) return;
  teaching_ = id;
  question_index_ = 0;
  bindings_.clear();
  taught_ = pads_.Describe(id);
  // The raw state now is what MovedInput measures every later answer against.
  rest_ = pads_.Raw(id);
  awaiting_release_ = false;
  outcome_->clear();
  for (PlayerView& view : views_) view.teach->hide();
  Ask();
  Poll();
}

// Empty when not teaching, though the label may still hold the last question.
QString PadCheckWindow::Question() const { return Teaching() ? question_->text() : QString(); }
QString PadCheckWindow::Outcome() const { return outcome_->text(); }

void PadCheckWindow::Ask() {
  const std::vector<TeachQuestion> questions = TeachQuestions();
  // Reached by answering or by skipping the last question.
  if (question_index_ >= questions.size()) {
    FinishTeaching();
    return;
  }
  question_->setText(QStringLiteral("プレイヤー %1：").arg(teaching_ + 1) + questions[question_index_].text);
}

void PadCheckWindow::SkipQuestion() {
  if (!Teaching()) return;
  // A skipped question leaves its field without a binding.
  ++question_index_;
  Ask();
}

void PadCheckWindow::StopTeaching() {
  if (!Teaching()) return;
  teaching_ = -1;
  outcome_->setText(QStringLiteral("登録をやめました。"));
  Poll();
}

void PadCheckWindow::TeachingStep() {
  // The guid check also stops teaching when another pad has taken this player number.
  if (!pads_.Connected(teaching_) || pads_.Describe(teaching_).guid != taught_.guid) {
    teaching_ = -1;
    outcome_->setText(QStringLiteral("ゲームパッドが抜けたので、登録をやめました。"));
    return;
  }
  const std::optional<platform::PadInput> moved = platform::MovedInput(rest_, pads_.Raw(teaching_));
  // One press answers one question: the next waits until it is let go.
  if (awaiting_release_) {
    // Stays true while any input still differs from the rest state, so a held press cannot answer
    // the next question.
    awaiting_release_ = moved.has_value();
    return;
  }
  if (!moved) return;
  const TeachQuestion question = TeachQuestions()[question_index_];
  // A stick question takes the whole axis; a button pressed then is not an axis and is ignored
  // below.
  const platform::PadInput input = question.stick ? platform::AsWholeAxis(*moved) : *moved;
  // A stick answers with an axis only, and an input answers one question.
  if (question.stick && input.kind != platform::PadInput::Kind::kAxis) return;
  // An input already bound is ignored, and the same question stays asked until another input
  // comes.
  for (const platform::PadBinding& earlier : bindings_)
    if (earlier.input == input) return;
  bindings_.push_back({question.field, input});
  awaiting_release_ = true;
  ++question_index_;
  Ask();
}

void PadCheckWindow::FinishTeaching() {
  // Kept for the message, since teaching_ is reset at once.
  const int id = teaching_;
  teaching_ = -1;
  // Every question skipped: nothing reaches SDL or the file.
  if (bindings_.empty()) {
    outcome_->setText(QStringLiteral("押されたボタンがないので、登録しませんでした。"));
    return;
  }
  const QString line = platform::MappingLine(taught_.guid, taught_.name, bindings_);
  const QString name = QString::fromLatin1(platform::kPadMappingsFile);
  QByteArray file;
  platform::CheckedFile existing = platform::OpenFolderFile(mappings_folder_, name, platform::FolderAccess::kRead);
  // A missing file starts empty. Any other file must be read whole, within kMaxPadMappingsBytes,
  // or nothing is written.
  if (existing.problem != platform::FileProblem::kMissing) {
    // Never write over a file that could not be read: its lines would be lost.
    Result<QByteArray> old = existing ? platform::ReadWhole(existing, platform::kMaxPadMappingsBytes)
                                      : Result<QByteArray>(Error{platform::ProblemText(existing)});
    if (!old.ok()) {
      outcome_->setText(QStringLiteral("登録できませんでした。\n") + old.message());
      return;
    }
    file = *old;
  }
  // SDL checks the line before the file keeps it.
  if (const Status added = SystemGamePads::AddMapping(line); !added.ok()) {
    outcome_->setText(QStringLiteral("登録できませんでした。\n") + added.message());
    return;
  }
  QDir().mkpath(mappings_folder_);
  // WithMappingLine merges the new line into the old contents. If writing fails, SDL already holds
  // the mapping, which is why the message says it works until Tavrin ends.
  if (const Status written = platform::WriteFolderFile(mappings_folder_, name, platform::WithMappingLine(file, line));
      !written.ok()) {
    outcome_->setText(QStringLiteral("登録を保存できませんでした（Tavrin を終えるまでは使えます）。\n") +
                      written.message());
    return;
  }
  outcome_->setText(
      QStringLiteral("プレイヤー %1 のゲームパッドを登録しました。次の実行から、ボタンの番号は名前のとおりです。")
          .arg(id + 1));
}
