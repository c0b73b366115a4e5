/*
 * Builds a table of instruction descriptions from the constant rows kRows, once and on first use,
 * and answers look-ups over it: by enum value, by three-letter mnemonic, and by template variant.
 * Compile-time checks require one row per enum value in enum order, so a row's position is its
 * instruction's index and Info needs no search. ComposeTaskText fills the braced fields of a
 * template from name/value pairs. The choices and words namespaces return the fixed lists and
 * words used by the dialogs and executors.
 */
#include "model/catalogue.h"

namespace {

// A template as constant text. An empty pattern marks an unused slot, and BuildCatalogue drops it.
struct TemplateRow {
  std::u16string_view variant, pattern;
};

// One instruction's constant data, which BuildCatalogue turns into the InstructionInfo at the same
// index.
struct Row {
  Instruction id;
  int palette_button;  // 0: not in the palette
  std::u16string_view palette_item, caption;
  // Slot order is kept when the templates are copied, so the first slot is the template that
  // FindTemplate with an empty variant and ComposeTaskText(id, …) use.
  std::array<TemplateRow, 3> templates;  // the unused ones are empty
};

using I = Instruction;

// One row per instruction, in the order of the enum.
constexpr Row kRows[] = {
    {I::RUN, 0, u"", u"", {{{u"", u"RUN：開始"}}}},
    {I::JIN, 0, u"", u"", {{{u"", u"JIN：ジョイント"}}}},
    {I::NOP, 1, u"何もしない", u"何もしない", {{{u"", u"NOP：何もしない"}}}},
    {I::DLY, 1, u"行間ｳｪｲﾄ", u"行間ウェイト", {{{u"", u"DLY：行間ウェイトを [ {S1} ] ミリ秒に変更する"}}}},

    {I::VAR, 2, u"変数の準備", u"変数の準備", {{{u"", u"VAR：変数 [ {S1} ] の準備をする"}}}},
    {I::MOV,
     2,
     u"変数の値を変更",
     u"変数の値を変更",
     {{{u"variable", u"MOV：変数 [ {S1} ] の値を、変数 [ {S2} ] と同じ値にする"},
       {u"number", u"MOV：変数 [ {S1} ] の値を、数値 [ {S2} ] に変更する"},
       {u"string", u"MOV：変数 [ {S1} ] の値を、文字列 [ {S2} ] に変更する"}}}},
    {I::INC, 2, u"変数の値を増減", u"変数の値を増減", {{{u"", u"INC：変数 [ {S1} ] の値を [ {S2} ] ほど増やす"}}}},
    {I::SWP,
     2,
     u"変数の値を入替",
     u"変数の値を入替",
     {{{u"", u"SWP：変数 [ {S1} ] と、変数 [ {S2} ] の値を入れ替える"}}}},
    {I::CAL,
     2,
     u"演算処理",
     u"演算処理",
     {{{u"", u"CAL：与式の [ {L}{OP}{R} ] を計算し、その計算結果を変数 [ {S2} ] に格納する"}}}},
    {I::SVC,
     2,
     u"文字列・数値の変換",
     u"文字列・数値の変換",
     {{{u"", u"SVC：変数 [ {S1} ] の値を、文字列⇔数値に変換する"}}}},
    {I::DIM, 2, u"配列参照", u"配列参照", {{{u"", u"DIM：変数 [ {S1} ] と、変数 [ {B}({I}) ] の値を入れ替える"}}}},

    {I::LBL, 3, u"ﾗﾍﾞﾙの新規作成", u"ラベルの新規作成", {{{u"", u"LBL：ラベル [ {S1} ]"}}}},
    {I::CMP,
     3,
     u"条件分岐",
     u"条件分岐",
     {{{u"", u"CMP：[ {L}{OP}{R} ] の条件を満たしたら、次はラベル [ {S2} ] から処理を続ける"}}}},
    {I::FUN, 3, u"自作関数の作成", u"自作関数の作成", {{{u"", u"FUN：自作関数 [ {S1} ] の開始"}}}},
    {I::CLL, 3, u"自作関数に進む", u"自作関数に進む", {{{u"", u"CLL：自作関数 [ {S1} ] に進む"}}}},
    {I::RET, 3, u"関数から脱出する", u"関数から脱出する", {{{u"", u"RET：関数から脱出する"}}}},
    {I::END, 3, u"ﾌﾟﾛｸﾞﾗﾑを終了する", u"プログラムを終了する", {{{u"", u"END：プログラムを終了する"}}}},
    {I::MRG, 3, u"ﾌﾟﾛｸﾞﾗﾑを連結する", u"プログラムを連結する", {{{u"", u"MRG：[ {S1} ] と連結する"}}}},

    {I::HLT, 4, u"待機時間", u"待機時間", {{{u"", u"HLT：[ {S1} ] ミリ秒停止する"}}}},
    {I::TIM, 4, u"現在時刻の取得", u"現在時刻の取得", {{{u"", u"TIM：変数 [ {S1} ] に現在時刻を格納する"}}}},
    {I::DAY, 4, u"現在日付の取得", u"現在日付の取得", {{{u"", u"DAY：変数 [ {S1} ] に現在日付を格納する"}}}},
    {I::TIC, 4, u"ﾐﾘ秒の取得", u"ミリ秒の取得", {{{u"", u"TIC：変数 [ {S1} ] にミリ秒を代入する"}}}},

    {I::ABS, 5, u"変数を絶対値に変換", u"変数を絶対値に変換", {{{u"", u"ABS：変数 [ {S1} ] の値を絶対値に変換"}}}},
    {I::NEG, 5, u"変数の正負を切替", u"変数の正負を切替", {{{u"", u"NEG：変数 [ {S1} ] の正負を切り替える"}}}},
    {I::SQR, 5, u"平方根の取得", u"平方根の取得", {{{u"", u"SQR：変数 [ {S1} ] を平方根に変換する"}}}},
    {I::RND, 5, u"乱数の取得", u"乱数の取得", {{{u"", u"RND：変数 [ {S1} ] に乱数を格納する"}}}},

    {I::CAT,
     6,
     u"文字列の追加",
     u"文字列の追加",
     {{{u"variable", u"CAT：変数 [ {S1} ] に、変数 [ {S2} ] の文字列を追加する"},
       {u"string", u"CAT：変数 [ {S1} ] に、文字列 [ {S2} ] を追加する"}}}},
    {I::MID,
     6,
     u"文字列の部分編集",
     u"文字列の部分編集",
     {{{u"", u"MID：変数 [ {S1} ] の文字列の左から [ {S2} ] 番目の１文字を変数 [ {S3} ] に格納する"}}}},
    {I::LEN,
     6,
     u"文字列の長さを取得",
     u"文字列の長さを取得",
     {{{u"", u"LEN：変数 [ {S1} ] の文字列の長さを変数 [ {S2} ] に代入する"}}}},
    {I::INS,
     6,
     u"文字列の検索",
     u"文字列の検索",
     {{{u"", u"INS：変数 [ {S1} ] から文字列 [ {S2} ] を検索し、発見した場所を変数 [ {S3} ] に代入する"}}}},

    {I::DAT,
     7,
     u"ﾃﾞｰﾀの登録",
     u"データの登録",
     {{{u"variable", u"DAT：データ保管庫に変数 [ {S1} ] の値を登録する"},
       {u"number", u"DAT：データ保管庫に数値 [ {S1} ] を登録する"},
       {u"string", u"DAT：データ保管庫に文字列 [ {S1} ] を登録する"}}}},
    {I::RED, 7, u"ﾃﾞｰﾀの取得", u"データの取得", {{{u"", u"RED：変数 [ {S1} ] にデータを読み込む"}}}},
    {I::RES,
     7,
     u"ﾃﾞｰﾀの取得順の変更",
     u"データの取得順の変更",
     {{{u"", u"RES：次からはデータ保管庫の [ {S1} ] 段目より順に取得する"}}}},
    {I::BIN,
     7,
     u"ﾊﾞｲﾅﾘ操作",
     u"バイナリ操作",
     {{{u"read", u"BIN：ファイル [ {S1} ] の [ {S2} ] バイト目の値を変数 [ {S3} ] で受け取る"},
       {u"write-variable", u"BIN：ファイル [ {S1} ] の [ {S2} ] バイト目に変数 [ {S3} ] の値を書き込む"},
       {u"write-number", u"BIN：ファイル [ {S1} ] の [ {S2} ] バイト目に数値 [ {S3} ] を書き込む"}}}},

    {I::MSG,
     8,
     u"ﾒｯｾｰｼﾞ出力",
     u"メッセージ出力",
     {{{u"variable", u"MSG：変数 [ {S1} ] の値をメッセージ表示する"},
       {u"number", u"MSG：数値 [ {S1} ] をメッセージ表示する"},
       {u"string", u"MSG：文字列 [ {S1} ] をメッセージ表示する"}}}},
    {I::POS,
     8,
     u"画面出力",
     u"画面出力",
     {{{u"variable",
        u"POS：座標 ( {X} , {Y} ) に変数 [ {S1} ] の値をフォントサイズが [ {S2} ] の大きさで [ {S3} ] "
        u"の文字で表示する"},
       {u"number",
        u"POS：座標 ( {X} , {Y} ) に数値 [ {S1} ] をフォントサイズが [ {S2} ] の大きさで [ {S3} ] の文字で表示する"},
       {u"string",
        u"POS：座標 ( {X} , {Y} ) に文字列 [ {S1} ] をフォントサイズが [ {S2} ] の大きさで [ {S3} ] "
        u"の文字で表示する"}}}},

    {I::CLS, 9, u"画面を全消去する", u"画面を全消去する", {{{u"", u"CLS：画面を全消去する"}}}},
    {I::DOT,
     9,
     u"点の描画",
     u"点の描画",
     {{{u"", u"DOT：座標 ( {X} , {Y} ) に、カラーコードが [ {S1} ] の点を描画する"}}}},
    {I::LIN,
     9,
     u"直線の描画",
     u"直線の描画",
     {{{u"", u"LIN：座標 ( {X1} , {Y1} ) から ( {X2} , {Y2} ) まで、カラーコードが [ {S1} ] の [ {S2} ] を描画する"}}}},
    {I::ARC,
     9,
     u"円の描画",
     u"円の描画",
     {{{u"", u"ARC：中心座標 ( {X} , {Y} ) に、半径が [ {S1} ] の、カラーコードが [ {S2} ] の円を描画する"}}}},
    {I::PNT,
     9,
     u"ｶﾗｰｺｰﾄﾞの取得",
     u"カラーコードの取得",
     {{{u"", u"PNT：座標 ( {X} , {Y} ) のカラーコードを変数 [ {S1} ] に格納する"}}}},
    {I::REF, 9, u"画面の更新", u"画面の更新", {{{u"", u"REF：画面を更新する"}}}},

    {I::GET,
     10,
     u"画像取得",
     u"画像取得",
     {{{u"", u"GET：座標 ( {X} , {Y} ) に表示されている画像を [ {S1} ] に保存する"}}}},
    {I::PUT,
     10,
     u"画像表示",
     u"画像表示",
     {{{u"", u"PUT：座標 ( {X} , {Y} ) に、画像 [ {S1} ] を [ {S2} ] 表示する"}}}},

    {I::KEY,
     11,
     u"ｷｰﾎﾞｰﾄﾞ入力",
     u"キーボード入力",
     {{{u"", u"KEY：変数 [ {S1} ] にキーボードの [ {S2} ] の押下状態を格納する"}}}},
    {I::JOY,
     11,
     u"ｹﾞｰﾑﾊﾟｯﾄﾞ入力",
     u"ゲームパッド入力",
     {{{u"", u"JOY：変数 [ {S1} ] にプレイヤー [ {S2} ] のゲームパッドの [ {S3} ] の押下状態を格納する"}}}},

    {I::BEP, 12, u"ﾋﾞｰﾌﾟ音を鳴らす", u"ビープ音を鳴らす", {{{u"", u"BEP：ビープ音を鳴らす"}}}},
    {I::MUS, 12, u"音楽再生", u"音楽再生", {{{u"", u"MUS：サウンドファイルの [ {S1} ] をループ再生する"}}}},
    {I::SND, 12, u"効果音再生", u"効果音再生", {{{u"", u"SND：サウンドファイルの [ {S1} ] を再生する"}}}},
};
// Together with RowsInEnumOrder below, this lets BuildCatalogue and Info treat a row's position as
// its enum index.
static_assert(std::size(kRows) == kInstructionCount, "one catalogue row per instruction");
// Evaluated at compile time; it returns false at the first row whose id differs from its position.
// For example, swapping the NOP and DLY rows fails at i = 2.
constexpr bool RowsInEnumOrder() {
  for (int i = 0; i < kInstructionCount; ++i)
    if (Index(kRows[i].id) != i) return false;
  return true;
}
static_assert(RowsInEnumOrder(), "catalogue rows in the order of the enum");

// Builds a QString from the view's UTF-16 units. The length comes from the view, so the text needs
// no terminator.
QString Q(std::u16string_view s) { return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size())); }

