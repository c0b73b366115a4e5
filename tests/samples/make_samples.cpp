// Writes the sample programs of samples/ and their index, samples.txt.
// Every task text is composed from the catalogue's templates, and every
// operand is one that the instruction's dialog would let a user type or
// choose, so a sample can be rebuilt by hand box for box.
//   make-samples DIR
// DIR must already hold the bitmaps and wave files that the samples name
// (scripts/make_sample_media.sh writes them).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "dialogs/dialog_table.h"
#include "model/catalogue.h"
#include "model/pad_buttons.h"
#include "model/program_file.h"
#include "model/task_text.h"
#include "platform/program_files.h"
#include "program_builder.h"

namespace {

using dialogs::Kind;

[[noreturn]] void Fail(const QString& why) {
  std::fprintf(stderr, "make-samples: %s\n", why.toUtf8().constData());
  std::exit(1);
}

// How the interpreter tells an operand's kind: a double quote makes a
// string, a first letter "a" to "z" a variable, anything else a number.
Kind KindOf(const QString& value) {
  if (value.contains(u'"')) return Kind::String;
  if (!value.isEmpty() && value[0] >= u'a' && value[0] <= u'z') return Kind::Variable;
  return Kind::Number;
}

// Whether a user could type `value` into a field of `kind`.
bool Typeable(Kind kind, const QString& value) {
  QString inner = value;
  if (kind == Kind::String) {
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"')) return false;
    inner = value.mid(1, value.size() - 2);
  }
  if (inner.isEmpty() || inner.size() > dialogs::LengthLimit(kind)) return false;
  const auto filtered = dialogs::FilterTyped(kind, inner);
  return filtered && *filtered == inner;
}

// One task text: the instruction's template filled with the fields, after
// checking each field against the instruction's dialog.
QString Task(const QString& mnemonic, const std::vector<Field>& fields) {
  const dialogs::DialogSpec* spec = dialogs::FindDialog(mnemonic);
  if (!spec) Fail("no dialog for " + mnemonic);
  auto value_of = [&](const QString& name) -> QString {
    for (const Field& f : fields)
      if (f.name == name) return f.value;
    Fail(mnemonic + ": field " + name + " missing");
  };
  for (const Field& f : fields) {
    bool known = false;
    for (const auto& frame : spec->frames) known |= frame.field == f.name;
    if (!known) Fail(mnemonic + ": no field " + f.name);
  }
  for (const auto& frame : spec->frames) {
    const QString value = value_of(frame.field);
    const QString where = mnemonic + " " + frame.field + " [" + value + "]";
    switch (frame.control) {
      case dialogs::Control::Text: {
        const Kind kind = frame.kinds == dialogs::kFixed ? Kind::Variable : KindOf(value);
        if (frame.kinds != dialogs::kFixed && !dialogs::Offers(frame.kinds, kind)) Fail(where + ": kind not offered");
        if (!Typeable(kind, value)) Fail(where + ": cannot be typed");
        break;
      }
      case dialogs::Control::Combo:
        if (!frame.items().contains(value)) Fail(where + ": not in the list");
        break;
      case dialogs::Control::File:
        if (!QDir::match(frame.pattern.isEmpty() ? QStringLiteral("*") : frame.pattern, value))
          Fail(where + ": not a " + frame.pattern + " file");
        break;
    }
  }
  if (spec->condition_check && KindOf(value_of("R")) == Kind::String && !QStringLiteral("＝≠").contains(value_of("OP")))
    Fail(mnemonic + ": a string on the right of an ordering operator");

  QString variant;
  switch (spec->choice) {
    case dialogs::TemplateChoice::Single: break;
    case dialogs::TemplateChoice::ByKind:
      variant = dialogs::KindName(KindOf(value_of(spec->frames[size_t(spec->choice_frame)].field)));
      break;
    case dialogs::TemplateChoice::BinTabs: Fail("byte files are not used by the samples");
  }
  if (!FindTemplate(mnemonic, variant)) Fail(mnemonic + ": no template " + variant);
  return TaskText(mnemonic, fields, variant);
}

// A string operand as typed: between double quotes.
QString Str(const QString& s) { return u'"' + s + u'"'; }

// The instructions that the samples use, by their operands.
QString Var(const QString& v) { return Task("VAR", {{"S1", v}}); }
QString Mov(const QString& v, const QString& value) { return Task("MOV", {{"S1", v}, {"S2", value}}); }
QString Inc(const QString& v, const QString& amount) { return Task("INC", {{"S1", v}, {"S2", amount}}); }
QString Cal(const QString& l, const QString& op, const QString& r, const QString& result) {
  return Task("CAL", {{"L", l}, {"OP", op}, {"R", r}, {"S2", result}});
}
QString Svc(const QString& v) { return Task("SVC", {{"S1", v}}); }
QString Neg(const QString& v) { return Task("NEG", {{"S1", v}}); }
QString Rnd(const QString& v) { return Task("RND", {{"S1", v}}); }
QString Lbl(const QString& name) { return Task("LBL", {{"S1", name}}); }
QString Cmp(const QString& l, const QString& op, const QString& r, const QString& label) {
  return Task("CMP", {{"L", l}, {"OP", op}, {"R", r}, {"S2", label}});
}
QString Fun(const QString& name) { return Task("FUN", {{"S1", name}}); }
QString Cll(const QString& name) { return Task("CLL", {{"S1", name}}); }
QString Ret() { return Task("RET", {}); }
QString End() { return Task("END", {}); }
QString Mrg(const QString& file) { return Task("MRG", {{"S1", file}}); }
QString Hlt(const QString& ms) { return Task("HLT", {{"S1", ms}}); }
QString Tim(const QString& v) { return Task("TIM", {{"S1", v}}); }
QString Day(const QString& v) { return Task("DAY", {{"S1", v}}); }
QString Cat(const QString& v, const QString& s) { return Task("CAT", {{"S1", v}, {"S2", s}}); }
QString Mid(const QString& v, const QString& at, const QString& out) {
  return Task("MID", {{"S1", v}, {"S2", at}, {"S3", out}});
}
QString Dat(const QString& value) { return Task("DAT", {{"S1", value}}); }
QString Red(const QString& v) { return Task("RED", {{"S1", v}}); }
QString Res(const QString& row) { return Task("RES", {{"S1", row}}); }
QString Msg(const QString& value) { return Task("MSG", {{"S1", value}}); }
QString Pos(const QString& x, const QString& y, const QString& value, const QString& size, const QString& colour) {
  return Task("POS", {{"X", x}, {"Y", y}, {"S1", value}, {"S2", size}, {"S3", colour}});
}
QString Cls() { return Task("CLS", {}); }
QString Lin(const QString& x1, const QString& y1, const QString& x2, const QString& y2, const QString& colour,
            const QString& shape) {
  return Task("LIN", {{"X1", x1}, {"Y1", y1}, {"X2", x2}, {"Y2", y2}, {"S1", colour}, {"S2", shape}});
}
QString Box(const QString& x1, const QString& y1, const QString& x2, const QString& y2, const QString& colour) {
  return Lin(x1, y1, x2, y2, colour, "塗りつぶし四角形");
}
QString Arc(const QString& x, const QString& y, const QString& r, const QString& colour) {
  return Task("ARC", {{"X", x}, {"Y", y}, {"S1", r}, {"S2", colour}});
}
QString Pnt(const QString& x, const QString& y, const QString& v) {
  return Task("PNT", {{"X", x}, {"Y", y}, {"S1", v}});
}
QString Ref() { return Task("REF", {}); }
QString Put(const QString& x, const QString& y, const QString& file, const QString& mode) {
  return Task("PUT", {{"X", x}, {"Y", y}, {"S1", file}, {"S2", mode}});
}
// The key's entry in the dialog's list, found by its code ("25" for cursor left).
QString KeyEntry(const QString& code) {
  for (const QString& entry : choices::Keys())
    if (entry.startsWith("0x" + code + " ")) return entry;
  Fail("no key 0x" + code);
}
QString Key(const QString& v, const QString& code) { return Task("KEY", {{"S1", v}, {"S2", KeyEntry(code)}}); }
QString Joy(const QString& v, const QString& player, const QString& button) {
  return Task("JOY", {{"S1", v}, {"S2", player}, {"S3", button}});
}
QString Bep() { return Task("BEP", {}); }
QString Mus(const QString& file) { return Task("MUS", {{"S1", file}}); }
QString Snd(const QString& file) { return Task("SND", {{"S1", file}}); }

const QString kLeft = "25", kUp = "26", kRight = "27", kDown = "28", kSpace = "20", kEnter = "0D";

// "If the key is held, add amount to v", as a beginner builds it: the
// comparison jumps over the change when the key is up.
QStringList KeyMoves(const QString& key, const QString& v, const QString& amount, const QString& skip) {
  return {Key("k", key), Cmp("k", "＝", "0", skip), Inc(v, amount), Lbl(skip)};
}
// Keeps v within low..high.
QStringList Clamp(const QString& v, const QString& low, const QString& high, const QString& skip_low,
                  const QString& skip_high) {
  return {Cmp(v, "≧", low, skip_low),   Mov(v, low),  Lbl(skip_low),
          Cmp(v, "≦", high, skip_high), Mov(v, high), Lbl(skip_high)};
}

// ---- Layout on the canvas ----

// One column of boxes on the canvas. A column either goes on with the chain
// of the column before it or starts a chain of its own (a function, or a
// part that only jumps reach). Its last task links to the next column when
// that one goes on, else back to the task whose text is `loop_to`, else to
// a joint below it.
struct Column {
  enum Start { kGoesOn, kNewChain };
  Start start;
  QStringList tasks;
  QString loop_to = {};
};

constexpr float kLeftEdge = 20, kTopEdge = 20, kColumnStep = 250, kRowStep = 70;

TaskTable Layout(std::vector<Column> columns) {
  if (columns.empty() || columns.front().start != Column::kGoesOn) Fail("a program starts with the start task");
  columns.front().tasks.prepend(kStartText);
  TaskTable table;
  table.Clear();
  int next_slot = 0;
  std::vector<std::vector<int>> placed(columns.size());
  for (size_t c = 0; c < columns.size(); ++c)
    for (int row = 0; row < columns[c].tasks.size(); ++row) {
      if (next_slot >= kSlotCount) Fail("more than 512 tasks");
      TaskRecord& r = table[next_slot];
      r.text = columns[c].tasks[row];
      r.left = kLeftEdge + kColumnStep * float(c);
      r.top = kTopEdge + kRowStep * float(row);
      placed[c].push_back(next_slot++);
    }
  auto slot_of = [&](const QString& text) {
    int found = -1;
    for (int i = 0; i < next_slot; ++i)
      if (table[i].text == text) {
        if (found >= 0) Fail("two tasks read " + text);
        found = i;
      }
    if (found < 0) Fail("no task reads " + text);
    return found;
  };
  for (size_t c = 0; c < columns.size(); ++c) {
    const std::vector<int>& s = placed[c];
    for (size_t i = 0; i + 1 < s.size(); ++i) table[s[i]].link = QString::number(s[i + 1]);
    TaskRecord& last = table[s.back()];
    if (c + 1 < columns.size() && columns[c + 1].start == Column::kGoesOn) {
      last.link = QString::number(placed[c + 1].front());
    } else if (!columns[c].loop_to.isEmpty()) {
      last.link = QString::number(slot_of(columns[c].loop_to));
    } else {
      if (next_slot >= kSlotCount) Fail("more than 512 tasks");
      TaskRecord& joint = table[next_slot];
      joint.text = kJointText;
      joint.left = last.left;
      joint.top = last.top + kRowStep;
      last.link = QString::number(next_slot++);
    }
  }
  return table;
}

// ---- The samples ----

TaskTable Move() {
  QStringList keys = KeyMoves(kLeft, "x", "-8", "nl") + KeyMoves(kRight, "x", "8", "nr");
  QStringList keys2 = KeyMoves(kUp, "y", "-8", "nu") + KeyMoves(kDown, "y", "8", "nd");
  return Layout({
      {Column::kGoesOn, {Var("x"), Var("y"), Var("r"), Var("b"), Var("k"), Mov("x", "304"), Mov("y", "224")}},
      {Column::kGoesOn,
       {Lbl("loop"), Cls(), Pos("8", "4", Str("カーソルキーで動く　スペースキーで終わる"), "16", "白色"),
        Cal("x", "＋", "31", "r"), Cal("y", "＋", "31", "b"), Box("x", "y", "r", "b", "6"), Ref()}},
      {Column::kGoesOn, keys},
      {Column::kGoesOn, keys2},
      {Column::kGoesOn, Clamp("x", "0", "608", "el", "er")},
      {Column::kGoesOn, Clamp("y", "32", "448", "eu", "ed")},
      {Column::kGoesOn, {Key("k", kSpace), Cmp("k", "＝", "0", "loop"), End()}},
  });
}

TaskTable Catch() {
  return Layout({
      {Column::kGoesOn, {Var("x"), Var("y"), Var("c"), Var("p"), Var("q"), Var("l"), Var("r")}},
      {Column::kGoesOn,
       {Var("s"), Var("n"), Var("k"), Var("w"), Var("m"), Mov("l", "276"), Mov("s", "0"), Mov("n", "0")}},
      // A new apple in one of ten places; the data store keeps a record.
      {Column::kGoesOn,
       {Lbl("drop"), Rnd("c"), Cal("c", "％", "10", "c"), Dat("c"), Cal("c", "×", "64", "x"), Inc("x", "20"),
        Mov("y", "0")}},
      {Column::kGoesOn,
       {Lbl("loop"), Cls(), Cal("x", "＋", "23", "p"), Cal("y", "＋", "23", "q"), Box("x", "y", "p", "q", "2"),
        Cal("l", "＋", "63", "r"), Box("l", "448", "r", "463", "5"), Pos("8", "4", Str("得点"), "16", "白色"),
        Pos("64", "4", "s", "16", "白色"), Ref()}},
      {Column::kGoesOn, KeyMoves(kLeft, "l", "-16", "nl") + KeyMoves(kRight, "l", "16", "nr")},
      {Column::kGoesOn, Clamp("l", "0", "576", "el", "er") + QStringList{Inc("y", "8"), Cmp("y", "＜", "424", "loop")}},
      // The apple is down: in the basket when its left edge is within l .. l + 40.
      {Column::kGoesOn,
       {Cal("l", "＋", "40", "r"), Cmp("x", "＜", "l", "miss"), Cmp("x", "＞", "r", "miss"), Inc("s", "1"), Bep(),
        Lbl("miss"), Inc("n", "1"), Cmp("n", "＜", "10", "drop")}},
      {Column::kGoesOn,
       {Cls(), Mov("w", Str("得点は ")), Mov("m", "s"), Svc("m"), Cat("w", "m"), Cat("w", Str(" 点です")),
        Pos("150", "200", "w", "36", "黄色"), Ref(), Msg("w"), End()}},
  });
}

const QStringList kMaze = {
    "################", "#S..#.....#....#", "###.#.###.#.##.#", "#...#...#.#..#.#",
    "#.#.###.#.##.#.#", "#.#.....#...##.#", "#.#####.###.#..#", "#.#...#....##.##",
    "#.#.######....##", "#...#.....###.##", "#.#...#.#.#...G#", "################",
};

TaskTable Maze() {
  QStringList rows;
  for (const QString& row : kMaze) rows << Dat(Str(row));
  // One step of the player: ask the screen what colour the target cell has.
  auto step = [](const QString& key, const QString& skip, const QString& nx, const QString& ny) {
    return QStringList{Key("k", key), Cmp("k", "＝", "0", skip), nx, ny, Cll("move"), Lbl(skip)};
  };
  return Layout({
      {Column::kGoesOn, {Var("w"), Var("ch"), Var("i"), Var("j"), Var("x"), Var("y"), Var("p"), Var("q")}},
      {Column::kGoesOn,
       {Var("r"), Var("t"), Var("px"), Var("py"), Var("nx"), Var("ny"), Var("c"), Var("k"), Var("pc")}},
      // The maze, a row of 16 cells per string: # wall, S start, G goal.
      {Column::kGoesOn, rows},
      {Column::kGoesOn, {Cls(), Mov("y", "0"), Mov("j", "1"), Lbl("row"), Red("w"), Mov("x", "0"), Mov("i", "1")}},
      {Column::kGoesOn,
       {Lbl("cell"), Mid("w", "i", "ch"), Cal("x", "＋", "39", "p"), Cal("y", "＋", "39", "q"),
        Cmp("ch", "≠", Str("#"), "nowall"), Box("x", "y", "p", "q", "1"), Lbl("nowall")}},
      {Column::kGoesOn,
       {Cmp("ch", "≠", Str("G"), "nogoal"), Box("x", "y", "p", "q", "4"), Lbl("nogoal"),
        Cmp("ch", "≠", Str("S"), "nostart"), Mov("px", "x"), Mov("py", "y"), Lbl("nostart")}},
      {Column::kGoesOn,
       {Inc("x", "40"), Inc("i", "1"), Cmp("i", "≦", "16", "cell"), Inc("y", "40"), Inc("j", "1"),
        Cmp("j", "≦", "12", "row"), Mov("pc", "6"), Cll("draw"), Ref()}},
      {Column::kGoesOn, QStringList{Lbl("loop")} + step(kLeft, "nl", Cal("px", "－", "40", "nx"), Mov("ny", "py")) +
                            step(kRight, "nr", Cal("px", "＋", "40", "nx"), Mov("ny", "py"))},
      {Column::kGoesOn,
       step(kUp, "nu", Mov("nx", "px"), Cal("py", "－", "40", "ny")) +
           step(kDown, "nd", Mov("nx", "px"), Cal("py", "＋", "40", "ny")),
       Lbl("loop")},
      // move: to (nx, ny) unless the screen shows a wall (colour code 1) there.
      {Column::kNewChain,
       {Fun("move"), Cal("nx", "＋", "2", "p"), Cal("ny", "＋", "2", "q"), Pnt("p", "q", "c"),
        Cmp("c", "＝", "1", "mvend"), Mov("pc", "0"), Cll("draw"), Mov("px", "nx")}},
      {Column::kGoesOn,
       {Mov("py", "ny"), Mov("pc", "6"), Cll("draw"), Ref(), Cmp("c", "＝", "4", "goal"), Hlt("150"), Lbl("mvend"),
        Ret()}},
      // draw: the player's square at (px, py) in colour code pc.
      {Column::kNewChain,
       {Fun("draw"), Cal("px", "＋", "8", "p"), Cal("py", "＋", "8", "q"), Cal("px", "＋", "31", "r"),
        Cal("py", "＋", "31", "t"), Box("p", "q", "r", "t", "pc"), Ret()}},
      {Column::kNewChain,
       {Lbl("goal"), Pos("200", "200", Str("ゴール！"), "48", "黄色"), Ref(), Msg(Str("ゴール！おめでとう")), End()}},
  });
}

TaskTable Clock() {
  return Layout({
      {Column::kGoesOn, {Var("t"), Var("last"), Var("w"), Var("z"), Var("c"), Var("s"), Var("p")}},
      {Column::kGoesOn, {Var("d"), Var("f"), Var("y"), Var("mo"), Var("dd"), Mov("last", "0"), Cls()}},
      {Column::kGoesOn, {Lbl("loop"), Tim("t"), Cmp("t", "＝", "last", "wait"), Mov("last", "t")}},
      // hhmmss into "hh:mm:ss": as a string, the time keeps its leading zero.
      {Column::kGoesOn,
       {Mov("w", "t"), Svc("w"), Mid("w", "1", "z"), Mid("w", "2", "c"), Cat("z", "c"), Cat("z", Str(":")),
        Mid("w", "3", "c"), Cat("z", "c")}},
      {Column::kGoesOn,
       {Mid("w", "4", "c"), Cat("z", "c"), Cat("z", Str(":")), Mid("w", "5", "c"), Cat("z", "c"), Mid("w", "6", "c"),
        Cat("z", "c")}},
      // yyyymmdd into "yyyy年m月d日".
      {Column::kGoesOn,
       {Day("d"), Cal("d", "÷", "10000", "y"), Mov("f", "y"), Svc("f"), Cat("f", Str("年")), Cal("d", "÷", "100", "mo"),
        Cal("mo", "％", "100", "mo"), Svc("mo"), Cat("f", "mo")}},
      {Column::kGoesOn,
       {Cat("f", Str("月")), Cal("d", "％", "100", "dd"), Svc("dd"), Cat("f", "dd"), Cat("f", Str("日"))}},
      {Column::kGoesOn,
       {Box("0", "100", "639", "330", "0"), Pos("150", "110", "f", "28", "水色"), Pos("176", "170", "z", "72", "白色"),
        Cal("t", "％", "100", "s"), Cal("s", "×", "10", "p"), Inc("p", "20"), Box("20", "300", "619", "315", "1"),
        Box("20", "300", "p", "315", "6"), Ref()}},
      {Column::kGoesOn, {Lbl("wait"), Hlt("100")}, Lbl("loop")},
  });
}

TaskTable Paint() {
  return Layout({
      {Column::kGoesOn, {Var("x"), Var("y"), Var("ox"), Var("oy"), Var("c"), Var("k"), Var("old")}},
      {Column::kGoesOn,
       {Var("i"), Var("px"), Var("qx"), Var("o"), Mov("x", "320"), Mov("y", "240"), Mov("c", "7"), Mov("old", "0"),
        Cll("palette")}},
      {Column::kGoesOn, QStringList{Lbl("loop"), Mov("ox", "x"), Mov("oy", "y")} + KeyMoves(kLeft, "x", "-4", "nl") +
                            KeyMoves(kRight, "x", "4", "nr")},
      {Column::kGoesOn, KeyMoves(kUp, "y", "-4", "nu") + KeyMoves(kDown, "y", "4", "nd")},
      {Column::kGoesOn, Clamp("x", "0", "639", "el", "er") + Clamp("y", "48", "447", "eu", "ed")},
      // A line from the old pen position to the new one, in colour code c.
      {Column::kGoesOn,
       {Lin("ox", "oy", "x", "y", "c", "直線"), Box("600", "452", "631", "475", "c"),
        Lin("600", "452", "631", "475", "7", "四角形")}},
      // Space changes the colour once per press: only when k differs from
      // the state of the last look (old).
      {Column::kGoesOn,
       {Key("k", kSpace), Cmp("k", "＝", "old", "same"), Mov("old", "k"), Cmp("k", "＝", "0", "same"), Inc("c", "1"),
        Cmp("c", "≦", "7", "same"), Mov("c", "0"), Lbl("same")}},
      {Column::kGoesOn,
       {Key("k", "41"), Cmp("k", "＝", "0", "noa"), Arc("x", "y", "30", "c"), Lbl("noa"), Key("k", "43"),
        Cmp("k", "＝", "0", "noc"), Cls(), Cll("palette"), Lbl("noc"), Ref()},
       Lbl("loop")},
      // palette: the eight colour codes along the top, with their numbers.
      {Column::kNewChain,
       {Fun("palette"), Mov("i", "0"), Mov("px", "0"), Lbl("swatch"), Cal("px", "＋", "79", "qx"),
        Box("px", "0", "qx", "23", "i"), Lin("px", "0", "qx", "23", "7", "四角形")}},
      {Column::kGoesOn,
       {Cal("px", "＋", "36", "o"), Pos("o", "26", "i", "12", "白色"), Inc("px", "80"), Inc("i", "1"),
        Cmp("i", "＜", "8", "swatch"),
        Pos("8", "456", Str("矢印キー：線を描く　スペース：色を変える　Ａ：円　Ｃ：全部消す"), "12", "白色"), Ret()}},
  });
}

TaskTable Sprite() {
  auto shown = [](const QString& x, const QString& mode) {
    return QStringList{Put(x, "120", "chick.bmp", mode), Pos(x, "176", Str(mode), "16", "白色")};
  };
  return Layout({
      {Column::kGoesOn, {Var("x"), Var("y"), Var("dx"), Var("dy")}},
      // The four ways of putting the same picture on the background.
      {Column::kGoesOn,
       QStringList{Put("0", "0", "sky.bmp", "COPY"), Pos("20", "20", Str("画像の４つの表示方法"), "24", "白色")} +
           shown("40", "COPY") + shown("160", "AND") + shown("280", "OR")},
      {Column::kGoesOn,
       shown("400", "XOR") +
           QStringList{Put("520", "120", "chickmask.bmp", "AND"), Put("520", "120", "chick.bmp", "OR"),
                       Pos("500", "176", Str("AND＋OR"), "16", "白色"),
                       Pos("20", "260", Str("マスク画像を AND で置いてから OR で重ねると、"), "16", "白色"),
                       Pos("20", "284", Str("背景の上に形どおりに乗ります。"), "16", "白色"), Ref(), Hlt("4000")}},
      // The sprite: background, mask, picture, then one refresh per frame.
      {Column::kGoesOn,
       {Mov("x", "0"), Mov("y", "100"), Mov("dx", "4"), Mov("dy", "3"), Lbl("loop"), Put("0", "0", "sky.bmp", "COPY"),
        Put("x", "y", "chickmask.bmp", "AND"), Put("x", "y", "chick.bmp", "OR"), Ref()}},
      // Bounce off the edges: NEG turns the step around.
      {Column::kGoesOn,
       {Cal("x", "＋", "dx", "x"), Cal("y", "＋", "dy", "y"), Cmp("x", "≧", "0", "la"), Mov("dx", "4"), Lbl("la"),
        Cmp("x", "≦", "588", "lb"), Mov("dx", "4"), Neg("dx"), Lbl("lb")}},
      {Column::kGoesOn,
       {Cmp("y", "≧", "0", "lc"), Mov("dy", "3"), Lbl("lc"), Cmp("y", "≦", "428", "ld"), Mov("dy", "3"), Neg("dy"),
        Lbl("ld")},
       Lbl("loop")},
  });
}

// A key that plays something once per press: the lamp beside its line lights
// until the key is let go.
QStringList SoundKey(const QString& key, const QString& play, const QString& y, const QString& skip,
                     const QString& hold) {
  const QString bottom = QString::number(y.toInt() + 16);
  return {Key("k", key),
          Cmp("k", "＝", "0", skip),
          play,
          Inc("p", "1"),
          Box("30", y, "46", bottom, "6"),
          Ref(),
          Lbl(hold),
          Key("k", key),
          Cmp("k", "＝", "1", hold),
          Box("30", y, "46", bottom, "0"),
          Ref(),
          Lbl(skip)};
}

TaskTable Sound() {
  return Layout({
      {Column::kGoesOn, {Var("k"), Var("p"), Mov("p", "0"), Mus("bgm1.wav"), Cls()}},
      {Column::kGoesOn,
       {Pos("40", "30", Str("音楽と効果音"), "36", "黄色"), Pos("60", "120", Str("Ｚ：ジャンプ"), "20", "白色"),
        Pos("60", "160", Str("Ｘ：コイン"), "20", "白色"), Pos("60", "200", Str("Ｃ：ばくはつ"), "20", "白色"),
        Pos("60", "240", Str("Ｂ：ビープ音"), "20", "白色"),
        Pos("60", "300", Str("エンター：１曲目の音楽"), "20", "水色"),
        Pos("60", "340", Str("スペース：２曲目の音楽"), "20", "水色"),
        Pos("60", "420", Str("Esc キーで終わります"), "16", "白色"), Ref(), Lbl("loop")}},
      {Column::kGoesOn, SoundKey("5A", Snd("jump.wav"), "124", "nz", "hz")},
      {Column::kGoesOn, SoundKey("58", Snd("coin.wav"), "164", "nx", "hx")},
      {Column::kGoesOn, SoundKey("43", Snd("boom.wav"), "204", "nc", "hc")},
      {Column::kGoesOn, SoundKey("42", Bep(), "244", "nb", "hb")},
      {Column::kGoesOn, SoundKey(kEnter, Mus("bgm1.wav"), "304", "ne", "he")},
      {Column::kGoesOn, SoundKey(kSpace, Mus("bgm2.wav"), "344", "ns", "hs"), Lbl("loop")},
  });
}

const QStringList kFortunes = {"大吉", "中吉", "小吉", "吉", "末吉", "凶"};

TaskTable OmikujiFirst() {
  QStringList fortunes;
  for (const QString& f : kFortunes) fortunes << Dat(Str(f));
  return Layout({
      {Column::kGoesOn,
       {Var("k"), Var("n"), Cls(), Pos("176", "100", Str("おみくじ"), "72", "赤色"),
        Pos("130", "260", Str("エンターキーで　おみくじを引きます"), "20", "白色"), Ref()}},
      {Column::kGoesOn, QStringList{Lbl("wait"), Key("k", kEnter), Cmp("k", "＝", "0", "wait")} + fortunes},
      {Column::kGoesOn,
       {Rnd("n"), Cal("n", "％", "6", "n"), Inc("n", "1"),
        Pos("130", "320", Str("つぎのプログラムへ進みます"), "20", "水色"), Ref(), Hlt("1000"), Mrg("omikuji2.tvr")}},
  });
}

TaskTable OmikujiSecond() {
  // n and the data store come from omikuji1.tvr: they outlive the chaining.
  return Layout({
      {Column::kGoesOn,
       {Var("f"), Var("i"), Mov("i", "0"), Lbl("pick"), Red("f"), Inc("i", "1"), Cmp("i", "＜", "n", "pick")}},
      {Column::kGoesOn,
       {Cls(), Pos("170", "100", Str("あなたの運勢は"), "28", "白色"), Pos("248", "200", "f", "72", "黄色"), Ref(),
        Msg("f"), End()}},
  });
}

TaskTable Pad() {
  // Each lamp's two labels: JOY's number (or arrow) in the box, and below
  // it the button's name on a recognised pad (or the direction).
  QStringList labels;
  for (int i = 1; i <= 12; ++i)
    labels << Dat(Str(QString::number(i))) << Dat(Str(QString::fromUtf8(kPadButtonNames[size_t(i - 1)].label)));
  for (const auto& [arrow, way] : {std::pair{"↑", "上"}, {"↓", "下"}, {"←", "左"}, {"→", "右"}})
    labels << Dat(Str(QString::fromUtf8(arrow))) << Dat(Str(QString::fromUtf8(way)));
  const QStringList buttons = choices::PadButtons();
  auto lamps = [&](int from, int to) {
    QStringList tasks;
    for (int i = from; i < to; ++i) tasks << Joy("v", "1", buttons[i]) << Cll("lamp");
    return tasks;
  };
  return Layout({
      {Column::kGoesOn, {Var("v"), Var("c"), Var("x"), Var("y"), Var("r"), Var("b"), Var("l"), Var("k")}},
      // The lamps' labels, read back in order by the lamp function.
      {Column::kGoesOn, labels.mid(0, 8)},
      {Column::kGoesOn, labels.mid(8, 8)},
      {Column::kGoesOn, labels.mid(16, 8)},
      {Column::kGoesOn, labels.mid(24)},
      {Column::kGoesOn,
       {Var("tx"), Var("ty"), Cls(), Pos("40", "40", Str("ゲームパッドテスト"), "36", "黄色"),
        Pos("40", "140", Str("ゲームパッドをつないでから実行してください。"), "20", "白色"),
        Pos("40", "180", Str("スティックにさわらずに、エンターキーを押すと始まります。"), "16", "白色"), Ref()}},
      {Column::kGoesOn,
       {Lbl("wait"), Key("k", kEnter), Cmp("k", "＝", "0", "wait"), Cls(),
        Pos("20", "40", Str("プレイヤー１のボタン１～１２と十字キー（Esc キーで終わる）"), "16", "白色"),
        Pos("20", "70", Str("番号と名前（Ａ・Ｂ…）は、ツールメニューの「ゲームパッドの確認」と同じです。"), "12",
            "白色"),
        Lbl("loop"), Res("1"), Mov("x", "20"), Mov("y", "120")}},
      {Column::kGoesOn, lamps(0, 6)},
      {Column::kGoesOn, lamps(6, 12)},
      {Column::kGoesOn, QStringList{Mov("x", "20"), Mov("y", "260")} + lamps(12, 16) + QStringList{Ref()}, Lbl("loop")},
      // lamp: a box at (x, y), red while v is 1, blue otherwise, labelled
      // with the next two rows of the data store, inside and below; then x
      // moves on.
      {Column::kNewChain,
       {Fun("lamp"), Red("l"), Cal("v", "＋", "1", "c"), Cal("x", "＋", "40", "r"), Cal("y", "＋", "40", "b"),
        Box("x", "y", "r", "b", "c"), Lin("x", "y", "r", "b", "7", "四角形")}},
      {Column::kGoesOn,
       {Cal("x", "＋", "12", "tx"), Cal("y", "＋", "10", "ty"), Pos("tx", "ty", "l", "16", "白色"), Red("l"),
        Cal("y", "＋", "44", "ty"), Pos("x", "ty", "l", "12", "白色"), Inc("x", "50"), Ret()}},
  });
}

// The files that the tasks of a program name in their file fields.
std::set<QString> NamedFiles(const TaskTable& table) {
  std::set<QString> names;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const QString& text = table[slot].text;
    const dialogs::DialogSpec* spec = dialogs::FindDialog(text.left(3));
    if (!spec) continue;
    for (const auto& frame : spec->frames)
      if (frame.control == dialogs::Control::File) names.insert(GetOperandText(text, frame.field.mid(1).toInt()));
  }
  return names;
}

