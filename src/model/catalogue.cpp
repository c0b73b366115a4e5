#include "model/catalogue.h"

namespace {

std::vector<InstructionInfo> BuildCatalogue() {
  using T = TaskTemplate;
  return {
      {"NOP", 1, "何もしない", "StateNOP", "何もしない", {T{"", "NOP：何もしない"}}},
      {"DLY", 1, "行間ｳｪｲﾄ", "StateDLY", "行間ウェイト", {T{"", "DLY：行間ウェイトを [ {S1} ] ミリ秒に変更する"}}},

      {"VAR", 2, "変数の準備", "StateVAR", "変数の準備", {T{"", "VAR：変数 [ {S1} ] の準備をする"}}},
      {"MOV", 2, "変数の値を変更", "StateMOV", "変数の値を変更",
       {T{"variable", "MOV：変数 [ {S1} ] の値を、変数 [ {S2} ] と同じ値にする"},
        T{"number", "MOV：変数 [ {S1} ] の値を、数値 [ {S2} ] に変更する"},
        T{"string", "MOV：変数 [ {S1} ] の値を、文字列 [ {S2} ] に変更する"}}},
      {"INC", 2, "変数の値を増減", "StateINC", "変数の値を増減", {T{"", "INC：変数 [ {S1} ] の値を [ {S2} ] ほど増やす"}}},
      {"SWP", 2, "変数の値を入替", "StateSWP", "変数の値を入替", {T{"", "SWP：変数 [ {S1} ] と、変数 [ {S2} ] の値を入れ替える"}}},
      {"CAL", 2, "演算処理", "StateCAL", "演算処理",
       {T{"", "CAL：与式の [ {L}{OP}{R} ] を計算し、その計算結果を変数 [ {S2} ] に格納する"}}},
      {"SVC", 2, "文字列・数値の変換", "StateSVC", "文字列・数値の変換", {T{"", "SVC：変数 [ {S1} ] の値を、文字列⇔数値に変換する"}}},
      {"DIM", 2, "配列参照", "StateDIM", "配列参照", {T{"", "DIM：変数 [ {S1} ] と、変数 [ {B}({I}) ] の値を入れ替える"}}},

      {"LBL", 3, "ﾗﾍﾞﾙの新規作成", "StateLBL", "ラベルの新規作成", {T{"", "LBL：ラベル [ {S1} ]"}}},
      {"CMP", 3, "条件分岐", "StateCMP", "条件分岐",
       {T{"", "CMP：[ {L}{OP}{R} ] の条件を満たしたら、次はラベル [ {S2} ] から処理を続ける"}}},
      {"FUN", 3, "自作関数の作成", "StateFUN", "自作関数の作成", {T{"", "FUN：自作関数 [ {S1} ] の開始"}}},
      {"CLL", 3, "自作関数に進む", "StateCLL", "自作関数に進む", {T{"", "CLL：自作関数 [ {S1} ] に進む"}}},
      {"RET", 3, "関数から脱出する", "StateRET", "関数から脱出する", {T{"", "RET：関数から脱出する"}}},
      {"END", 3, "ﾌﾟﾛｸﾞﾗﾑを終了する", "StateEND", "プログラムを終了する", {T{"", "END：プログラムを終了する"}}},
      {"MRG", 3, "ﾌﾟﾛｸﾞﾗﾑを連結する", "StateMRG", "プログラムを連結する", {T{"", "MRG：[ {S1} ] と連結する"}}},

      {"HLT", 4, "待機時間", "StateHLT", "待機時間", {T{"", "HLT：[ {S1} ] ミリ秒停止する"}}},
      {"TIM", 4, "現在時刻の取得", "StateTIM", "現在時刻の取得", {T{"", "TIM：変数 [ {S1} ] に現在時刻を格納する"}}},
      {"DAY", 4, "現在日付の取得", "StateDAY", "現在日付の取得", {T{"", "DAY：変数 [ {S1} ] に現在日付を格納する"}}},
      {"TIC", 4, "ﾐﾘ秒の取得", "StateTIC", "ミリ秒の取得", {T{"", "TIC：変数 [ {S1} ] にミリ秒を代入する"}}},

      {"ABS", 5, "変数を絶対値に変換", "StateABS", "変数を絶対値に変換", {T{"", "ABS：変数 [ {S1} ] の値を絶対値に変換"}}},
      {"NEG", 5, "変数の正負を切替", "StateNEG", "変数の正負を切替", {T{"", "NEG：変数 [ {S1} ] の正負を切り替える"}}},
      {"SQR", 5, "平方根の取得", "StateSQR", "平方根の取得", {T{"", "SQR：変数 [ {S1} ] を平方根に変換する"}}},
      {"RND", 5, "乱数の取得", "StateRND", "乱数の取得", {T{"", "RND：変数 [ {S1} ] に乱数を格納する"}}},

      {"CAT", 6, "文字列の追加", "StateCAT", "文字列の追加",
       {T{"variable", "CAT：変数 [ {S1} ] に、変数 [ {S2} ] の文字列を追加する"},
        T{"string", "CAT：変数 [ {S1} ] に、文字列 [ {S2} ] を追加する"}}},
      {"MID", 6, "文字列の部分編集", "StateMID", "文字列の部分編集",
       {T{"", "MID：変数 [ {S1} ] の文字列の左から [ {S2} ] 番目の１文字を変数 [ {S3} ] に格納する"}}},
      {"LEN", 6, "文字列の長さを取得", "StateLEN", "文字列の長さを取得",
       {T{"", "LEN：変数 [ {S1} ] の文字列の長さを変数 [ {S2} ] に代入する"}}},
      {"INS", 6, "文字列の検索", "StateINS", "文字列の検索",
       {T{"", "INS：変数 [ {S1} ] から文字列 [ {S2} ] を検索し、発見した場所を変数 [ {S3} ] に代入する"}}},

      {"DAT", 7, "ﾃﾞｰﾀの登録", "StateDAT", "データの登録",
       {T{"variable", "DAT：データ保管庫に変数 [ {S1} ] の値を登録する"},
        T{"number", "DAT：データ保管庫に数値 [ {S1} ] を登録する"},
        T{"string", "DAT：データ保管庫に文字列 [ {S1} ] を登録する"}}},
      {"RED", 7, "ﾃﾞｰﾀの取得", "StateRED", "データの取得", {T{"", "RED：変数 [ {S1} ] にデータを読み込む"}}},
      {"RES", 7, "ﾃﾞｰﾀの取得順の変更", "StateRES", "データの取得順の変更",
       {T{"", "RES：次からはデータ保管庫の [ {S1} ] 段目より順に取得する"}}},
      {"BIN", 7, "ﾊﾞｲﾅﾘ操作", "StateBIN", "バイナリ操作",
       {T{"read", "BIN：ファイル [ {S1} ] の [ {S2} ] バイト目の値を変数 [ {S3} ] で受け取る"},
        T{"write-variable", "BIN：ファイル [ {S1} ] の [ {S2} ] バイト目に変数 [ {S3} ] の値を書き込む"},
        T{"write-number", "BIN：ファイル [ {S1} ] の [ {S2} ] バイト目に数値 [ {S3} ] を書き込む"}}},

      {"MSG", 8, "ﾒｯｾｰｼﾞ出力", "StateMSG", "メッセージ出力",
       {T{"variable", "MSG：変数 [ {S1} ] の値をメッセージ表示する"},
        T{"number", "MSG：数値 [ {S1} ] をメッセージ表示する"},
        T{"string", "MSG：文字列 [ {S1} ] をメッセージ表示する"}}},
      {"POS", 8, "画面出力", "StatePOS", "画面出力",
       {T{"variable", "POS：座標 ( {X} , {Y} ) に変数 [ {S1} ] の値をフォントサイズが [ {S2} ] の大きさで [ {S3} ] の文字で表示する"},
        T{"number", "POS：座標 ( {X} , {Y} ) に数値 [ {S1} ] をフォントサイズが [ {S2} ] の大きさで [ {S3} ] の文字で表示する"},
        T{"string", "POS：座標 ( {X} , {Y} ) に文字列 [ {S1} ] をフォントサイズが [ {S2} ] の大きさで [ {S3} ] の文字で表示する"}}},

      {"CLS", 9, "画面を全消去する", "StateCLS", "画面を全消去する", {T{"", "CLS：画面を全消去する"}}},
      {"DOT", 9, "点の描画", "StateDOT", "点の描画", {T{"", "DOT：座標 ( {X} , {Y} ) に、カラーコードが [ {S1} ] の点を描画する"}}},
      {"LIN", 9, "直線の描画", "StateLIN", "直線の描画",
       {T{"", "LIN：座標 ( {X1} , {Y1} ) から ( {X2} , {Y2} ) まで、カラーコードが [ {S1} ] の [ {S2} ] を描画する"}}},
      {"ARC", 9, "円の描画", "StateARC", "円の描画",
       {T{"", "ARC：中心座標 ( {X} , {Y} ) に、半径が [ {S1} ] の、カラーコードが [ {S2} ] の円を描画する"}}},
      {"PNT", 9, "ｶﾗｰｺｰﾄﾞの取得", "StatePNT", "カラーコードの取得",
       {T{"", "PNT：座標 ( {X} , {Y} ) のカラーコードを変数 [ {S1} ] に格納する"}}},
      {"REF", 9, "画面の更新", "StateREF", "画面の更新", {T{"", "REF：画面を更新する"}}},

      {"GET", 10, "画像取得", "StateGET", "画像取得", {T{"", "GET：座標 ( {X} , {Y} ) に表示されている画像を [ {S1} ] に保存する"}}},
      {"PUT", 10, "画像表示", "StatePUT", "画像表示", {T{"", "PUT：座標 ( {X} , {Y} ) に、画像 [ {S1} ] を [ {S2} ] 表示する"}}},

      {"KEY", 11, "ｷｰﾎﾞｰﾄﾞ入力", "StateKEY", "キーボード入力",
       {T{"", "KEY：変数 [ {S1} ] にキーボードの [ {S2} ] の押下状態を格納する"}}},
      {"JOY", 11, "ｹﾞｰﾑﾊﾟｯﾄﾞ入力", "StateJOY", "ゲームパッド入力",
       {T{"", "JOY：変数 [ {S1} ] にプレイヤー [ {S2} ] のゲームパッドの [ {S3} ] の押下状態を格納する"}}},

      {"BEP", 12, "ﾋﾞｰﾌﾟ音を鳴らす", "StateBEP", "ビープ音を鳴らす", {T{"", "BEP：ビープ音を鳴らす"}}},
      {"MUS", 12, "音楽再生", "StateMUS", "音楽再生", {T{"", "MUS：サウンドファイルの [ {S1} ] をループ再生する"}}},
      {"SND", 12, "効果音再生", "StateSND", "効果音再生", {T{"", "SND：サウンドファイルの [ {S1} ] を再生する"}}},
  };
}

QStringList NumberRange(int from, int to) {
  QStringList list;
  list.reserve(to - from + 1);
  for (int i = from; i <= to; ++i) list << QString::number(i);
  return list;
}

}  // namespace

