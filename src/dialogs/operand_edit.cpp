#include "dialogs/operand_edit.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QValidator>
#include <algorithm>

#include "dialogs/feedback.h"
#include "model/cp932.h"

namespace dialogs {

namespace {

// A paste looks at no more of the clipboard than this: no field holds more
// than 128 characters, and a huge clipboard must not stall the dialog.
constexpr qsizetype kPasteLooksAt = 4096;

// Every edit of the field ends here before it is kept (Qt validates after
// each insertion, whatever its source), so this is the one gate of the
// typing filter and of the length limit. The limit is kept here rather than
// by QLineEdit's own maximum, which cuts what arrives without a word.
class KindValidator : public QValidator {
 public:
  explicit KindValidator(OperandEdit* edit) : QValidator(edit), edit_(edit) {}

  State validate(QString& input, int& cursor) const override {
    Filtered filtered = FilterCharacters(edit_->kind(), input);
    if (!filtered.refused.isEmpty()) {
      edit_->Refuse(RefusalReason(edit_->kind(), filtered.refused));
      return Invalid;  // Qt undoes the edit
    }
    QString& accepted = filtered.kept;
    const int over = int(accepted.size()) - edit_->limit();
    if (over > 0) {
      // What arrived ends at the cursor; its end is cut, as much as does
      // not fit (all of it when the field was full).
      edit_->Refuse(LimitReason(edit_->kind()));
      const int from = std::max(0, std::min(cursor, int(accepted.size())) - over);
      accepted.remove(from, over);
      cursor = from;
    }
    input = accepted;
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

// The program file is Shift-JIS: a string it cannot hold is refused here
// rather than at the next save. ASCII is all there.
bool Storable(const QString& character) {
  return character.size() == 1 && character[0].unicode() < 0x80 ? true : bool(cp932::Encode(character));
}

// One character as the user sees it: a surrogate pair stays whole.
qsizetype CharacterLength(const QString& text, qsizetype at) {
  return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

}  // namespace

int LengthLimit(Kind kind) { return kind == Kind::String ? 128 : 8; }

Filtered FilterCharacters(Kind kind, const QString& text) {
  Filtered out;
  out.kept.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype length = CharacterLength(text, i);
    QString character = text.mid(i, length);
    i += length;
    QChar& first = character[0];
    if (kind == Kind::Variable && first >= u'A' && first <= u'Z') first = QChar(first.unicode() + ('a' - 'A'));
    const bool refused = length == 2 ? kind != Kind::String || !Storable(character)
                                     : Refused(kind, first) || (kind == Kind::String && !Storable(character));
    if (!refused)
      out.kept += character;
    else if (out.refused.isEmpty())
      out.refused = character;
  }
  return out;
}

std::optional<QString> FilterTyped(Kind kind, const QString& text) {
  Filtered filtered = FilterCharacters(kind, text);
  if (!filtered.refused.isEmpty()) return std::nullopt;
  return filtered.kept;
}

QString RefusalReason(Kind kind, const QString& character) {
  const QChar c = character.isEmpty() ? QChar() : character[0];
  switch (kind) {
    case Kind::Variable: return QStringLiteral("英字 a～z だけを入力できます");
    case Kind::Number:
      if (c == u'-' || c == u'－' || c == u'−')
        return QStringLiteral("マイナス記号は使えません。数字 0～9 だけを入力できます");
      if (c == u'.' || c == u'．') return QStringLiteral("小数点は使えません。数字 0～9 だけを入力できます");
      return QStringLiteral("数字 0～9 だけを入力できます");
    case Kind::String:
      if (c == u'"' || c == u'[' || c == u']') return QStringLiteral("文字列に \" [ ] は使えません");
      if (character.size() == 1 && c.category() == QChar::Other_Control)
        return QStringLiteral("文字列に改行やタブは使えません");
      return QStringLiteral("この文字はプログラムファイルに保存できません");
  }
  return {};
}

QString LimitReason(Kind kind) { return QStringLiteral("ここには %1 文字まで入力できます").arg(LengthLimit(kind)); }

OperandEdit::OperandEdit(Feedback& feedback, QWidget* parent) : QLineEdit(parent), feedback_(feedback) {
  setValidator(new KindValidator(this));
}

void OperandEdit::SetKind(Kind kind) {
  kind_ = kind;
  clear();
}

void OperandEdit::Refuse(const QString& why) {
  feedback_.Beep();
  emit Refused(why);
}

void OperandEdit::PasteFiltered(QClipboard::Mode mode) {
  if (isReadOnly()) return;
  emit EditStarted();
  const QString clip = QGuiApplication::clipboard()->text(mode).left(kPasteLooksAt);
  const qsizetype room = limit() - (text().size() - selectedText().size());
  QString kept;
  QString refused;
  bool cut = false;
  for (qsizetype i = 0; i < clip.size() && !cut;) {
    const qsizetype length = CharacterLength(clip, i);
    const Filtered one = FilterCharacters(kind_, clip.mid(i, length));
    i += length;
    if (!one.refused.isEmpty()) {
      if (refused.isEmpty()) refused = one.refused;
    } else if (kept.size() + one.kept.size() > room) {
      cut = true;
    } else {
      kept += one.kept;
    }
  }
  // Nothing taken changes nothing: a selection stays as it was.
  if (!kept.isEmpty()) insert(kept);
  if (!refused.isEmpty())
    Refuse(RefusalReason(kind_, refused));
  else if (cut)
    Refuse(LimitReason(kind_));
}

QVariant OperandEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImMaximumTextLength) return limit();
  return QLineEdit::inputMethodQuery(query);
}

bool OperandEdit::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta)
        emit EditStarted();
      break;
    }
    case QEvent::InputMethod:
      if (!static_cast<QInputMethodEvent*>(event)->commitString().isEmpty()) emit EditStarted();
      break;
    case QEvent::Drop: emit EditStarted(); break;
    default: break;
  }
  return QLineEdit::event(event);
}