struct Sample {
  QString file, title, description;
  TaskTable (*build)();
  bool listed = true;  // false: reached only by chaining from another sample
};

const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = {
      {"move.tvr", "キャラクターを動かす",
       "カーソルキーで黄色いキャラクターを動かします。毎回、画面を消して描き直して更新します（KEY・CLS・REF）", Move},
      {"catch.tvr", "りんごキャッチ",
       "落ちてくるりんごを左右のカーソルキーでかごに受け止めるゲームです。10個落ちたら得点を表示します", Catch},
      {"maze.tvr", "迷路",
       "データ保管庫に登録した文字列から迷路を描き、カーソルキーでゴールを目指します。壁は画面の色で調べます（DAT・RED"
       "・MID・PNT）",
       Maze},
      {"clock.tvr", "時計", "今日の日付と現在時刻を大きな文字で表示し、秒の進み方を棒で見せます（TIM・DAY・POS）",
       Clock},
      {"paint.tvr", "お絵かき",
       "カーソルキーで線を描きます。スペースで色を変え、Ａで円を描き、Ｃで全部消します（LIN・ARC・カラーコード）",
       Paint},
      {"sprite.tvr", "画像とスプライト",
       "画像の４つの表示方法を見比べてから、ひよこが背景の上を跳ね回ります（PUT・マスク画像）", Sprite},
      {"sound.tvr", "音楽と効果音", "音楽をループ再生しながら、キーを押すと効果音を鳴らします（MUS・SND・BEP）", Sound},
      {"omikuji1.tvr", "おみくじ（２つのファイル）",
       "１つ目のファイルが運勢をデータ保管庫に登録し、omikuji2.tvr に連結して結果を表示します（MRG）", OmikujiFirst},
      {"omikuji2.tvr", "", "", OmikujiSecond, false},
      {"pad.tvr", "ゲームパッドテスト",
       "プレイヤー１のゲームパッドのボタン１～１２（Ａ・Ｂ・Ｘ・Ｙ・ＬＢ…）と十字キーを押すと、その枠が赤く光ります（JO"
       "Y）",
       Pad},
  };
  return samples;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-samples DIR\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  QByteArray index;
  std::set<QString> named;
  for (const Sample& s : Samples()) {
    const TaskTable table = s.build();
    if (const Status r = WriteProgramFile(table, dir.filePath(s.file)); !r.ok()) Fail(r.message());
    if (s.listed) index += (s.file + u'\t' + s.title + u'\t' + s.description + u'\n').toUtf8();
    named.merge(NamedFiles(table));
  }
  QSaveFile file(dir.filePath("samples.txt"));
  if (!file.open(QIODevice::WriteOnly) || file.write(index) != index.size() || !file.commit())
    Fail("cannot write samples.txt");
  for (const QString& name : named)
    if (!QFileInfo(dir.filePath(name)).isFile()) Fail("a task names " + name + ", which is not in " + dir.path());
  return 0;
}
