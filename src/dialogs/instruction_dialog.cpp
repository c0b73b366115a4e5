#include "dialogs/instruction_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "dialogs/feedback.h"
#include "dialogs/operand_reading.h"
#include "model/catalogue.h"
#include "platform/fonts.h"

namespace dialogs {

namespace {

constexpr int kFrameWidth = 129;
constexpr int kFrameHeight = 97;
// A drop-down list opens at most this many items high, however many it
// holds (the amounts of INC are 2001).
constexpr int kListVisibleItems = 16;

const char* const kOptionNames[] = {"OptionVAR", "OptionNUM", "OptionSTR"};
const QString kOptionCaptions[] = {QStringLiteral(" ab ：変数名"), QStringLiteral(" 12 ：数値"),
                                   QStringLiteral("\"ab\"：文字列")};

QString Indexed(const QString& name, int i) { return QStringLiteral("%1(%2)").arg(name).arg(i); }

// The wording of an instruction without operands, as its check box shows it.
QString Description(const QString& mnemonic) {
  const TaskTemplate* t = FindTemplate(mnemonic);
  return t ? t->pattern.section(u'：', 1) : QString();
}

// How many frames stand in each row on screen.
std::vector<int> Rows(const DialogSpec& spec) {
  if (!spec.rows.empty()) return spec.rows;
  std::vector<int> rows;
  for (int left = int(spec.frames.size()); left > 0; left -= 4) rows.push_back(std::min(left, 4));
  return rows;
}

}  // namespace

InstructionDialog::InstructionDialog(const DialogSpec& spec, const QString& folder, Feedback& feedback, QWidget* parent,
                                     FileMakers makers)
    : QDialog(parent), spec_(spec), folder_(folder), feedback_(feedback), makers_(std::move(makers)) {
  const InstructionInfo* info = FindInstruction(spec.mnemonic);
  setObjectName("State" + spec.mnemonic);
  setWindowTitle(info ? info->caption : spec.mnemonic);
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFont(QFont(kGothicFace, 9));

  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"));
  cancel->setObjectName("CancelButton");
  auto* help = new QPushButton(QStringLiteral("？"));
  help->setObjectName("HelpButton");
  help->setToolTip(QStringLiteral("この命令の説明を開きます"));
  help->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { emit HelpRequested(spec_.mnemonic); });
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  buttons->addStretch();

  auto* top = new QHBoxLayout;
  top->addWidget(BuildFrameArea(), 0, Qt::AlignTop | Qt::AlignLeft);
  top->addStretch();
  top->addLayout(buttons);

  // Why the last key, paste or OK was refused. Its two lines are always
  // there, so the window keeps its size when words come and go.
  refusal_ = new QLabel;
  refusal_->setObjectName("RefusalLabel");
  refusal_->setWordWrap(true);
  refusal_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  refusal_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  refusal_->setFixedHeight(2 * refusal_->fontMetrics().lineSpacing() + 2);
  QPalette red = refusal_->palette();
  red.setColor(QPalette::WindowText, QColor(192, 0, 0));
  refusal_->setPalette(red);

  auto* label = new QLabel(QStringLiteral("変更内容"));
  label->setObjectName("LabelCHG");
  preview_ = new QPlainTextEdit;
  preview_->setObjectName("StateCHG");
  preview_->setReadOnly(true);
  preview_->setFocusPolicy(Qt::NoFocus);
  QPalette face = preview_->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  preview_->setPalette(face);
  // It grows to show every line instead (FitPreview).
  preview_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed-size window
  layout->addLayout(top);
  layout->addWidget(refusal_);
  layout->addWidget(label);
  layout->addWidget(preview_);

  // Measured once every control has the dialog's font.
  WidenListFrames();
  ComposeTaskText();
}

// A drop-down list shows its longest item whole: its frame widens to fit.
void InstructionDialog::WidenListFrames() {
  for (const FrameControls& c : frames_)
    if (c.combo) c.box->setFixedWidth(std::max(kFrameWidth, c.box->sizeHint().width()));
}

// The preview is as tall as its text's wrapped lines, two at least, so every
// line shows whole and nothing is left to scroll to.
void InstructionDialog::FitPreview() {
  layout()->activate();  // gives the preview its width
  const QTextDocument* document = preview_->document();
  const qreal margin = document->documentMargin();
  QTextLayout lines(preview_->toPlainText(), preview_->font());
  lines.setTextOption(document->defaultTextOption());
  qreal height = 0;
  lines.beginLayout();
  for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
    line.setLeadingIncluded(true);  // as the preview lays its lines out
    line.setLineWidth(preview_->contentsRect().width() - 2 * margin);
    height += line.height();
  }
  lines.endLayout();
  const qreal two_lines = 2 * QFontMetricsF(preview_->font()).lineSpacing();
  // The view counts a line as shown when it ends a pixel above the bottom margin.
  const int frame = 2 * preview_->frameWidth() + 1;
  preview_->setFixedHeight(int(std::ceil(std::max(height, two_lines) + 2 * margin)) + frame);
}