const std::vector<InstructionInfo>& Catalogue() {
  static const std::vector<InstructionInfo> table = BuildCatalogue();
  return table;
}

const InstructionInfo* FindInstruction(const QString& mnemonic) {
  for (const auto& info : Catalogue())
    if (info.mnemonic == mnemonic) return &info;
  return nullptr;
}

const TaskTemplate* FindTemplate(const QString& mnemonic, const QString& variant) {
  const InstructionInfo* info = FindInstruction(mnemonic);
  if (!info) return nullptr;
  if (variant.isEmpty()) return &info->templates.front();
  for (const auto& t : info->templates)
    if (t.variant == variant) return &t;
  return nullptr;
}

QString ComposeTaskText(const QString& pattern, const std::vector<Field>& fields) {
  QString out;
  qsizetype i = 0;
  while (i < pattern.size()) {
    const qsizetype open = pattern.indexOf(u'{', i);
    const qsizetype close = open < 0 ? -1 : pattern.indexOf(u'}', open);
    if (close < 0) {
      out += pattern.mid(i);
      break;
    }
    out += pattern.mid(i, open - i);
    const QString name = pattern.mid(open + 1, close - open - 1);
    for (const auto& f : fields)
      if (f.name == name) {
        out += f.value;
        break;
      }
    i = close + 1;
  }
  return out;
}

