#include "dialogs/operand_edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>
#include <algorithm>

#include "dialogs/feedback.h"
#include "model/cp932.h"

namespace dialogs {

namespace {

// Every edit of the field ends here before it is kept (Qt validates after
// each insertion, whatever its source), so this is the one gate of the
// typing filter and of the length limit. The limit is kept here rather than
// by QLineEdit's own maximum, which cuts what arrives without a word.
class KindValidator : public QValidator {
 public:
  explicit KindValidator(OperandEdit* edit) : QValidator(edit), edit_(edit) {}

  State validate(QString& input, int& cursor) const override {
    std::optional<QString> accepted = FilterTyped(edit_->kind(), input);
    if (!accepted) {
      edit_->feedback().Beep();
      return Invalid;  // Qt undoes the edit
    }
    const int over = int(accepted->size()) - edit_->limit();
    if (over > 0) {
      // What arrived ends at the cursor; its end is cut, as much as does
      // not fit (all of it when the field was full).
      edit_->feedback().Beep();
      const int from = std::max(0, std::min(cursor, int(accepted->size())) - over);
      accepted->remove(from, over);
      cursor = from;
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
  // The program file is Shift-JIS: a string it cannot hold is refused here
  // rather than at the next save.
  if (kind == Kind::String && !cp932::Encode(out)) return std::nullopt;
  return out;
}

OperandEdit::OperandEdit(Feedback& feedback, QWidget* parent) : QLineEdit(parent), feedback_(feedback) {
  setValidator(new KindValidator(this));
  // The menu could only offer a paste of the clipboard that the right
  // button has just emptied.
  setContextMenuPolicy(Qt::NoContextMenu);
}

void OperandEdit::SetKind(Kind kind) {
  kind_ = kind;
  clear();
}

QVariant OperandEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImMaximumTextLength) return limit();
  return QLineEdit::inputMethodQuery(query);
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
  feedback_.ShowMessage(this, QStringLiteral("クリップボードをクリアしました"));
}

}  // namespace dialogs
