// Keyboard and game-pad input: each stores "1" or "0" into a variable.
#include <algorithm>

#include "interpreter/executors.h"
#include "interpreter/numbers.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "model/catalogue.h"
#include "model/task_text.h"

namespace {

// The leading hexadecimal digits of a text; 0 when there are none.
int LeadingHex(const QString& text) {
  int value = 0;
  for (QChar c : text) {
    const int digit = c.isDigit()                                    ? c.digitValue()
                      : (c.toLower() >= u'a' && c.toLower() <= u'f') ? c.toLower().unicode() - u'a' + 10
                                                                     : -1;
    if (digit < 0 || c.unicode() > 0x7F) break;
    value = std::min(value * 16 + digit, 0xFFFF);
  }
  return value;
}

QString Bit(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

Status ExecKEY(RunContext& run) {
  // The code stands between "0x" and the ":" of the key entry ("0x41 : A").
  const QString& entry = Operand(run, 2);
  const qsizetype hex = entry.indexOf(u"0x");
  const qsizetype colon = entry.indexOf(u':');
  const QString digits = hex >= 0 && colon >= 0 ? SafeMid(entry, hex + 2, colon - hex - 3) : QString();
  return SetVariableValue(run, Operand(run, 1), Bit(run.services.keys.IsDown(LeadingHex(digits))));
}

Status ExecJOY(RunContext& run) {
  const QString& target = Operand(run, 1);
  const QString& player = Operand(run, 2);
  const QString& button = Operand(run, 3);
  bool number = false;
  const int id = player.trimmed().toInt(&number) - 1;
  if (!number || id < 0 || id >= int(run.pads.size())) {
    return Error{QStringLiteral("プレイヤー番号が不正です")};
  }
  PadRecord& pad = run.pads[size_t(id)];
  JoyInfo now;
  const bool answers = run.services.pads.joyGetPos(id, now);
  if (answers) {
    // A pad that took the player since the record (plugged in during the
    // run) is recorded as the start task records one.
    if (const PadArrival arrival = run.services.pads.Arrival(id); arrival.serial != pad.serial) {
      pad = PadRecord{true, arrival.rest.x, arrival.rest.y, arrival.serial};
    }
  }
  if (!pad.ready) {
    return Error{QStringLiteral("ゲームコントローラのリセットが出来ていません")};
  }
  if (!answers) {
    return Error{QStringLiteral("ジョイスティックの取得に失敗しました")};
  }
  if (button.contains(words::PadDirection())) {
    // A direction counts once the stick is past half-way from its rest; the
    // list names them up, down, left, right after the twelve buttons.
    const QStringList names = choices::PadButtons().mid(12);
    const bool on[] = {now.y<0.5 * pad.neutral_y, now.y> 1.5 * pad.neutral_y,
                       now.x<0.5 * pad.neutral_x, now.x> 1.5 * pad.neutral_x};
    for (int d = 0; d < names.size() && d < int(std::size(on)); ++d)
      if (button == names[d]) TRY(SetVariableValue(run, target, Bit(on[d])));
  }
  const QString button_word = words::PadButton();
  const qsizetype at = button.indexOf(button_word);
  if (at >= 0) {
    // "ボタン01" is bit 0 of the mask, "ボタン12" bit 11.
    const double n = RoundHalfEven(TextToNumber(SafeMid(button, at + button_word.size(), 2)));
    return SetVariableValue(run, target, Bit(n >= 1 && n <= 32 && (now.buttons >> int(n - 1)) & 1u));
  }
  return Ok();
}
