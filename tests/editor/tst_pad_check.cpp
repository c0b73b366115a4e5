// ゲームパッドの確認: pads listed by player, their buttons lit, and an
// unknown pad taught through the window's questions.
#include <SDL.h>

#include <sys/stat.h>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "editor/main_window.h"
#include "editor/pad_check.h"
#include "platform/folder_file.h"
#include "virtual_pad.h"

namespace {

// A pad SDL has no mapping for: twelve buttons, three axes, a hat.
struct UnknownPad : VirtualPad {
  explicit UnknownPad(Uint16 product, const char* name = "unknown pad")
      : VirtualPad(product, SDL_JOYSTICK_TYPE_UNKNOWN, 3, 12, 1, name) {}
};

bool Lit(const PadCheckWindow& window, int player, int lamp) {
  auto* box = window.findChild<QGroupBox*>(QStringLiteral("PadPlayer%1").arg(player));
  auto* label = box ? box->findChild<QLabel*>(QStringLiteral("PadLamp%1").arg(lamp)) : nullptr;
  return label && label->property("lit").toBool();
}

QString Title(const PadCheckWindow& window, int player) {
  auto* box = window.findChild<QGroupBox*>(QStringLiteral("PadPlayer%1").arg(player));
  return box->isHidden() ? QString() : box->findChild<QLabel*>("PadTitle")->text();
}

}  // namespace

