/*
 * Builds SDL mapping lines for a pad the user teaches. MovedInput compares a snapshot with the
 * rest snapshot to find the input just used, and AsWholeAxis turns a half axis into a whole one
 * for stick fields. InputText spells an input, MappingLine joins the bindings, and WithMappingLine
 * puts the line into the file's text.
 */
#include "platform/pad_mapping.h"

#include <QStringList>
#include <cstdlib>

namespace platform {

QString InputText(const PadInput& input) {
  switch (input.kind) {
    case PadInput::Kind::kButton: return QStringLiteral("b%1").arg(input.index);
    case PadInput::Kind::kHat: return QStringLiteral("h%1.%2").arg(input.index).arg(input.hat_bits);
    case PadInput::Kind::kAxis: break;
  }
  // A half axis gives "+a2" or "-a1", a whole axis "a5", or "a1~" when inverted; inversion on a
  // half axis is not written.
  const QString sign = input.half > 0 ? QStringLiteral("+") : input.half < 0 ? QStringLiteral("-") : QString();
  return sign + QStringLiteral("a%1").arg(input.index) + (input.half == 0 && input.inverted ? "~" : "");
}

std::optional<PadInput> MovedInput(const RawPadState& rest, const RawPadState& now) {
  // A button counts when it is down now but was not at rest; a button past the end of the rest
  // snapshot counts as up at rest.
  for (size_t b = 0; b < now.buttons.size(); ++b)
    if (now.buttons[b] && !(b < rest.buttons.size() && rest.buttons[b]))
      return PadInput{PadInput::Kind::kButton, int(b)};
  for (size_t h = 0; h < now.hats.size(); ++h) {
    const int fresh = now.hats[h] & ~(h < rest.hats.size() ? rest.hats[h] : 0);
    // `fresh & -fresh` keeps the lowest new bit: a hat going from up (1) to up-right (3) gives
    // fresh 2, right.
    if (fresh) return PadInput{PadInput::Kind::kHat, int(h), fresh & -fresh};
  }
  for (size_t a = 0; a < now.axes.size(); ++a) {
    // An axis past the end of the rest snapshot counts from 0.
    const int from = a < rest.axes.size() ? rest.axes[a] : 0;
    if (std::abs(now.axes[a] - from) < kAxisMoved) continue;
    PadInput input{PadInput::Kind::kAxis, int(a)};
    // A trigger resting at -32768 and pushed to 32767 gives a whole axis, not inverted; one
    // resting at 32767 and pulled down gives an inverted one. A stick at 0 moved to 20000 gives
    // half +1.
    if (from <= -kAxisMoved || from >= kAxisMoved)
      input.inverted = from > 0;  // a trigger: from one end to the other
    else
      input.half = now.axes[a] > from ? 1 : -1;
    return input;
  }
  return std::nullopt;
}

PadInput AsWholeAxis(PadInput input) {
  if (input.kind != PadInput::Kind::kAxis || input.half == 0) return input;
  // "-a1" becomes "a1~" and "+a1" becomes "a1".
  input.inverted = input.half < 0;
  input.half = 0;
  return input;
}

QString MappingLine(const QString& guid, const QString& name, const std::vector<PadBinding>& bindings) {
  QString clean;
  // A comma would split the line's fields, and line breaks are control characters, so both leave
  // the name.
  for (QChar c : name)
    if (c != u',' && c.category() != QChar::Other_Control) clean += c;
  clean = clean.trimmed();
  if (clean.isEmpty()) clean = QStringLiteral("Game pad");
  QStringList fields{guid, clean};
  for (const PadBinding& binding : bindings) fields << binding.field + u':' + InputText(binding.input);
  fields << QStringLiteral("platform:Linux");
  return fields.join(u',') + u',';
}

QByteArray WithMappingLine(const QByteArray& file, const QString& line) {
  // GUIDs compare without regard to case. A line with no comma yields the whole line as its GUID.
  const QByteArray guid = line.section(u',', 0, 0).toLatin1().toLower();
  QByteArray out;
  QList<QByteArray> lines = file.split('\n');
  // Without this step, a file ending in a newline would gain an empty line; an empty file splits
  // into one empty entry, which is dropped.
  if (lines.last().isEmpty()) lines.removeLast();  // the end of the last line
  for (const QByteArray& old : lines) {
    // Every old line for the pad is dropped and the new line goes at the end; an empty GUID
    // replaces nothing.
    if (!guid.isEmpty() && old.split(',').value(0).trimmed().toLower() == guid) continue;
    out += old + '\n';
  }
  return out + line.toUtf8() + '\n';
}

}  // namespace platform