bool InstructionDialog::eventFilter(QObject* watched, QEvent* event) {
  // The wheel changes a drop-down list's choice only once the list has
  // been chosen: passing over it changes nothing.
  if (event->type() == QEvent::Wheel) {
    auto* combo = qobject_cast<QComboBox*>(watched);
    if (combo && !combo->hasFocus()) return true;
  }
  return QDialog::eventFilter(watched, event);
}

QWidget* InstructionDialog::BuildFrameArea() {
  auto* area = new QWidget;
  auto* rows = new QVBoxLayout(area);
  rows->setContentsMargins(0, 0, 0, 0);

  if (spec_.frames.empty()) {
    check_ = new QCheckBox(Description(spec_.mnemonic));
    check_->setObjectName("Check(0)");
    check_->setChecked(true);
    // The box says what the instruction does; it cannot be cleared.
    connect(check_, &QCheckBox::clicked, this, [this] {
      check_->setChecked(true);
      Refuse(QStringLiteral("このチェックは外せません"));
      ComposeTaskText();
    });
    rows->addWidget(check_);
    return area;
  }

  frames_.resize(spec_.frames.size());
  int i = 0;
  for (int count : Rows(spec_)) {
    auto* row = new QHBoxLayout;
    for (int k = 0; k < count && i < int(spec_.frames.size()); ++k, ++i) row->addWidget(BuildFrame(i, spec_.frames[i]));
    row->addStretch();
    rows->addLayout(row);
  }

  if (spec_.choice != TemplateChoice::BinTabs) return area;

  // The byte-file dialog's frames lie on a strip of two tabs.
  auto* strip = new QWidget;
  auto* column = new QVBoxLayout(strip);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  tabs_ = new QTabBar;
  tabs_->setObjectName("TabStrip1");
  tabs_->addTab(QStringLiteral("読み込み"));
  tabs_->addTab(QStringLiteral("書き込み"));
  auto* page = new QFrame;
  page->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  auto* inside = new QVBoxLayout(page);
  inside->addWidget(area);
  column->addWidget(tabs_, 0, Qt::AlignLeft);
  column->addWidget(page);
  connect(tabs_, &QTabBar::currentChanged, this, &InstructionDialog::ChangeTab);
  return strip;
}