// Fills each table entry from the row at the same index. The mnemonic text comes from kMnemonics,
// not from the row.
std::array<InstructionInfo, kInstructionCount> BuildCatalogue() {
  std::array<InstructionInfo, kInstructionCount> table;
  for (int i = 0; i < kInstructionCount; ++i) {
    const Row& row = kRows[i];
    InstructionInfo& info = table[size_t(i)];
    info.id = row.id;
    info.mnemonic = MnemonicText(row.id);
    info.palette_button = row.palette_button;
    info.palette_item = Q(row.palette_item);
    // Rows with palette_button 0 (RUN and JIN) get no dialog name. Every other row gets "State"
    // plus its mnemonic, e.g. "StateMOV".
    info.dialog = row.palette_button ? QStringLiteral("State") + info.mnemonic : QString();
    info.caption = Q(row.caption);
    for (const TemplateRow& t : row.templates)
      if (!t.pattern.empty()) info.templates.push_back(TaskTemplate{Q(t.variant), Q(t.pattern)});
  }
  return table;
}

// The function-local static is initialised once, even with concurrent first callers. Each later
// call returns the same table, so pointers handed out by Info, FindInstruction and FindTemplate
// stay valid.
const std::array<InstructionInfo, kInstructionCount>& AllInstructions() {
  static const std::array<InstructionInfo, kInstructionCount> table = BuildCatalogue();
  return table;
}

