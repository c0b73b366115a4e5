#pragma once
#include <QClipboard>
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

// What a field of `kind` keeps of `text`: the characters it takes
// (upper-case letters folded to lower case in a name) and the first one it
// refuses (empty when none). A name takes "a" to "z", a number "0" to "9", a
// string anything that Shift-JIS holds but a double quote, "[", "]" and
// control characters, which would break the one-line task text.
struct Filtered {
  QString kept;
  QString refused;
};
Filtered FilterCharacters(Kind kind, const QString& text);

// `text` as a field of `kind` takes it whole; empty when any character is
// refused.
std::optional<QString> FilterTyped(Kind kind, const QString& text);

// Why a field of `kind` refuses `character`, or what arrived beyond its
// limit, in words the dialog shows.
QString RefusalReason(Kind kind, const QString& character);
QString LimitReason(Kind kind);

// A text field whose every change passes the typing filter and the length
// limit of its kind. A key, an input method's commit or a drop holding a
// refused character is undone whole; a paste (its keys, the context menu,
// the middle button) keeps what the filter takes and drops the rest. What
// goes beyond the limit is cut. Each refusal beeps and says why (Refused).
// The clipboard is only ever read.
class OperandEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit OperandEdit(Feedback& feedback, QWidget* parent = nullptr);

  Kind kind() const { return kind_; }
  int limit() const { return LengthLimit(kind_); }
  // Empties the field, which then takes the new kind's characters and limit.
  void SetKind(Kind kind);

  // Inserts the clipboard's (or the selection's) text at the cursor as far
  // as the filter and the limit let it.
  void PasteFiltered(QClipboard::Mode mode = QClipboard::Clipboard);

  // Beeps and announces the refusal.
  void Refuse(const QString& why);

  // Input methods learn the limit of the kind.
  using QLineEdit::inputMethodQuery;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 signals:
  // The user begins an edit: a key, an input method's commit, a paste, a drop.
  void EditStarted();
  // Something that arrived was refused; `why` says what.
  void Refused(const QString& why);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  Feedback& feedback_;

  Kind kind_ = Kind::Variable;
};

}  // namespace dialogs