QWidget* InstructionDialog::BuildFrame(int i, const FrameSpec& spec) {
  FrameControls& c = frames_[size_t(i)];
  c.box = new QGroupBox(spec.caption);
  c.box->setObjectName(Indexed("Frame", i));
  c.box->setFixedSize(kFrameWidth, kFrameHeight);
  auto* inside = new QVBoxLayout(c.box);
  inside->setContentsMargins(6, 2, 6, 4);
  inside->setSpacing(0);

  switch (spec.control) {
    case Control::Text: {
      c.text = new OperandEdit(feedback_);
      c.text->setObjectName(Indexed("Text", i));
      inside->addWidget(c.text);
      c.options = new QButtonGroup(c.box);
      for (Kind kind : {Kind::Variable, Kind::Number, Kind::String}) {
        auto* option = new QRadioButton(kOptionCaptions[int(kind)]);
        option->setObjectName(Indexed(kOptionNames[int(kind)], i));
        option->setEnabled(Offers(spec.kinds, kind) && !(kind == Kind::Number && spec.number_on_write_tab));
        c.options->addButton(option, int(kind));
        inside->addWidget(option);
      }
      SelectKind(i, spec.initial);
      connect(c.options, &QButtonGroup::idToggled, this, [this, i](int id, bool checked) {
        if (!checked) return;
        ClearRefusal();
        frames_[size_t(i)].text->SetKind(Kind(id));
        ComposeTaskText();
      });
      connect(c.text, &QLineEdit::textChanged, this, &InstructionDialog::ComposeTaskText);
      connect(c.text, &OperandEdit::EditStarted, this, &InstructionDialog::ClearRefusal);
      connect(c.text, &OperandEdit::Refused, this, &InstructionDialog::ShowRefusal);
      break;
    }
    case Control::Combo: {
      c.combo = new QComboBox;
      c.combo->setObjectName(Indexed("Combo", i));
      c.combo->addItems(spec.items ? spec.items() : QStringList());
      c.combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      // Some styles open a list as tall as the screen around the chosen
      // item and ignore the count of visible items; this one keeps to it.
      c.combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
      c.combo->setMaxVisibleItems(kListVisibleItems);
      // A wheel over the list neither takes the focus nor changes the choice.
      c.combo->setFocusPolicy(Qt::StrongFocus);
      c.combo->installEventFilter(this);
      if (!spec.initial_item.isEmpty()) c.combo->setCurrentText(spec.initial_item);
      inside->addWidget(c.combo);
      inside->addStretch();
      connect(c.combo, &QComboBox::currentIndexChanged, this, &InstructionDialog::ComposeTaskText);
      connect(c.combo, &QComboBox::activated, this, &InstructionDialog::ClearRefusal);
      break;
    }
    case Control::File: {
      c.files = new QListWidget;
      c.files->setObjectName(Indexed("File", i));
      inside->addWidget(c.files);
      ListFiles(i);
      connect(c.files, &QListWidget::itemSelectionChanged, this, &InstructionDialog::ComposeTaskText);
      connect(c.files, &QListWidget::itemSelectionChanged, this, &InstructionDialog::ClearRefusal);
      for (const FileMaker& maker : makers_)
        if (maker.pattern == spec.pattern && maker.open) c.maker = &maker;
      if (!c.maker) break;
      c.make = new QPushButton(QStringLiteral("作成"));
      c.make->setObjectName(Indexed("MakeFile", i));
      c.make->setAutoDefault(false);
      c.make->setToolTip(QStringLiteral("新しいファイルを作ります。ファイルを選んであれば、そのファイルを編集します"));
      inside->addSpacing(2);
      inside->addWidget(c.make);
      c.box->setFixedHeight(kFrameHeight + c.make->sizeHint().height() + 2);
      connect(c.make, &QPushButton::clicked, this, [this, i] { MakeFile(i); });
      connect(c.files, &QListWidget::itemSelectionChanged, c.make, [this, i] {
        const FrameControls& f = frames_[size_t(i)];
        f.make->setText(f.files->selectedItems().isEmpty() ? QStringLiteral("作成") : QStringLiteral("編集"));
      });
      break;
    }
  }
  return c.box;
}

void InstructionDialog::ListFiles(int frame) {
  QListWidget* files = frames_[size_t(frame)].files;
  const QString& pattern = spec_.frames[size_t(frame)].pattern;
  files->clear();
  const QStringList patterns = pattern.isEmpty() ? QStringList() : QStringList{pattern};
  files->addItems(QDir(folder_).entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase));
  if (files->count() == 0) {
    // Says where files belong; it cannot be chosen.
    auto* hint = new QListWidgetItem(
        QStringLiteral("このフォルダにファイルがありません: ") + QDir::toNativeSeparators(folder_), files);
    hint->setFlags(Qt::NoItemFlags);
    hint->setToolTip(hint->text());
  }
  files->setWordWrap(files->count() == 1 && !(files->item(0)->flags() & Qt::ItemIsSelectable));
}

void InstructionDialog::MakeFile(int frame) {
  const FrameControls& c = frames_[size_t(frame)];
  const std::optional<QString> made = c.maker->open(this, folder_, FieldText(frame));
  if (!made) return;
  const QString chosen = FieldText(frame);
  ListFiles(frame);
  // The saved file is chosen; else the one chosen before stays chosen.
  for (const QString& name : {*made, chosen}) {
    const QList<QListWidgetItem*> found = c.files->findItems(name, Qt::MatchExactly);
    if (name.isEmpty() || found.isEmpty() || !(found.front()->flags() & Qt::ItemIsSelectable)) continue;
    c.files->setCurrentItem(found.front());
    c.files->scrollToItem(found.front());
    break;
  }
  ComposeTaskText();
}

// Chooses a kind option from the code (opening, tab change): the field is
// emptied and takes the new kind's limit even when the option was chosen.
void InstructionDialog::SelectKind(int frame, Kind kind) {
  FrameControls& c = frames_[size_t(frame)];
  {
    const QSignalBlocker quiet(c.options);
    c.options->button(int(kind))->setChecked(true);
  }
  c.text->SetKind(kind);
}

bool InstructionDialog::WriteTab() const { return tabs_ && tabs_->currentIndex() == 1; }

// Every change of tab starts the address and value afresh; the file stays.
void InstructionDialog::ChangeTab(int) {
  ClearRefusal();
  for (int i = 0; i < int(frames_.size()); ++i) {
    const FrameSpec& spec = spec_.frames[size_t(i)];
    if (spec.control != Control::Text) continue;
    if (spec.number_on_write_tab) frames_[size_t(i)].options->button(int(Kind::Number))->setEnabled(WriteTab());
    SelectKind(i, Kind::Variable);
  }
  ComposeTaskText();
}

