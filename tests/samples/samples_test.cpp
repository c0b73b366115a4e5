// The sample programs, run as a user would run them: through tavrin-run on
// virtual time with scripted keys, each on a fresh copy of samples/, and,
// where the outcome is on the screen or needs a game pad, in-process with a
// fake pad and the run's screen at hand.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <map>

#include "../interpreter/harness.h"
#include "interpreter/screen.h"
#include "model/program_file.h"
#include "platform/program_files.h"
#include "tavrin_run.h"

namespace {

const QString kSamples = QStringLiteral(TAVRIN_SAMPLES);

RunOutput RunSample(const SampleCopy& copy, const QString& program, const QStringList& keys) {
  QStringList args{"--virtual-time", "--max-tasks", "200000", "--folder", copy.dir.path()};
  for (const QString& key : keys) args << "--hold-key" << key;
  const QString screen_png = copy.Path("screen.png");
  args << "--screen" << screen_png << copy.Path(program);
  RunOutput out = RunTavrinRun(args);
  out.screen_png = screen_png;
  return out;
}

const QString kFinished = QStringLiteral("box: Tavrin: 終了しました");

// One scripted run of a sample and what must hold afterwards.
struct Case {
  const char* name;
  QString program;
  QStringList keys;  // held for the whole run, virtual-key codes in hex
  std::function<void(const RunOutput&)> check;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A run that the task limit stopped: no box before the finish message.
void Endless(const RunOutput& out) {
  EXPECT_TRUE(out.task_limit);
  EXPECT_EQ(out.boxes, QStringList{kFinished});
}

QImage ScreenOf(const RunOutput& out) {
  QImage image(out.screen_png);
  EXPECT_FALSE(image.isNull());
  return image;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // Cursor keys move the square; it stops at the edges; space ends the program.
      {"move_still",
       "move.tvr",
       {},
       [](const RunOutput& o) {
         Endless(o);
         EXPECT_EQ(o.Variable("x"), "304");
         EXPECT_EQ(o.Variable("y"), "224");
       }},
      // r and b are drawn from x and y after the edges have been kept.
      {"move_right_down",
       "move.tvr",
       {"27", "28"},
       [](const RunOutput& o) {
         Endless(o);
         EXPECT_EQ(o.Variable("r"), "639");
         EXPECT_EQ(o.Variable("b"), "479");
         EXPECT_EQ(ScreenOf(o).pixelColor(620, 460), QColor(Qt::yellow));  // colour code 6
       }},
      {"move_left_up",
       "move.tvr",
       {"25", "26"},
       [](const RunOutput& o) {
         Endless(o);
         EXPECT_EQ(o.Variable("r"), "31");
         EXPECT_EQ(o.Variable("b"), "63");
       }},
      {"move_space_ends",
       "move.tvr",
       {"20"},
       [](const RunOutput& o) {
         EXPECT_FALSE(o.task_limit);
         EXPECT_EQ(o.boxes, QStringList{kFinished});
         EXPECT_EQ(o.Variable("x"), "304");
       }},
      // Ten apples fall at random places that the data store records; the
      // basket catches exactly those that fall where it stands.
      {"catch_still",
       "catch.tvr",
       {},
       [](const RunOutput& o) {
         EXPECT_FALSE(o.task_limit);
         ASSERT_EQ(o.data.size(), 10);
         for (const QString& place : o.data)
           EXPECT_TRUE(place.toInt() >= 0 && place.toInt() <= 9) << place.toStdString();
         EXPECT_EQ(o.Variable("l"), "276");  // over place 4
         EXPECT_EQ(o.Number("s"), o.RowsHolding("4"));
         EXPECT_EQ(o.Variable("n"), "10");
         EXPECT_EQ(o.boxes,
                   (QStringList{QStringLiteral("box: Tavrin: 得点は %1 点です").arg(o.Number("s")), kFinished}));
       }},
      {"catch_left",
       "catch.tvr",
       {"25"},
       [](const RunOutput& o) {
         EXPECT_FALSE(o.task_limit);
         ASSERT_EQ(o.data.size(), 10);
         EXPECT_EQ(o.Variable("l"), "0");  // over place 0
         EXPECT_EQ(o.Number("s"), o.RowsHolding("0"));
         EXPECT_EQ(o.boxes,
                   (QStringList{QStringLiteral("box: Tavrin: 得点は %1 点です").arg(o.Number("s")), kFinished}));
       }},
      // The maze's right-and-down path leads to the goal; walls stop the player.
      {"maze_goal",
       "maze.tvr",
       {"27", "28"},
       [](const RunOutput& o) {
         EXPECT_FALSE(o.task_limit);
         EXPECT_EQ(o.boxes, (QStringList{"box: Tavrin: ゴール！おめでとう", kFinished}));
         EXPECT_EQ(o.Variable("px"), "560");
         EXPECT_EQ(o.Variable("py"), "400");
         EXPECT_EQ(o.data.size(), 12);
       }},
      {"maze_still",
       "maze.tvr",
       {},
       [](const RunOutput& o) {
         Endless(o);
         EXPECT_EQ(o.Variable("px"), "40");
         EXPECT_EQ(o.Variable("py"), "40");
         const QImage screen = ScreenOf(o);
         EXPECT_EQ(screen.pixelColor(2, 2), QColor(Qt::blue));       // a wall
         EXPECT_EQ(screen.pixelColor(562, 402), QColor(Qt::green));  // the goal
         EXPECT_EQ(screen.pixelColor(60, 60), QColor(Qt::yellow));   // the player
       }},
      {"maze_left_up",
       "maze.tvr",
       {"25", "26"},
       [](const RunOutput& o) {
         Endless(o);  // walls on both sides of the start
         EXPECT_EQ(o.Variable("px"), "40");
         EXPECT_EQ(o.Variable("py"), "40");
       }},
      // The clock's texts agree with the time and date they were made from.
      {"clock",
       "clock.tvr",
       {},
       [](const RunOutput& o) {
         Endless(o);
         const QString t = o.Variable("t"), d = o.Variable("d");
         ASSERT_TRUE(QRegularExpression("^\\d{6}$").match(t).hasMatch()) << t.toStdString();
         ASSERT_TRUE(QRegularExpression("^\\d{8}$").match(d).hasMatch()) << d.toStdString();
         const QString z = o.Variable("z");
         // z was made from an earlier reading than the last t, at most a second before.
         EXPECT_TRUE(QRegularExpression("^\"\\d\\d:\\d\\d:\\d\\d\"$").match(z).hasMatch()) << z.toStdString();
         EXPECT_EQ(o.Variable("f"),
                   QStringLiteral("\"%1年%2月%3日\"").arg(d.left(4)).arg(d.mid(4, 2).toInt()).arg(d.mid(6, 2).toInt()));
       }},
      // Arrows draw; space changes the colour once per press, not once per
      // look. ox and oy are the pen's place at the start of a round, after
      // the edges have been kept.
      {"paint_right",
       "paint.tvr",
       {"27"},
       [](const RunOutput& o) {
         Endless(o);
         EXPECT_EQ(o.Variable("ox"), "639");
         EXPECT_EQ(o.Variable("c"), "7");
         const QImage screen = ScreenOf(o);
         EXPECT_EQ(screen.pixelColor(500, 240), QColor(Qt::white));
         EXPECT_EQ(screen.pixelColor(500, 250), QColor(Qt::black));
         EXPECT_EQ(screen.pixelColor(440, 12), QColor(Qt::cyan));  // colour code 5 in the palette
       }},
      {"paint_space_down",
       "paint.tvr",
       {"20", "28"},
       [](const RunOutput& o) {
         Endless(o);
         EXPECT_EQ(o.Variable("c"), "0");
         EXPECT_EQ(o.Variable("old"), "1");
         EXPECT_EQ(o.Variable("oy"), "447");
       }},
      {"sprite",
       "sprite.tvr",
       {},
       [](const RunOutput& o) {
         Endless(o);
         EXPECT_TRUE(o.Number("x") >= -4 && o.Number("x") <= 596) << o.Variable("x").toStdString();
         EXPECT_TRUE(o.Number("y") >= -3 && o.Number("y") <= 434) << o.Variable("y").toStdString();
         EXPECT_EQ(std::abs(o.Number("dx")), 4);
         EXPECT_EQ(std::abs(o.Number("dy")), 3);
       }},
      // Each press plays once, however long the key is held.
      {"sound_still",
       "sound.tvr",
       {},
       [](const RunOutput& o) {
         Endless(o);
         EXPECT_EQ(o.Variable("p"), "0");
       }},
      {"sound_jump",
       "sound.tvr",
       {"5A"},
       [](const RunOutput& o) {
         Endless(o);
         EXPECT_EQ(o.Variable("p"), "1");
       }},
      {"sound_music",
       "sound.tvr",
       {"0D"},
       [](const RunOutput& o) {
         Endless(o);
         EXPECT_EQ(o.Variable("p"), "1");
       }},
      // The first file waits for Enter, then chains to the second, which
      // finds n and the data store that the first one left.
      {"omikuji_wait",
       "omikuji1.tvr",
       {},
       [](const RunOutput& o) {
         Endless(o);
         EXPECT_TRUE(o.data.isEmpty());
       }},
      {"omikuji",
       "omikuji1.tvr",
       {"0D"},
       [](const RunOutput& o) {
         EXPECT_FALSE(o.task_limit);
         EXPECT_EQ(o.data, (QStringList{"\"大吉\"", "\"中吉\"", "\"小吉\"", "\"吉\"", "\"末吉\"", "\"凶\""}));
         const int n = o.Number("n");
         ASSERT_TRUE(n >= 1 && n <= 6) << n;
         EXPECT_EQ(o.Variable("f"), o.data[n - 1]);
         EXPECT_EQ(o.Variable("i"), o.Variable("n"));
         QString shown = o.data[n - 1];
         shown.remove(u'"');
         EXPECT_EQ(o.boxes, (QStringList{"box: Tavrin: " + shown, kFinished}));
       }},
      // Without a pad the test waits on its title screen for Enter.
      {"pad_title",
       "pad.tvr",
       {},
       [](const RunOutput& o) {
         Endless(o);
         EXPECT_EQ(o.data.size(), 32);  // each lamp's number and name
       }},
  };
  return cases;
}

class SampleRun : public testing::TestWithParam<Case> {};

TEST_P(SampleRun, WithScriptedKeys) {
  const Case& c = GetParam();
  SampleCopy copy;
  const RunOutput out = RunSample(copy, c.program, c.keys);
  for (const QString& box : out.boxes) EXPECT_FALSE(box.contains("実行時エラー")) << box.toStdString();
  c.check(out);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleRun, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Every program of the index is in samples/ and has a title and a description.
TEST(SampleIndex, ListsEveryProgram) {
  QFile index(kSamples + "/samples.txt");
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  QStringList listed;
  for (const QString& line : QString::fromUtf8(index.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(u'\t');
    ASSERT_EQ(fields.size(), 3) << line.toStdString();
    EXPECT_TRUE(QFile::exists(kSamples + "/" + fields[0])) << fields[0].toStdString();
    EXPECT_FALSE(fields[1].isEmpty());
    EXPECT_FALSE(fields[2].isEmpty());
    listed << fields[0];
  }
  std::set<QString> run_by_cases;
  for (const Case& c : Cases()) run_by_cases.insert(c.program);
  for (const QString& file : listed) EXPECT_TRUE(run_by_cases.count(file)) << file.toStdString() << " has no run";
  EXPECT_GE(listed.size(), 8);
}

// A run of a sample in this process: its screen and devices at hand.
struct InProcess {
  SampleCopy copy;
  Harness h;
  Screen screen;
  explicit InProcess(const QString& program) {
    h.folder = copy.dir.path();
    h.screen = &screen;
    EXPECT_TRUE(ReadProgramFile(h.program.tasks, copy.Path(program)).ok());
  }
  void Run(uint64_t tasks) {
    RunContext run = h.MakeRun();
    run.task_limit = tasks;
    RunLoop(run);
  }
};

class Keys : public KeyState {
 public:
  std::set<int> down;
  bool IsDown(int key) override { return down.count(key) > 0; }
};

class OnePad : public GamePads {
 public:
  JoyInfo state{32767, 32767, 0, 0};
  bool joyGetPos(int id, JoyInfo& info) override {
    if (id != 0) return false;
    info = state;
    return true;
  }
};

// With 画面の自動更新 off only REF shows a picture: every sample refreshes
// what it draws, so none stays black while its drawing surface is not.
TEST(EverySample, ShowsItsPictureWithoutAutomaticRefresh) {
  for (const QString& program : QStringList{"move.tvr", "catch.tvr", "maze.tvr", "clock.tvr", "paint.tvr", "sprite.tvr",
                                            "sound.tvr", "omikuji1.tvr", "pad.tvr"}) {
    InProcess p(program);
    Keys keys;
    keys.down = {0x0D};  // Enter: the samples that wait for it go on
    p.h.keys = &keys;
    const auto black = [](const QImage& image) {
      const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
      for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
          if ((rgb.pixel(x, y) & 0xFFFFFF) != 0) return false;
      return true;
    };
    p.Run(3000);
    ASSERT_FALSE(black(p.screen.drawing)) << program.toStdString() << " drew nothing";
    EXPECT_FALSE(black(p.screen.display)) << program.toStdString() << " shows a black screen without REF";
  }
}

// Button 5 and the cross key's left, pressed after the start: their lamps
// are red, every other lamp blue.
TEST(PadSample, LampsFollowThePad) {
  InProcess p("pad.tvr");
  Keys keys;
  keys.down = {0x0D};
  OnePad pad;
  p.h.keys = &keys;
  p.h.gamepads = &pad;
  // The start task has taken the rest position by the first pause.
  p.h.pump.on_events = [&] { pad.state = JoyInfo{0, 32767, 0, 1u << 4}; };
  p.Run(3000);
  EXPECT_EQ(p.h.BoxTexts(), QStringList{"終了しました"});
  const QImage& s = p.screen.drawing;
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(s.pixelColor(20 + 50 * i + 3, 120 + 36), i == 4 ? QColor(Qt::red) : QColor(Qt::blue))
        << "button " << i + 1;
  for (int i = 0; i < 4; ++i)  // ↑ ↓ ← →
    EXPECT_EQ(s.pixelColor(20 + 50 * i + 3, 260 + 36), i == 2 ? QColor(Qt::red) : QColor(Qt::blue)) << "arrow " << i;
}

// The refreshed frame shows the chick in its own shape over the background:
// only a 48 x 48 place differs from the background, with no black from the
// sprite's surroundings, and the chick's yellow is there exactly.
TEST(SpriteSample, MaskedSpriteOverTheBackground) {
  InProcess p("sprite.tvr");
  p.Run(2000);
  const QImage frame = p.screen.display.convertToFormat(QImage::Format_RGB32);
  const QImage sky = QImage(p.copy.Path("sky.bmp")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(frame.size(), sky.size());
  int left = frame.width(), top = frame.height(), right = -1, bottom = -1, yellow = 0, black = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      const QRgb f = frame.pixel(x, y);
      if (f == sky.pixel(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      black += qRgb(qRed(f), qGreen(f), qBlue(f)) == qRgb(0, 0, 0);
      yellow += f == qRgb(0xff, 0xdc, 0x00);
    }
  ASSERT_GE(right, 0) << "no sprite on the frame";
  EXPECT_EQ(black, 0);
  EXPECT_LE(right - left, 47);
  EXPECT_LE(bottom - top, 47);
  EXPECT_GT(yellow, 300);
}

}  // namespace
