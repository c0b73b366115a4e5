/*
 * Builds, once, the table of specifications that the instruction dialog reads. There is one
 * DialogSpec per palette instruction, listing its operand frames (text, combo or file), how they
 * are laid out in rows, and how the dialog picks a template. Small helpers fill the FrameSpec
 * defaults, and BuildTable checks the table's size and order. DialogFor indexes the table by
 * registry position minus the first palette index, and FindDialog maps a three-letter mnemonic
 * onto it.
 */
#include "dialogs/dialog_table.h"

#include "model/catalogue.h"

namespace dialogs {

namespace {

// These are frames that take a variable or a number, and frames that also take a string.
constexpr unsigned kVarNum = kVar | kNum;
constexpr unsigned kAll = kVar | kNum | kStr;

// A text frame. By default only the variable option is enabled and chosen.
FrameSpec Text(const QString& caption, const QString& field, unsigned kinds = kVar, Kind initial = Kind::Variable) {
  FrameSpec f;
  f.caption = caption;
  f.field = field;
  f.kinds = kinds;
  f.initial = initial;
  return f;
}

// A combo frame. items is called to fill the list, and an empty initial_item selects the first
// item.
FrameSpec List(const QString& caption, const QString& field, ItemsFn items, const QString& initial_item = {}) {
  FrameSpec f;
  f.control = Control::Combo;
  f.caption = caption;
  f.field = field;
  f.items = items;
  f.initial_item = initial_item;
  return f;
}

FrameSpec Files(const QString& caption, const QString& field, const QString& pattern) {
  FrameSpec f;
  f.control = Control::File;
  f.caption = caption;
  f.field = field;
  f.pattern = pattern;
  return f;
}

// Splits a text into one-character items, so that a catalogue string becomes a combo list: "ab"
// gives "a" and "b".
QStringList Characters(const QString& text) {
  QStringList list;
  for (QChar c : text) list << QString(c);
  return list;
}

QStringList CalOperatorItems() { return Characters(choices::CalOperators()); }
QStringList CmpOperatorItems() { return Characters(choices::CmpOperators()); }

// The value frame of the byte-file dialog: a number only when writing.
FrameSpec ByteValue() {
  // The number option is enabled only while BIN's write tab is chosen; on the read tab the frame
  // takes a variable.
  FrameSpec f = Text("値", "S3", kVarNum);
  f.number_on_write_tab = true;
  return f;
}

using I = Instruction;

// Shorthand for one table row. The mnemonic comes from the instruction. By default the row uses a
// single template, no choice frame and no condition check, and empty rows mean rows of up to four
// frames.
DialogSpec D(Instruction id, std::vector<FrameSpec> frames, std::vector<int> rows = {},
             TemplateChoice choice = TemplateChoice::Single, int choice_frame = -1, bool condition_check = false) {
  return DialogSpec{id, MnemonicText(id), std::move(frames), std::move(rows), choice, choice_frame, condition_check};
}

// rows gives frames per screen row. For example, POS's {2, 3} puts the two coordinates on the
// first row and the text, size and colour on the second.
std::vector<DialogSpec> BuildTable() {
  // In by_kind rows, choice_frame is the frame whose chosen kind names the template variant: MOV
  // uses frame 1 (the value), while DAT and MSG use frame 0.
  const auto by_kind = TemplateChoice::ByKind;
  // One row per palette instruction, in the order of the registry.
  const DialogSpec rows[] = {
      D(I::NOP, {}),
      D(I::DLY, {List("行間ウェイト", "S1", choices::LineWaits)}),

      D(I::VAR, {Text("新規変数名", "S1")}),
      D(I::MOV, {Text("値を変更する変数名", "S1"), Text("変更する値", "S2", kAll)}, {}, by_kind, 1),
      D(I::INC, {Text("値を増減する変数名", "S1"), List("増減する量", "S2", choices::Amounts, "0")}),
      D(I::SWP, {Text("入れ替える変数名１", "S1"), Text("入れ替える変数名２", "S2")}),
      D(I::CAL, {Text("計算内容１", "L", kVarNum), List("演算子", "OP", CalOperatorItems),
                 Text("計算内容２", "R", kVarNum), Text("計算結果の受取変数", "S2")}),
      D(I::SVC, {Text("変換する変数名", "S1")}),
      D(I::DIM, {Text("入替変数名", "S1"), Text("入替配列変数名", "B"), Text("配列要素", "I", kVarNum)}),

      D(I::LBL, {Text("新規ラベル名", "S1", kFixed)}),
      D(I::CMP,
        {Text("分岐条件１", "L"), List("比較演算子", "OP", CmpOperatorItems), Text("分岐条件２", "R", kAll),
         Text("ジャンプ先ラベル名", "S2", kFixed)},
        {}, TemplateChoice::Single, -1, true),
      D(I::FUN, {Text("関数のラベル名", "S1", kFixed)}),
      D(I::CLL, {Text("関数のラベル名", "S1", kFixed)}),
      D(I::RET, {}),
      D(I::END, {}),
      D(I::MRG, {Files("連結ファイル", "S1", "*.tvr")}),

      D(I::HLT, {Text("待機時間", "S1", kVarNum)}),
      D(I::TIM, {Text("受取変数名", "S1")}),
      D(I::DAY, {Text("受取変数名", "S1")}),
      D(I::TIC, {Text("受取変数名", "S1")}),

      D(I::ABS, {Text("変換する変数名", "S1")}),
      D(I::NEG, {Text("変換する変数名", "S1")}),
      D(I::SQR, {Text("変換する変数名", "S1")}),
      D(I::RND, {Text("取得変数名", "S1")}),

      D(I::CAT, {Text("変数名", "S1"), Text("追加文字列", "S2", kVar | kStr)}, {}, by_kind, 1),
      D(I::MID, {Text("対象の変数名", "S1"), Text("取得位置", "S2", kVarNum), Text("受取変数名", "S3")}),
      D(I::LEN, {Text("対象の変数名", "S1"), Text("受取変数名", "S2")}),
      D(I::INS, {Text("検索対象の変数名", "S1"), Text("検索文字列", "S2", kStr, Kind::String),
                 Text("発見場所の格納変数", "S3")}),

      D(I::DAT, {Text("登録するデータ", "S1", kAll)}, {}, by_kind, 0),
      D(I::RED, {Text("受取変数名", "S1")}),
      D(I::RES, {List("取得開始地点", "S1", choices::DataRows)}),
      D(I::BIN, {Files("ファイル名", "S1", ""), Text("番地", "S2", kVarNum), ByteValue()}, {}, TemplateChoice::BinTabs,
        2),

      D(I::MSG, {Text("出力内容", "S1", kAll)}, {}, by_kind, 0),
      D(I::POS,
        {Text("表示Ｘ座標", "X", kVarNum), Text("表示Ｙ座標", "Y", kVarNum), Text("表示内容", "S1", kAll),
         List("フォントサイズ", "S2", choices::FontSizes), List("表示色", "S3", choices::ColourNames)},
        {2, 3}, by_kind, 2),

      D(I::CLS, {}),
      D(I::DOT,
        {Text("描画Ｘ座標", "X", kVarNum), Text("描画Ｙ座標", "Y", kVarNum), Text("カラーコード", "S1", kVarNum)}),
      D(I::LIN,
        {Text("描画開始Ｘ座標", "X1", kVarNum), Text("描画開始Ｙ座標", "Y1", kVarNum),
         Text("描画終了Ｘ座標", "X2", kVarNum), Text("描画終了Ｙ座標", "Y2", kVarNum),
         Text("カラーコード", "S1", kVarNum), List("描画方法", "S2", choices::Shapes)},
        {4, 2}),
      D(I::ARC,
        {Text("円の中心Ｘ座標", "X", kVarNum), Text("円の中心Ｙ座標", "Y", kVarNum), Text("半径", "S1", kVarNum),
         Text("カラーコード", "S2", kVarNum)},
        {2, 2}),
      D(I::PNT, {Text("取得Ｘ座標", "X", kVarNum), Text("取得Ｙ座標", "Y", kVarNum), Text("受取変数名", "S1")}),
      D(I::REF, {}),

      D(I::GET, {Text("取得開始Ｘ座標", "X", kVarNum), Text("取得開始Ｙ座標", "Y", kVarNum),
                 Files("画像ファイル", "S1", "*.bmp")}),
      D(I::PUT,
        {Text("表示Ｘ座標", "X", kVarNum), Text("表示Ｙ座標", "Y", kVarNum), Files("画像ファイル", "S1", "*.bmp"),
         List("表示方法", "S2", choices::PutModes)},
        {2, 2}),

      D(I::KEY, {Text("格納する変数名", "S1"), List("ボタンの種類", "S2", choices::Keys)}),
      D(I::JOY, {Text("格納する変数名", "S1"), List("プレイヤー", "S2", choices::Players),
                 List("ボタンの種類", "S3", choices::PadButtons)}),

      D(I::BEP, {}),
      D(I::MUS, {Files("サウンドファイル", "S1", "*.wav")}),
      D(I::SND, {Files("サウンドファイル", "S1", "*.wav")}),
  };
  // A missing or extra row fails the build.
  static_assert(std::size(rows) == kPaletteInstructionCount, "one dialog per palette instruction");
  std::vector<DialogSpec> table(std::begin(rows), std::end(rows));
  // Order is checked only where Q_ASSERT is active. A misplaced row would make DialogFor return
  // another instruction's dialog.
  for (size_t i = 0; i < table.size(); ++i)
    Q_ASSERT(Index(table[i].id) == int(i) + kFirstPaletteInstruction);  // rows in registry order
  return table;
}

}  // namespace

const std::vector<DialogSpec>& DialogTable() {
  // Built on the first call; a function-local static is initialised once, even with concurrent
  // callers.
  static const std::vector<DialogSpec> table = BuildTable();
  return table;
}

// Precondition: id is a palette instruction. An index below kFirstPaletteInstruction would wrap to
// a huge size_t and read outside the table.
const DialogSpec& DialogFor(Instruction id) { return DialogTable()[size_t(Index(id) - kFirstPaletteInstruction)]; }

const DialogSpec* FindDialog(const QString& mnemonic) {
  // Only three-character texts are parsed. Anything else, or an instruction before the palette,
  // gives nullptr.
  const auto id = mnemonic.size() == 3 ? ParseMnemonic(mnemonic) : std::nullopt;
  return id && Index(*id) >= kFirstPaletteInstruction ? &DialogFor(*id) : nullptr;
}

QString KindName(Kind kind) {
  switch (kind) {
    case Kind::Variable: return QStringLiteral("variable");
    case Kind::Number: return QStringLiteral("number");
    case Kind::String: return QStringLiteral("string");
  }
  return {};
}

}  // namespace dialogs
