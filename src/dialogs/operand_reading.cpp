/*
 * Reads a task text back into the values of a dialog's frames by turning each template of the
 * instruction into an anchored regular expression, with the template's wording taken literally and
 * each field a named group. The alternatives in a group come from the frame's control: a quoted
 * string, digits or lower-case letters for a text frame, as its kinds allow; the escaped items of
 * a list; or any text without quotes or brackets for a file. Templates are tried in catalogue
 * order and the first match wins. OperandReader caches each compiled expression under the
 * template's address, and Accepts adds the dialog's own checks to a successful read.
 */
#include "dialogs/operand_reading.h"

#include <QRegularExpression>
#include <algorithm>

#include "model/catalogue.h"
#include "model/task_text.h"

namespace dialogs {

namespace {

// What each kind of field may hold, as the typing filter lets it in.
const QString kNameChars = QStringLiteral("[a-z]*");
const QString kDigits = QStringLiteral("[0-9]*");
// The quotes are part of the match and ReadWith strips them afterwards; an empty string matches
// here, and Accepts rejects it.
const QString kQuoted = QStringLiteral("\"[^\"\\[\\]]*\"");
const QString kFileName = QStringLiteral("[^\"\\[\\]]*");

// Empty text counts as no digits, so an empty frame falls through to the later cases in ReadWith.
bool AllDigits(const QString& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The kinds a text frame may hold in one template.
unsigned KindsIn(const DialogSpec& spec, int frame, const QString& variant) {
  const FrameSpec& f = spec.frames[size_t(frame)];
  // A frame of fixed kind is read as a name.
  unsigned kinds = f.kinds == kFixed ? unsigned(kVar) : f.kinds;
  const bool writing = variant.startsWith(QStringLiteral("write"));
  if (f.number_on_write_tab && !writing) kinds &= ~unsigned(kNum);
  if (frame == spec.choice_frame) {
    // For BinTabs the kind is the second hyphen-separated part of the variant, so "write-abc"
    // gives "abc"; a match with a kind's name narrows the frame to that one kind.
    const QString kind = spec.choice == TemplateChoice::BinTabs ? variant.section(u'-', 1) : variant;
    for (Kind k : {Kind::Variable, Kind::Number, Kind::String})
      if (KindName(k) == kind) return 1u << unsigned(k);
    if (spec.choice == TemplateChoice::BinTabs) return unsigned(kVar);  // the reading form takes a name
  }
  return kinds;
}

QString FieldPattern(const DialogSpec& spec, int frame, const QString& variant) {
  const FrameSpec& f = spec.frames[size_t(frame)];
  QStringList choices;
  switch (f.control) {
    case Control::Text: {
      const unsigned kinds = KindsIn(spec, frame, variant);
      if (Offers(kinds, Kind::String)) choices << kQuoted;
      if (Offers(kinds, Kind::Number)) choices << kDigits;
      if (Offers(kinds, Kind::Variable)) choices << kNameChars;
      break;
    }
    case Control::Combo:
      // Items are escaped so that punctuation in an item matches itself; a frame without an item
      // source gets no alternatives, and its group then matches only empty text.
      for (const QString& item : f.items ? f.items() : QStringList()) choices << QRegularExpression::escape(item);
      break;
    case Control::File: choices << kFileName; break;
  }
  return QStringLiteral("(?<%1>%2)").arg(f.field, choices.join(u'|'));
}

// The template as an expression: its wording as it stands, each field a
// named group; nothing when a field is one no frame fills.
std::optional<QRegularExpression> TemplateExpression(const DialogSpec& spec, const TaskTemplate& t) {
  QString expression = QStringLiteral("^");
  qsizetype at = 0;
  while (at < t.pattern.size()) {
    const qsizetype open = t.pattern.indexOf(u'{', at);
    const qsizetype close = open < 0 ? -1 : t.pattern.indexOf(u'}', open);
    // With no brace pair left, the rest of the pattern, including a lone "{", is literal wording.
    if (close < 0) {
      expression += QRegularExpression::escape(t.pattern.mid(at));
      break;
    }
    expression += QRegularExpression::escape(t.pattern.mid(at, open - at));
    const QString field = t.pattern.mid(open + 1, close - open - 1);
    int frame = -1;
    // The loop does not stop at a match, so the last frame with that field name wins.
    for (int i = 0; i < int(spec.frames.size()); ++i)
      if (spec.frames[size_t(i)].field == field) frame = i;
    // The whole template becomes unusable; Read caches this empty result as well, so the template
    // is not rebuilt.
    if (frame < 0) return std::nullopt;
    expression += FieldPattern(spec, frame, t.variant);
    at = close + 1;
  }
  expression += QStringLiteral("$");
  return QRegularExpression(expression);
}

std::optional<OperandValues> ReadWith(const DialogSpec& spec, const TaskTemplate& t,
                                      const std::optional<QRegularExpression>& expression, const QString& text) {
  if (!expression) return std::nullopt;
  const QRegularExpressionMatch match = expression->match(text);
  if (!match.hasMatch()) return std::nullopt;

  OperandValues values;
  values.write_tab = t.variant.startsWith(QStringLiteral("write"));
  for (int i = 0; i < int(spec.frames.size()); ++i) {
    const FrameSpec& f = spec.frames[size_t(i)];
    FrameValue v;
    // A frame whose field this template does not name reads as empty text with start -1.
    v.text = match.captured(f.field);
    v.start = match.capturedStart(f.field);
    v.length = match.capturedLength(f.field);
    if (f.control == Control::Text) {
      const unsigned kinds = KindsIn(spec, i, t.variant);
      if (v.text.startsWith(u'"')) {
        v.kind = Kind::String;
        // "\"abc\"" becomes abc, while start and length still cover the quotes.
        v.text = v.text.mid(1, v.text.size() - 2);
      } else if (Offers(kinds, Kind::Number) && (AllDigits(v.text) || !Offers(kinds, Kind::Variable))) {
        v.kind = Kind::Number;
      } else if (v.text.isEmpty() && Offers(kinds, f.initial)) {
        v.kind = f.initial;
      } else {
        v.kind = Kind::Variable;
      }
    }
    values.frames.push_back(v);
  }
  return values;
}

}  // namespace

// Each call uses a fresh reader, so no compiled expression carries over to the next call.
std::optional<OperandValues> ReadOperands(const DialogSpec& spec, const QString& text) {
  return OperandReader().Read(spec, text);
}

bool DialogAccepts(const QString& text) { return OperandReader().Accepts(text); }

std::optional<OperandValues> OperandReader::Read(const DialogSpec& spec, const QString& text) {
  for (const TaskTemplate& t : Info(spec.id).templates) {
    auto compiled = expressions_.find(&t);
    // emplace stores even an empty optional, so a template that cannot be compiled is tried only
    // once per reader.
    if (compiled == expressions_.end()) compiled = expressions_.emplace(&t, TemplateExpression(spec, t)).first;
    if (auto values = ReadWith(spec, t, compiled->second, text)) return values;
  }
  return std::nullopt;
}

bool OperandReader::Accepts(const QString& text) {
  const DialogSpec* spec = FindDialog(Mnemonic(text));
  if (!spec) return false;
  const std::optional<OperandValues> values = Read(*spec, text);
  if (!values) return false;
  // ReadWith pushes one value per frame in frame order, so index i names the same frame in both
  // vectors.
  for (size_t i = 0; i < spec->frames.size(); ++i) {
    const FrameValue& v = values->frames[i];
    switch (spec->frames[i].control) {
      case Control::Text:
        // The field's filter would fold an upper-case letter of a name: the
        // text must be what the field holds as it stands.
        if (v.text.isEmpty() || v.text.size() > LengthLimit(v.kind) || FilterTyped(v.kind, v.text) != v.text)
          return false;
        break;
      case Control::File:
        if (v.text.isEmpty() || !FilterTyped(Kind::String, v.text)) return false;
        break;
      case Control::Combo: break;  // the template takes only the list's items
    }
  }
  // A string right operand is allowed only with the operators in this string; the check is skipped
  // when either the "R" or the "OP" frame is missing.
  if (spec->condition_check) {
    const QString operators_for_strings = QStringLiteral("＝≠");
    std::optional<FrameValue> right, op;
    for (size_t i = 0; i < spec->frames.size(); ++i) {
      if (spec->frames[i].field == QStringLiteral("R")) right = values->frames[i];
      if (spec->frames[i].field == QStringLiteral("OP")) op = values->frames[i];
    }
    if (right && op && right->kind == Kind::String && !operators_for_strings.contains(op->text)) return false;
  }
  return true;
}

}  // namespace dialogs
