#pragma once
#include <QLineEdit>
#include <QString>
#include <optional>

namespace dialogs {

class Feedback;

// The kind of operand a text field holds; it decides the typing filter, the
// length limit and whether the text is written between double quotes.
enum class Kind { Variable, Number, String };

// 8 characters for a name or a number, 128 for a string.
int LengthLimit(Kind kind);

// `text` as a field of `kind` takes it: upper-case letters folded to lower
// case in a name. Empty when any character is refused (a name takes "a" to
// "z", a number "0" to "9", a string anything that Shift-JIS holds but a
// double quote, "[", "]" and control characters, which would break the
// one-line task text).
std::optional<QString> FilterTyped(Kind kind, const QString& text);

// A text field whose every change, however it arrives (a key, an input
// method's commit, a paste, a drop, the middle button), passes the typing
// filter and the length limit of its kind: a change holding a refused
// character is undone with a beep; what goes beyond the limit is cut with a
// beep. Ctrl, the menu key and the right button empty the clipboard.
class OperandEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit OperandEdit(Feedback& feedback, QWidget* parent = nullptr);

  Feedback& feedback() const { return feedback_; }

  Kind kind() const { return kind_; }
  int limit() const { return LengthLimit(kind_); }
  // Empties the field, which then takes the new kind's characters and limit.
  void SetKind(Kind kind);

  // Input methods learn the limit of the kind.
  using QLineEdit::inputMethodQuery;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void ClearClipboard();

  Feedback& feedback_;

  Kind kind_ = Kind::Variable;
};

}  // namespace dialogs
