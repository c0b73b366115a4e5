#include "dialogs/operand_edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>

#include "dialogs/feedback.h"

namespace dialogs {

namespace {

// Every edit of the field ends here before it is kept (Qt validates after
// each insertion, whatever its source), so this is the one gate of the
// typing filter.
class KindValidator : public QValidator {
 public:
  explicit KindValidator(OperandEdit* edit) : QValidator(edit), edit_(edit) {}

  State validate(QString& input, int&) const override {
    std::optional<QString> accepted = FilterTyped(edit_->kind(), input);
    if (!accepted) {
      Beep();
      return Invalid;  // Qt undoes the edit
    }
    input = *accepted;
    return Acceptable;
  }

 private:
  OperandEdit* edit_;
};

bool Refused(Kind kind, QChar c) {
  switch (kind) {
    case Kind::Variable: return !(c >= u'a' && c <= u'z');
    case Kind::Number: return !(c >= u'0' && c <= u'9');
    case Kind::String: return c == u'"' || c == u'[' || c == u']' || c.category() == QChar::Other_Control;
  }
  return true;
}

}  // namespace

int LengthLimit(Kind kind) { return kind == Kind::String ? 128 : 8; }

std::optional<QString> FilterTyped(Kind kind, const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    if (kind == Kind::Variable && c >= u'A' && c <= u'Z') c = QChar(c.unicode() + ('a' - 'A'));
    if (Refused(kind, c)) return std::nullopt;
  }
  return out;
}

OperandEdit::OperandEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(new KindValidator(this));
  setMaxLength(LengthLimit(kind_));
  // The menu could only offer a paste of the clipboard that the right
  // button has just emptied.
  setContextMenuPolicy(Qt::NoContextMenu);
}

void OperandEdit::SetKind(Kind kind) {
  kind_ = kind;
  clear();
  setMaxLength(LengthLimit(kind));
}

void OperandEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Control || event->key() == Qt::Key_Menu) {
    if (!event->isAutoRepeat()) ClearClipboard();  // one box per press, not one per repeat
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void OperandEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    ClearClipboard();
    return;
  }
  QLineEdit::mousePressEvent(event);
}

// Happens on every such press, whatever the clipboard held, so that a paste
// by Ctrl+V finds nothing.
void OperandEdit::ClearClipboard() {
  QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
  ShowMessage(this, QStringLiteral("クリップボードをクリアしました"));
}

}  // namespace dialogs