class TestPadCheck : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    QVERIFY(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0);
    if (SDL_NumJoysticks() > 0) QSKIP("a real game pad is attached");
  }
  void cleanup() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }

  void ListsPadsAndLightsButtons() {
    QTemporaryDir dir;
    PadCheckWindow window(dir.path());
    window.Poll();
    QVERIFY(!window.findChild<QLabel*>("PadNone")->isHidden());
    UnknownPad pad(1);
    QVERIFY(pad.handle);
    window.Poll();
    QVERIFY(window.findChild<QLabel*>("PadNone")->isHidden());
    QVERIFY(Title(window, 1).contains("プレイヤー 1：unknown pad"));
    QVERIFY(Title(window, 1).contains("未登録"));
    QVERIFY(Title(window, 2).isEmpty());
    // Raw: the pad's third button is JOY's button 3; the hat is the cross.
    SDL_JoystickSetVirtualButton(pad.handle, 2, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(pad.handle, 0, SDL_HAT_RIGHT);
    window.Poll();
    for (int lamp = 1; lamp <= 16; ++lamp) QCOMPARE(Lit(window, 1, lamp), lamp == 3 || lamp == 16);
    // Without a mapping the names would not hold: numbers only.
    QCOMPARE(window.findChild<QLabel*>("PadLamp5")->text(), "5");
    // Numbered as the next run numbers them: when the first goes, the
    // second is player 1.
    UnknownPad second(4, "second pad");
    window.Poll();
    QVERIFY(Title(window, 2).contains("プレイヤー 2：second pad"));
    pad.Unplug();
    window.Poll();
    QVERIFY(Title(window, 1).contains("プレイヤー 1：second pad"));
    QVERIFY(Title(window, 2).isEmpty());
    second.Unplug();
    window.Poll();
    QVERIFY(Title(window, 1).isEmpty());
  }

  // Every question answered (one skipped) makes a line that SDL takes: the
  // pad is recognised at once, and the file keeps the lines it had.
  void TeachesAnUnknownPad() {
    QTemporaryDir dir;
    QVERIFY(platform::WriteFolderFile(dir.path(), platform::kPadMappingsFile, "# my pads\nffff,other,a:b1,\n").ok());
    UnknownPad pad(2);
    QVERIFY(pad.handle);
    PadCheckWindow window(dir.path());
    window.Poll();
    QVERIFY(!window.findChild<QGroupBox*>("PadPlayer1")->findChild<QPushButton*>("PadTeach")->isHidden());
    window.StartTeaching(0);
    QVERIFY(window.Teaching());
    QCOMPARE(window.Question(), "プレイヤー 1：1（A）にしたいボタンを押してください");
    auto press = [&](auto&& down, auto&& up) {
      down();
      window.Poll();
      // Held on, it answers nothing more.
      window.Poll();
      up();
      window.Poll();
    };
    auto button = [&](int b) {
      press([&] { SDL_JoystickSetVirtualButton(pad.handle, b, SDL_PRESSED); },
            [&] { SDL_JoystickSetVirtualButton(pad.handle, b, SDL_RELEASED); });
    };
    auto axis = [&](int a, int value) {
      press([&] { SDL_JoystickSetVirtualAxis(pad.handle, a, Sint16(value)); },
            [&] { SDL_JoystickSetVirtualAxis(pad.handle, a, 0); });
    };
    auto hat = [&](Uint8 value) {
      press([&] { SDL_JoystickSetVirtualHat(pad.handle, 0, value); },
            [&] { SDL_JoystickSetVirtualHat(pad.handle, 0, SDL_HAT_CENTERED); });
    };
    button(5);  // A
    button(5);  // the same button again answers nothing
    QCOMPARE(window.Question(), "プレイヤー 1：2（B）にしたいボタンを押してください");
    for (int b : {4, 3, 2, 1, 0}) button(b);  // B X Y LB RB
    QCOMPARE(window.Question(), "プレイヤー 1：7（Back）にしたいボタンを押してください");
    window.SkipQuestion();
    for (int b : {6, 7, 8}) button(b);  // Start LS RS
    axis(2, 32767);                     // LT
    button(9);                          // RT
    QCOMPARE(window.Question(), "プレイヤー 1：十字キー↑ にしたいボタンを押してください");
    for (Uint8 h : {SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_RIGHT}) hat(h);
    QCOMPARE(window.Question(), "プレイヤー 1：左スティックを右に倒してください");
    button(10);  // a stick answers with an axis only
    QCOMPARE(window.Question(), "プレイヤー 1：左スティックを右に倒してください");
    axis(0, -32768);  // this stick reads backwards
    axis(1, 32767);
    QVERIFY(!window.Teaching());
    QVERIFY2(window.Outcome().contains("登録しました"), qPrintable(window.Outcome()));

    const Result<QByteArray> file =
        platform::ReadFolderFile(dir.path(), platform::kPadMappingsFile, platform::kMaxPadMappingsBytes);
    QVERIFY(file.ok());
    QCOMPARE(QString::fromUtf8(*file),
             "# my pads\nffff,other,a:b1,\n" + pad.Guid() +
                 ",unknown pad,a:b5,b:b4,x:b3,y:b2,leftshoulder:b1,rightshoulder:b0,start:b6,leftstick:b7,"
                 "rightstick:b8,lefttrigger:+a2,righttrigger:b9,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,"
                 "leftx:a0~,lefty:a1,platform:Linux,\n");
    window.Poll();
    QVERIFY(Title(window, 1).contains("登録済み"));
    QCOMPARE(window.findChild<QLabel*>("PadLamp5")->text(), "5 LB");
    // Button 1 is now the pad's sixth button, and the stick reads backwards.
    SDL_JoystickSetVirtualButton(pad.handle, 5, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(pad.handle, 0, 32767);
    window.Poll();
    for (int lamp = 1; lamp <= 16; ++lamp) QCOMPARE(Lit(window, 1, lamp), lamp == 1 || lamp == 15);
  }

  void TeachingStopsWhenThePadGoes() {
    QTemporaryDir dir;
    auto pad = std::make_unique<UnknownPad>(3);
    PadCheckWindow window(dir.path());
    window.StartTeaching(0);
    SDL_JoystickSetVirtualButton(pad->handle, 0, SDL_PRESSED);
    window.Poll();
    pad.reset();
    window.Poll();
    QVERIFY(!window.Teaching());
    QVERIFY(window.Outcome().contains("抜けた"));
    QVERIFY(!QFile::exists(dir.filePath(platform::kPadMappingsFile)));
  }

  // A mappings file that cannot be read is never written over.
  void UnreadableFileIsKept() {
    QTemporaryDir dir;
    const QString path = dir.filePath(platform::kPadMappingsFile);
    QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    UnknownPad pad(5);
    PadCheckWindow window(dir.path());
    QVERIFY2(window.Outcome().startsWith("登録したゲームパッドを読めませんでした"), qPrintable(window.Outcome()));
    window.StartTeaching(0);
    SDL_JoystickSetVirtualButton(pad.handle, 0, SDL_PRESSED);
    window.Poll();
    while (window.Teaching()) window.SkipQuestion();
    QVERIFY2(window.Outcome().startsWith("登録できませんでした"), qPrintable(window.Outcome()));
    QVERIFY(QFileInfo(path).isFile() == false && QFileInfo::exists(path));
    window.Poll();
    QVERIFY(Title(window, 1).contains("未登録"));
  }

  void ToolsMenuOpensTheWindow() {
    MainWindow main;
    auto* action = main.findChild<QAction*>("L2_PadCheck");
    QVERIFY(action);
    QCOMPARE(action->text(), "ゲームパッドの確認(&G)...");
    action->trigger();
    auto* window = main.findChild<PadCheckWindow*>("PadCheckWindow");
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), "ゲームパッドの確認");
    QVERIFY(window->isVisible());
    action->trigger();  // the same window again
    QCOMPARE(main.findChildren<PadCheckWindow*>().size(), 1);
  }
};

QTEST_MAIN(TestPadCheck)
#include "tst_pad_check.moc"