namespace choices {

QStringList LineWaits() { return {"0", "10", "25", "50", "100", "250", "500", "1000", "2000", "3000", "5000"}; }
QStringList Amounts() { return NumberRange(-1000, 1000); }
QStringList DataRows() { return NumberRange(1, 1000); }
QString CalOperators() { return QStringLiteral("＋－×÷％"); }
QString CmpOperators() { return QStringLiteral("＝≠≦＜≧＞"); }

QStringList Keys() {
  QStringList list;
  for (char c = 'A'; c <= 'Z'; ++c)
    list << QStringLiteral("0x%1 : %2").arg(QString::number(int(c), 16).toUpper(), QString(QChar(c)));
  list << "0x08 : バックスペース" << "0x0D : エンター" << "0x20 : スペース" << "0x25 : カーソル←"
       << "0x26 : カーソル↑" << "0x27 : カーソル→" << "0x28 : カーソル↓";
  return list;
}

QStringList Players() { return {"1", "2", "3", "4", "5"}; }

QStringList PadButtons() {
  QStringList list;
  for (int i = 1; i <= 12; ++i) list << QStringLiteral("ボタン%1").arg(i, 2, 10, QLatin1Char('0'));
  list << "十字キー↑" << "十字キー↓" << "十字キー←" << "十字キー→";
  return list;
}

QStringList FontSizes() {
  return {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};
}
QStringList ColourNames() { return {"黒色", "青色", "赤色", "紫色", "緑色", "水色", "黄色", "白色"}; }
QStringList Shapes() { return {"直線", "四角形", "塗りつぶし四角形"}; }
QStringList PutModes() { return {"COPY", "AND", "OR", "XOR"}; }

}  // namespace choices