QString InstructionDialog::FieldText(int frame) const {
  const FrameControls& c = frames_[size_t(frame)];
  if (c.text) return c.text->kind() == Kind::String ? '"' + c.text->text() + '"' : c.text->text();
  if (c.combo) return c.combo->currentText();
  const QList<QListWidgetItem*> chosen = c.files->selectedItems();
  return chosen.isEmpty() ? QString() : chosen.front()->text();
}

int InstructionDialog::FrameOfField(const QString& field) const {
  for (int i = 0; i < int(spec_.frames.size()); ++i)
    if (spec_.frames[size_t(i)].field == field) return i;
  return -1;
}

void InstructionDialog::ComposeTaskText() {
  if (!preview_) return;  // still building
  QString variant;
  if (spec_.choice != TemplateChoice::Single) {
    const QString kind = KindName(frames_[size_t(spec_.choice_frame)].text->kind());
    variant = spec_.choice == TemplateChoice::ByKind ? kind : WriteTab() ? "write-" + kind : QStringLiteral("read");
  }
  std::vector<Field> fields;
  for (int i = 0; i < int(frames_.size()); ++i) fields.push_back({spec_.frames[size_t(i)].field, FieldText(i)});
  const TaskTemplate* t = FindTemplate(spec_.mnemonic, variant);
  preview_->setPlainText(t ? ::ComposeTaskText(t->pattern, fields) : QString());
  FitPreview();
}

QString InstructionDialog::Preview() const { return preview_->toPlainText(); }

bool InstructionDialog::PassesChecks() {
  // A field is empty by its typed text: the quotes of a string do not count.
  for (int i = 0; i < int(frames_.size()); ++i) {
    const FrameControls& c = frames_[size_t(i)];
    if (c.combo) continue;
    if (c.text ? c.text->text().isEmpty() : FieldText(i).isEmpty()) {
      const QString& caption = spec_.frames[size_t(i)].caption;
      Refuse(c.text ? QStringLiteral("「%1」を入力してください").arg(caption)
                    : QStringLiteral("「%1」でファイルを選んでください").arg(caption));
      if (c.text) c.text->setFocus();
      return false;
    }
  }
  // A file name goes into the task text as it is, so it obeys the rules of
  // a string's characters.
  for (int i = 0; i < int(frames_.size()); ++i) {
    if (frames_[size_t(i)].files && !FilterTyped(Kind::String, FieldText(i))) {
      feedback_.ShowMessage(this, QStringLiteral("ファイル名に不正な文字が含まれています"));
      return false;
    }
  }
  if (spec_.condition_check) {
    const int right = FrameOfField("R"), op = FrameOfField("OP");
    const QString operators_for_strings = QStringLiteral("＝≠");
    if (frames_[size_t(right)].text->kind() == Kind::String && !operators_for_strings.contains(FieldText(op))) {
      feedback_.ShowMessage(this, QStringLiteral("条件が正しくありません"));
      return false;
    }
  }
  return true;
}

void InstructionDialog::Refuse(const QString& why) {
  feedback_.Beep();
  ShowRefusal(why);
}

void InstructionDialog::ShowRefusal(const QString& why) {
  refusal_->setText(why);
  refusal_->setToolTip(why);  // whole, should the two lines not hold it
}

void InstructionDialog::ClearRefusal() {
  if (!refusal_) return;  // still building
  refusal_->clear();
  refusal_->setToolTip(QString());
}

void InstructionDialog::accept() {
  if (!PassesChecks()) return;
  ComposeTaskText();
  QDialog::accept();
}

void InstructionDialog::Fill(const OperandValues& values) {
  if (tabs_) tabs_->setCurrentIndex(values.write_tab ? 1 : 0);  // first: a change of tab empties the fields
  for (int i = 0; i < int(frames_.size()) && i < int(values.frames.size()); ++i) {
    FrameControls& c = frames_[size_t(i)];
    const FrameValue& v = values.frames[size_t(i)];
    if (c.text) {
      SelectKind(i, v.kind);
      c.text->setText(v.text);
    } else if (c.combo) {
      c.combo->setCurrentIndex(c.combo->findText(v.text, Qt::MatchExactly));
    } else if (c.files) {
      // A file that has gone from the folder is simply not chosen.
      const QList<QListWidgetItem*> found = c.files->findItems(v.text, Qt::MatchExactly);
      if (!found.isEmpty() && (found.front()->flags() & Qt::ItemIsSelectable)) c.files->setCurrentItem(found.front());
    }
  }
  ComposeTaskText();
}

}  // namespace dialogs
