#include "dialogs/dialog_table.h"

#include "model/catalogue.h"

namespace dialogs {

namespace {

constexpr unsigned kVarNum = kVar | kNum;
constexpr unsigned kAll = kVar | kNum | kStr;

FrameSpec Text(const QString& caption, const QString& field, unsigned kinds = kVar, Kind initial = Kind::Variable) {
  FrameSpec f;
  f.caption = caption;
  f.field = field;
  f.kinds = kinds;
  f.initial = initial;
  return f;
}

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

QStringList Characters(const QString& text) {
  QStringList list;
  for (QChar c : text) list << QString(c);
  return list;
}

QStringList CalOperatorItems() { return Characters(choices::CalOperators()); }
QStringList CmpOperatorItems() { return Characters(choices::CmpOperators()); }

// The value frame of the byte-file dialog: a number only when writing.
FrameSpec ByteValue() {
  FrameSpec f = Text("値", "S3", kVarNum);
  f.number_on_write_tab = true;
  return f;
}

DialogSpec D(const QString& mnemonic, std::vector<FrameSpec> frames, std::vector<int> rows = {},
             TemplateChoice choice = TemplateChoice::Single, int choice_frame = -1, bool condition_check = false) {
  return DialogSpec{mnemonic, std::move(frames), std::move(rows), choice, choice_frame, condition_check};
}

std::vector<DialogSpec> BuildTable() {
  const auto by_kind = TemplateChoice::ByKind;
  return {
      D("NOP", {}),
      D("DLY", {List("行間ウェイト", "S1", choices::LineWaits)}),

      D("VAR", {Text("新規変数名", "S1")}),
      D("MOV", {Text("値を変更する変数名", "S1"), Text("変更する値", "S2", kAll)}, {}, by_kind, 1),
      D("INC", {Text("値を増減する変数名", "S1"), List("増減する量", "S2", choices::Amounts, "0")}),
      D("SWP", {Text("入れ替える変数名１", "S1"), Text("入れ替える変数名２", "S2")}),
      D("CAL",
        {Text("計算内容１", "L", kVarNum), List("演算子", "OP", CalOperatorItems), Text("計算内容２", "R", kVarNum),
         Text("計算結果の受取変数", "S2")}),
      D("SVC", {Text("変換する変数名", "S1")}),
      D("DIM", {Text("入替変数名", "S1"), Text("入替配列変数名", "B"), Text("配列要素", "I", kVarNum)}),

      D("LBL", {Text("新規ラベル名", "S1", kFixed)}),
      D("CMP",
        {Text("分岐条件１", "L"), List("比較演算子", "OP", CmpOperatorItems), Text("分岐条件２", "R", kAll),
         Text("ジャンプ先ラベル名", "S2", kFixed)},
        {},
        TemplateChoice::Single,
        -1,
        true),
      D("FUN", {Text("関数のラベル名", "S1", kFixed)}),
      D("CLL", {Text("関数のラベル名", "S1", kFixed)}),
      D("RET", {}),
      D("END", {}),
      D("MRG", {Files("連結ファイル", "S1", "*.tvr")}),

      D("HLT", {Text("待機時間", "S1", kVarNum)}),
      D("TIM", {Text("受取変数名", "S1")}),
      D("DAY", {Text("受取変数名", "S1")}),
      D("TIC", {Text("受取変数名", "S1")}),

      D("ABS", {Text("変換する変数名", "S1")}),
      D("NEG", {Text("変換する変数名", "S1")}),
      D("SQR", {Text("変換する変数名", "S1")}),
      D("RND", {Text("取得変数名", "S1")}),

      D("CAT", {Text("変数名", "S1"), Text("追加文字列", "S2", kVar | kStr)}, {}, by_kind, 1),
      D("MID", {Text("対象の変数名", "S1"), Text("取得位置", "S2", kVarNum), Text("受取変数名", "S3")}),
      D("LEN", {Text("対象の変数名", "S1"), Text("受取変数名", "S2")}),
      D("INS",
        {Text("検索対象の変数名", "S1"), Text("検索文字列", "S2", kStr, Kind::String),
         Text("発見場所の格納変数", "S3")}),

      D("DAT", {Text("登録するデータ", "S1", kAll)}, {}, by_kind, 0),
      D("RED", {Text("受取変数名", "S1")}),
      D("RES", {List("取得開始地点", "S1", choices::DataRows)}),
      D("BIN", {Files("ファイル名", "S1", ""), Text("番地", "S2", kVarNum), ByteValue()}, {}, TemplateChoice::BinTabs, 2),

      D("MSG", {Text("出力内容", "S1", kAll)}, {}, by_kind, 0),
      D("POS",
        {Text("表示Ｘ座標", "X", kVarNum), Text("表示Ｙ座標", "Y", kVarNum), Text("表示内容", "S1", kAll),
         List("フォントサイズ", "S2", choices::FontSizes), List("表示色", "S3", choices::ColourNames)},
        {2, 3},
        by_kind,
        2),

      D("CLS", {}),
      D("DOT", {Text("描画Ｘ座標", "X", kVarNum), Text("描画Ｙ座標", "Y", kVarNum), Text("カラーコード", "S1", kVarNum)}),
      D("LIN",
        {Text("描画開始Ｘ座標", "X1", kVarNum), Text("描画開始Ｙ座標", "Y1", kVarNum),
         Text("描画終了Ｘ座標", "X2", kVarNum), Text("描画終了Ｙ座標", "Y2", kVarNum),
         Text("カラーコード", "S1", kVarNum), List("描画方法", "S2", choices::Shapes)},
        {4, 2}),
      D("ARC",
        {Text("円の中心Ｘ座標", "X", kVarNum), Text("円の中心Ｙ座標", "Y", kVarNum), Text("半径", "S1", kVarNum),
         Text("カラーコード", "S2", kVarNum)},
        {2, 2}),
      D("PNT", {Text("取得Ｘ座標", "X", kVarNum), Text("取得Ｙ座標", "Y", kVarNum), Text("受取変数名", "S1")}),
      D("REF", {}),

      D("GET", {Text("取得開始Ｘ座標", "X", kVarNum), Text("取得開始Ｙ座標", "Y", kVarNum), Files("画像ファイル", "S1", "*.bmp")}),
      D("PUT",
        {Text("表示Ｘ座標", "X", kVarNum), Text("表示Ｙ座標", "Y", kVarNum), Files("画像ファイル", "S1", "*.bmp"),
         List("表示方法", "S2", choices::PutModes)},
        {2, 2}),

      D("KEY", {Text("格納する変数名", "S1"), List("ボタンの種類", "S2", choices::Keys)}),
      D("JOY",
        {Text("格納する変数名", "S1"), List("プレイヤー", "S2", choices::Players),
         List("ボタンの種類", "S3", choices::PadButtons)}),

      D("BEP", {}),
      D("MUS", {Files("サウンドファイル", "S1", "*.wav")}),
      D("SND", {Files("サウンドファイル", "S1", "*.wav")}),
  };
}

}  // namespace

const std::vector<DialogSpec>& DialogTable() {
  static const std::vector<DialogSpec> table = BuildTable();
  return table;
}

const DialogSpec* FindDialog(const QString& mnemonic) {
  for (const auto& spec : DialogTable())
    if (spec.mnemonic == mnemonic) return &spec;
  return nullptr;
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