// Both ends are included; for example, (-1000, 1000) gives 2001 strings.
QStringList NumberRange(int from, int to) {
  QStringList list;
  list.reserve(to - from + 1);
  for (int i = from; i <= to; ++i) list << QString::number(i);
  return list;
}

}  // namespace

// Drops the first kFirstPaletteInstruction entries (RUN and JIN), so element 0 of the span is NOP.
std::span<const InstructionInfo> Catalogue() {
  return std::span<const InstructionInfo>(AllInstructions()).subspan(kFirstPaletteInstruction);
}

// Valid for every instruction, RUN and JIN included, because the table is indexed by enum value.
const InstructionInfo& Info(Instruction id) { return AllInstructions()[size_t(Index(id))]; }

// Only a text of exactly three characters is parsed, so "MOV" matches but a full task text does
// not. RUN and JIN are refused even though ParseMnemonic knows them.
const InstructionInfo* FindInstruction(const QString& mnemonic) {
  const auto id = mnemonic.size() == 3 ? ParseMnemonic(mnemonic) : std::nullopt;
  return id && Index(*id) >= kFirstPaletteInstruction ? &Info(*id) : nullptr;
}

// An empty variant returns the first template, whatever its variant name. Otherwise the variant
// must match exactly: (MOV, "number") gives the second template, while (NOP, "number") gives
// nullptr.
const TaskTemplate* FindTemplate(Instruction id, const QString& variant) {
  const InstructionInfo& info = Info(id);
  if (variant.isEmpty()) return &info.templates.front();
  for (const auto& t : info.templates)
    if (t.variant == variant) return &t;
  return nullptr;
}