void OperandEdit::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    PasteFiltered();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// The middle button pastes the selection where the platform has one.
void OperandEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
    deselect();
    PasteFiltered(QClipboard::Selection);
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

// The field's usual menu, whose paste goes through the filter. It is built
// here rather than taken from QLineEdit, whose paste would bypass it.
void OperandEdit::contextMenuEvent(QContextMenuEvent* event) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool editable = !isReadOnly();
  const auto add = [&](const QString& text, QKeySequence::StandardKey key, bool enabled, auto slot) {
    const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
    QAction* action = menu->addAction(shortcut.isEmpty() ? text : text + u'\t' + shortcut);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  const bool selected = hasSelectedText();
  add(QStringLiteral("元に戻す(&U)"), QKeySequence::Undo, editable && isUndoAvailable(), [this] { undo(); });
  add(QStringLiteral("やり直し(&R)"), QKeySequence::Redo, editable && isRedoAvailable(), [this] { redo(); });
  menu->addSeparator();
  add(QStringLiteral("切り取り(&T)"), QKeySequence::Cut, editable && selected, [this] { cut(); });
  add(QStringLiteral("コピー(&C)"), QKeySequence::Copy, selected, [this] { copy(); });
  QAction* paste = add(QStringLiteral("貼り付け(&P)"), QKeySequence::Paste,
                       editable && !QGuiApplication::clipboard()->text().isEmpty(), [this] { PasteFiltered(); });
  paste->setObjectName("PasteAction");
  add(QStringLiteral("削除(&D)"), QKeySequence::UnknownKey, editable && selected, [this] { del(); });
  menu->addSeparator();
  add(QStringLiteral("すべて選択(&A)"), QKeySequence::SelectAll, !text().isEmpty(), [this] { selectAll(); });
  menu->popup(event->globalPos());
}

}  // namespace dialogs
