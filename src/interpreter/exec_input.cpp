// Keyboard and game-pad input: each stores "1" or "0" into a variable.
#include <algorithm>

#include "interpreter/executors.h"
#include "interpreter/numbers.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "model/task_text.h"

namespace {

// The leading hexadecimal digits of a text; 0 when there are none.
int LeadingHex(const QString& text) {
  int value = 0;
  for (QChar c : text) {
    const int digit = c.isDigit() ? c.digitValue() : (c.toLower() >= u'a' && c.toLower() <= u'f') ? c.toLower().unicode() - u'a' + 10 : -1;
    if (digit < 0 || c.unicode() > 0x7F) break;
    value = std::min(value * 16 + digit, 0xFFFF);
  }
  return value;
}

QString Bit(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

void ExecKEY(RunContext& run) {
  const QString task = run.Text();
  const QString target = GetOperandText(task, 1);
  // The code stands between "0x" and the ":" of the key entry ("0x41 : A").
  const QString entry = GetOperandText(task, 2);
  const qsizetype hex = entry.indexOf(u"0x");
  const qsizetype colon = entry.indexOf(u':');
  const QString digits = hex >= 0 && colon >= 0 ? SafeMid(entry, hex + 2, colon - hex - 3) : QString();
  SetVariableValue(run, target, Bit(run.services.keys.IsDown(LeadingHex(digits))));
}

void ExecJOY(RunContext& run) {
  const QString task = run.Text();
  const QString target = GetOperandText(task, 1);
  const QString player = GetOperandText(task, 2);
  const QString button = GetOperandText(task, 3);
  bool number = false;
  const int id = player.trimmed().toInt(&number) - 1;
  if (!number || id < 0 || id >= int(run.pads.size())) {
    ReportError(run, QStringLiteral("プレイヤー番号が不正です"));
    return;
  }
  const PadRecord& pad = run.pads[size_t(id)];
  if (!pad.ready) {
    ReportError(run, QStringLiteral("ゲームコントローラのリセットが出来ていません"));
    return;
  }
  JoyInfo now;
  if (!run.services.pads.joyGetPos(id, now)) {
    ReportError(run, QStringLiteral("ジョイスティックの取得に失敗しました"));
    return;
  }
  if (button.contains(QStringLiteral("十字キー"))) {
    // A direction counts once the stick is past half-way from its rest.
    const struct {
      const char16_t* name;
      bool on;
    } directions[] = {
        {u"十字キー↑", now.y < 0.5 * pad.neutral_y},
        {u"十字キー↓", now.y > 1.5 * pad.neutral_y},
        {u"十字キー←", now.x < 0.5 * pad.neutral_x},
        {u"十字キー→", now.x > 1.5 * pad.neutral_x},
    };
    for (const auto& d : directions)
      if (button == QStringView(d.name) && !SetVariableValue(run, target, Bit(d.on))) return;
  }
  const qsizetype at = button.indexOf(QStringLiteral("ボタン"));
  if (at >= 0) {
    // "ボタン01" is bit 0 of the mask, "ボタン12" bit 11.
    const double n = RoundHalfEven(TextToNumber(SafeMid(button, at + 3, 2)));
    SetVariableValue(run, target, Bit(n >= 1 && n <= 32 && (now.buttons >> int(n - 1)) & 1u));
  }
}