const TaskTemplate* FindTemplate(const QString& mnemonic, const QString& variant) {
  const InstructionInfo* info = FindInstruction(mnemonic);
  return info ? FindTemplate(info->id, variant) : nullptr;
}

QString ComposeTaskText(Instruction id, const std::vector<Field>& fields) {
  return ComposeTaskText(Info(id).templates.front().pattern, fields);
}

// Walks the pattern once and replaces each {name} with the value of the first field of that name.
// A name with no matching field vanishes together with its braces. Values are appended to the
// output, never scanned, so braces inside an operand stay literal. Example: "MOV：変数 [ {S1} ]" with
// {S1, "x"} gives "MOV：変数 [ x ]".
QString ComposeTaskText(const QString& pattern, const std::vector<Field>& fields) {
  QString out;
  qsizetype i = 0;
  while (i < pattern.size()) {
    const qsizetype open = pattern.indexOf(u'{', i);
    // When no '{' remains, or a '{' has no '}' after it, the rest of the pattern is copied as it
    // is.
    const qsizetype close = open < 0 ? -1 : pattern.indexOf(u'}', open);
    if (close < 0) {
      out += pattern.mid(i);
      break;
    }
    out += pattern.mid(i, open - i);
    // "{}" yields an empty name, which only a field with an empty name would match.
    const QString name = pattern.mid(open + 1, close - open - 1);
    for (const auto& f : fields)
      if (f.name == name) {
        out += f.value;
        break;
      }
    // Scanning resumes after the closing brace, so a '{' inside a field name is taken as part of
    // that name.
    i = close + 1;
  }
  return out;
}

namespace choices {

QStringList LineWaits() { return {"0", "10", "25", "50", "100", "250", "500", "1000", "2000", "3000", "5000"}; }
QStringList Amounts() { return NumberRange(-1000, 1000); }
QStringList DataRows() { return NumberRange(1, 1000); }
// Each operator is a single full-width QChar in the string.
QString CalOperators() { return QStringLiteral("＋－×÷％"); }
QString CmpOperators() { return QStringLiteral("＝≠≦＜≧＞"); }
// Holds the same six characters as CmpOperators, in a different order.
QString ConditionSearchOrder() { return QStringLiteral("＝≠≧＞≦＜"); }

// Lists A to Z first as "0x41 : A" … "0x5A : Z", where the code is the letter's ASCII value in
// upper-case hex, then seven fixed keys, 33 entries in all.
QStringList Keys() {
  QStringList list;
  for (char c = 'A'; c <= 'Z'; ++c)
    list << QStringLiteral("0x%1 : %2").arg(QString::number(int(c), 16).toUpper(), QString(QChar(c)));
  list << "0x08 : バックスペース"
       << "0x0D : エンター"
       << "0x20 : スペース"
       << "0x25 : カーソル←"
       << "0x26 : カーソル↑"
       << "0x27 : カーソル→"
       << "0x28 : カーソル↓";
  return list;
}

QStringList Players() { return {"1", "2", "3", "4", "5"}; }

QStringList PadButtons() {
  QStringList list;
  // Numbers are zero-padded to two digits ("ボタン01" … "ボタン12"). The four arrows then follow, giving
  // 16 entries.
  for (int i = 1; i <= 12; ++i) list << words::PadButton() + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
  for (QChar arrow : QStringLiteral("↑↓←→")) list << words::PadDirection() + arrow;
  return list;
}

QStringList FontSizes() {
  return {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};
}
QStringList ColourNames() { return {"黒色", "青色", "赤色", "紫色", "緑色", "水色", "黄色", "白色"}; }
QStringList Shapes() { return {"直線", "四角形", "塗りつぶし四角形"}; }
QStringList PutModes() { return {"COPY", "AND", "OR", "XOR"}; }

}  // namespace choices

namespace words {
QString ByteRead() { return QStringLiteral("受け取る"); }
QString ByteWrite() { return QStringLiteral("書き込む"); }
QString PadButton() { return QStringLiteral("ボタン"); }
QString PadDirection() { return QStringLiteral("十字キー"); }
QString ShapeLine() { return QStringLiteral("直線"); }
QString ShapeOutline() { return QStringLiteral("四角"); }
QString ShapeFill() { return QStringLiteral("塗り"); }
}  // namespace words
