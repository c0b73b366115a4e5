// The sound-effect maker's window, its 作成 button in the MUS and SND
// dialogs, and the editor's ツール menu.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "dialogs/dialog_table.h"
#include "dialogs/feedback.h"
#include "dialogs/instruction_dialog.h"
#include "editor/editor_ui.h"
#include "editor/help_window.h"
#include "editor/main_window.h"
#include "makers/sound_maker_window.h"
#include "makers/sound_wave.h"
#include "platform/folder_file.h"
#include "platform/sound_capture.h"
#include "recording_prompter.h"
#include "scripted_ui.h"

using makers::SoundMakerWindow;

namespace {

// Keeps what 再生 hands the sound service.
class HeardSound : public SilentSound {
 public:
  // Holds each wave handed to PlayEffect, in the order of the plays. Tests count its entries to
  // count plays, and compare an entry with EncodeWave of the expected samples to check what was
  // heard.
  QList<QByteArray> effects;
  // Only PlayEffect is overridden, and the name argument is dropped, so a test sees only the
  // bytes. Every other call falls through to SilentSound.
  void PlayEffect(const QString&, const QByteArray& wave) override { effects << wave; }
};

// Reads the file through the same folder reader the program uses, capped at kMaxSoundFileBytes.
// Any error result gives an empty array, so a comparison with expected bytes simply fails.
QByteArray FileBytes(const QString& folder, const QString& name) {
  const Result<QByteArray> bytes = platform::ReadFolderFile(folder, name, kMaxSoundFileBytes);
  return bytes.ok() ? *bytes : QByteArray();
}

// A sound that no preset makes: a saw of 4000 samples (0.18 s).
std::vector<int16_t> Saw() {
  std::vector<int16_t> samples(4000);
  // Each sample climbs by 37 and wraps at 20000, then is shifted down by 10000, so values stay in
  // -10000..9999 and fit int16. For example, i=1 gives -9963, and i=541 gives 20017%20000-10000 =
  // -9983.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(int(i * 37 % 20000) - 10000);
  return samples;
}

// Runs `act` once the next modal window of type W shows (a dialog's exec()).
template <typename W>
void WhenModal(std::function<void(W*)> act) {
  // A zero-delay timer fires on the next turn of whatever event loop is running. WhenModal must be
  // armed before the call that opens the window and blocks, so the lambda runs inside that
  // window's own loop. act is captured by value because WhenModal returns long before the timer
  // fires.
  QTimer::singleShot(0, [act] {
    // qobject_cast yields null when no modal widget is active or it is of another type. QVERIFY2
    // then records the failure and returns from the lambda without calling act.
    W* window = qobject_cast<W*>(QApplication::activeModalWidget());
    QVERIFY2(window, "the expected window did not open");
    act(window);
  });
}

}  // namespace

// QTEST_MAIN runs each private slot below as its own test function. Every window lives on that
// slot's stack and is gone when the slot ends.
class TestSoundMaker : public QObject {
  Q_OBJECT

 private slots:
  void PresetsGiveFreshVariationsAndPlayThem() {
    QTemporaryDir dir;
    RecordingPrompter prompter;
    HeardSound heard;
    SoundMakerWindow maker(dir.path(), prompter, &heard);
    auto* jump = maker.findChild<QPushButton*>("Preset_jump");
    QVERIFY(jump);
    // A preset click both sets the params and plays them, so each click adds one entry to
    // heard.effects.
    jump->click();
    const makers::SoundParams first = maker.params();
    jump->click();
    // Pressing the same preset again must give different params, which shows the preset varies its
    // result each time.
    QVERIFY(maker.params() != first);
    QVERIFY(maker.params().slide_octaves > 0);  // a jump rises
    QCOMPARE(heard.effects.size(), 2);
    QVERIFY(heard.effects[1].startsWith("RIFF"));
    // What is played must be exactly the encoding of the rendered current params. EncodeWave
    // returns a Result, which is dereferenced here.
    QCOMPARE(heard.effects[1], *makers::EncodeWave(makers::Render(maker.params()), makers::kSampleRate));
    // With no name set or typed, the preset's key plus .wav fills the name field.
    QCOMPARE(maker.findChild<QLineEdit*>("FileName")->text(), QStringLiteral("jump.wav"));
    // Every preset has its button.
    for (const makers::PresetInfo& info : makers::Presets())
      QVERIFY2(maker.findChild<QPushButton*>(QStringLiteral("Preset_") + info.key), info.key);
    // Play replays the current params without changing them, so the third wave equals the second.
    maker.findChild<QPushButton*>("PlayButton")->click();
    QCOMPARE(heard.effects.size(), 3);
    QCOMPARE(heard.effects[2], heard.effects[1]);
  }

  // A name given (tavrin --sound FILE) or typed stays when a preset is pressed.
  void PresetsKeepANameTheUserChose() {
    QTemporaryDir dir;
    RecordingPrompter prompter;
    HeardSound heard;
    SoundMakerWindow given(dir.path(), prompter, &heard);
    // A name set through SetFileName counts as chosen, so the later preset leaves it in place.
    given.SetFileName("title.wav");
    given.ApplyPreset(makers::Preset::kLaser);
    QCOMPARE(given.findChild<QLineEdit*>("FileName")->text(), QStringLiteral("title.wav"));

    SoundMakerWindow typed(dir.path(), prompter, &heard);
    auto* name = typed.findChild<QLineEdit*>("FileName");
    typed.ApplyPreset(makers::Preset::kHit);
    QCOMPARE(name->text(), QStringLiteral("hit.wav"));
    name->selectAll();
    // Typing replaces the selected hit.wav with ouch and marks the name as typed. The next preset
    // keeps it, and no suffix is added at this point.
    QTest::keyClicks(name, "ouch");
    typed.ApplyPreset(makers::Preset::kCoin);
    QCOMPARE(name->text(), QStringLiteral("ouch"));
  }

  void ControlsShowAndChangeTheParams() {
    QTemporaryDir dir;
    RecordingPrompter prompter;
    HeardSound heard;
    SoundMakerWindow maker(dir.path(), prompter, &heard);
    makers::SoundParams params;
    params.shape = makers::WaveShape::kSaw;
    params.pitch_hz = 440;
    params.slide_octaves = -1.5;
    maker.SetParams(params);
    // params() returns exactly what SetParams gave, so the window keeps the values itself instead
    // of reading them back from slider positions.
    QCOMPARE(maker.params(), params);  // shown without rounding to the sliders' steps
    QCOMPARE(maker.findChild<QComboBox*>("Shape")->currentIndex(), int(makers::WaveShape::kSaw));
    QCOMPARE(maker.findChild<QLabel*>("PitchValue")->text(), QStringLiteral("440 Hz"));
    // The slide is shown with its sign and two decimals.
    QCOMPARE(maker.findChild<QLabel*>("SlideValue")->text(), QStringLiteral("-1.50 オクターブ"));

    auto* pitch = maker.findChild<QSlider*>("Pitch");
    // The slider's ends map to 4000 Hz and 20 Hz, whatever integer range the slider uses.
    pitch->setValue(pitch->maximum());
    QCOMPARE(maker.params().pitch_hz, 4000.0);
    pitch->setValue(pitch->minimum());
    QCOMPARE(maker.params().pitch_hz, 20.0);
    auto* sustain = maker.findChild<QSlider*>("Sustain");
    // Half of the slider's maximum maps to exactly 1.0 s, shown with three decimals.
    sustain->setValue(sustain->maximum() / 2);
    QCOMPARE(maker.params().sustain_s, 1.0);
    QCOMPARE(maker.findChild<QLabel*>("SustainValue")->text(), QStringLiteral("1.000 秒"));
    maker.findChild<QComboBox*>("Shape")->setCurrentIndex(int(makers::WaveShape::kNoise));
    QCOMPARE(maker.params().shape, makers::WaveShape::kNoise);
    // Changing the shape leaves the other numbers alone. Setting controls from code plays nothing,
    // unlike a preset click.
    QCOMPARE(maker.params().sustain_s, 1.0);  // the other numbers stay
    QVERIFY(heard.effects.isEmpty());         // moving by the code plays nothing
  }

  void SaveWritesTheWaveIntoTheFolder() {
    QTemporaryDir dir;
    RecordingPrompter prompter;
    HeardSound heard;
    SoundMakerWindow maker(dir.path(), prompter, &heard);
    maker.show();
    // The surrounding spaces are trimmed and the suffix added, so " boom " is saved as boom.wav.
    maker.findChild<QLineEdit*>("FileName")->setText(QStringLiteral(" boom "));
    maker.findChild<QPushButton*>("SaveButton")->click();
    QCOMPARE(maker.SavedName(), QStringLiteral("boom.wav"));
    QCOMPARE(FileBytes(dir.path(), "boom.wav"),
             *makers::EncodeWave(makers::Render(maker.params()), makers::kSampleRate));
    QCOMPARE(maker.findChild<QLineEdit*>("FileName")->text(), QStringLiteral("boom.wav"));
    QCOMPARE(maker.findChild<QLabel*>("StatusLabel")->text(), QStringLiteral("保存しました: boom.wav"));
    // No box means no question and no error was shown.
    QVERIFY(prompter.boxes.empty());
    QVERIFY(maker.isVisible());  // opened by itself, it stays open for the next effect
  }

  void OverwriteIsAskedAndNoMeansTheOldFileStays() {
    QTemporaryDir dir;
    // A file with known bytes, so a later check can tell whether it was replaced.
    QVERIFY(platform::WriteFolderFile(dir.path(), "old.wav", "old bytes").ok());
    RecordingPrompter prompter;
    HeardSound heard;
    SoundMakerWindow maker(dir.path(), prompter, &heard);
    maker.SetFileName("old.wav");
    // Answers no to the overwrite question.
    prompter.answer = false;
    QVERIFY(!maker.Save());
    QCOMPARE(FileBytes(dir.path(), "old.wav"), QByteArray("old bytes"));
    QCOMPARE(prompter.boxes.size(), size_t(1));
    QCOMPARE(prompter.boxes[0].text, QStringLiteral("ファイルは既に存在します\r\n上書きしますか？"));
    QVERIFY(maker.SavedName().isEmpty());
    prompter.answer = true;
    // After yes, the file starts with a RIFF header in place of the old bytes.
    QVERIFY(maker.Save());
    QVERIFY(FileBytes(dir.path(), "old.wav").startsWith("RIFF"));
  }

  void RefusedNamesAndFailedWritesSaySoAndWriteNothing() {
    QTemporaryDir dir;
    // A folder with a wave name exists but cannot be written as a file.
    QVERIFY(QDir(dir.path()).mkdir("taken.wav"));
    RecordingPrompter prompter;
    // Every question is answered yes, so the refusal of taken.wav must come from the failed write
    // and not from a declined overwrite.
    prompter.answer = true;  // yes, replace: still refused
    HeardSound heard;
    SoundMakerWindow maker(dir.path(), prompter, &heard);
    // The names tried are a path leaving the folder, an empty name, a name with a space, and the
    // folder. Each must fail and show at least one box under the maker's title.
    for (const char* name : {"../up.wav", "", "a b.wav", "taken.wav"}) {
      // Cleared for each name, so the check sees only the boxes this name caused.
      prompter.boxes.clear();
      maker.SetFileName(QString::fromUtf8(name));
      QVERIFY2(!maker.Save(), name);
      QVERIFY2(!prompter.boxes.empty(), name);
      QCOMPARE(prompter.boxes.back().title, QStringLiteral("効果音メーカー"));
    }
    QVERIFY(maker.SavedName().isEmpty());
    // Nothing was written under any name, not even a hidden file, and taken.wav is still a folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(QFileInfo(dir.path() + "/taken.wav").isDir());
  }

  // Opened on an existing file (tavrin --sound ding), the maker shows its
  // sound whole on the second page, plays and saves the part kept, and
  // replaces that file without asking. Without a capture device too (a
  // second run of this test has none): only 録音 needs one.
  void OpenedWaveIsTrimmedPlayedAndSavedOverItself() {
    QTemporaryDir dir;
    const std::vector<int16_t> saw = Saw();
    QVERIFY(makers::SaveWave(dir.path(), "ding.wav", saw, makers::kSampleRate).ok());
    RecordingPrompter prompter;
    HeardSound heard;
    SoundMakerWindow maker(dir.path(), prompter, &heard);
    // Given without a suffix, the name still finds ding.wav.
    maker.StartOn("ding");
    QVERIFY(prompter.boxes.empty());
    auto* pages = maker.findChild<QTabWidget*>("Pages");
    QCOMPARE(pages->currentIndex(), 1);
    QVERIFY(pages->isTabEnabled(1));
    QCOMPARE(pages->tabText(1), QStringLiteral("録音・読み込み"));
    // The record button is enabled exactly when a capture device exists, so this check holds on
    // machines with or without one.
    QCOMPARE(maker.findChild<QPushButton*>("RecordButton")->isEnabled(), SoundRecorder::HasDevice());
    QCOMPARE(maker.findChild<QLineEdit*>("FileName")->text(), QStringLiteral("ding.wav"));
    QCOMPARE(maker.Recording(), saw);
    // Recording is the whole file and CurrentSamples is the part kept. The two are equal before
    // any trim.
    QCOMPARE(maker.CurrentSamples(), saw);
    // The label shows 4000 samples as 0.18 s, both as the total and as the part kept.
    QCOMPARE(maker.findChild<QLabel*>("RecordingLength")->text(),
             QStringLiteral("ding.wav: 0.18 秒（使う部分: 0.18 秒）"));

    auto* start = maker.findChild<QSlider*>("TrimStart");
    auto* end = maker.findChild<QSlider*>("TrimEnd");
    QVERIFY(start->isEnabled() && end->isEnabled());
    // The trim sliders count in samples. Start 1000 and end 3000 keep samples 1000 up to but not
    // including 3000, which is 2000 samples.
    start->setValue(1000);
    end->setValue(3000);
    const std::vector<int16_t> kept(saw.begin() + 1000, saw.begin() + 3000);
    maker.findChild<QPushButton*>("PlayButton")->click();
    QCOMPARE(heard.effects.size(), 1);
    QCOMPARE(heard.effects[0], *makers::EncodeWave(kept, makers::kSampleRate));
    maker.findChild<QPushButton*>("SaveButton")->click();
    QCOMPARE(maker.SavedName(), QStringLiteral("ding.wav"));
    QVERIFY(prompter.boxes.empty());  // no question: the user opened that file to change it
    // Reading the file back gives exactly the kept slice, so saving wrote the trimmed part over
    // the opened file.
    const Result<std::vector<int16_t>> saved = makers::LoadWave(dir.path(), "ding.wav", makers::kSampleRate);
    QVERIFY(saved.ok());
    QCOMPARE(*saved, kept);

    // Another file of that folder is still asked about.
    QVERIFY(makers::SaveWave(dir.path(), "other.wav", saw, makers::kSampleRate).ok());
    maker.SetFileName("other.wav");
    // The prompter's answer was never set in this test, and Save still returns false after asking
    // once. Only the opened file is exempt from the question.
    QVERIFY(!maker.Save());
    QCOMPARE(prompter.boxes.size(), size_t(1));
    QCOMPARE(prompter.boxes[0].text, QStringLiteral("ファイルは既に存在します\r\n上書きしますか？"));
  }

  // A name whose file cannot be read: a message, and the maker starts as for
  // a new file of that name, asking before it replaces the file.
  void UnreadableFileLeavesANewEffectWithItsName() {
    QTemporaryDir dir;
    QVERIFY(platform::WriteFolderFile(dir.path(), "text.wav", "no sound").ok());
    // One name holds text that is no wave, and the other is a folder.
    QVERIFY(QDir(dir.path()).mkdir("folder.wav"));
    const struct {
      const char* name;
      const char* message;  // nullptr: none
    } cases[] = {
        {"text.wav", "音声ファイルとして読めません: text.wav"},
        {"folder.wav", "folder.wav"},
        {"new.wav", nullptr},
    };
    for (const auto& c : cases) {
      // A fresh prompter and maker for each case, so box counts do not carry over between names.
      RecordingPrompter prompter;
      HeardSound heard;
      SoundMakerWindow maker(dir.path(), prompter, &heard);
      maker.StartOn(c.name);
      QCOMPARE(prompter.boxes.size(), size_t(c.message ? 1 : 0));
      if (c.message) QVERIFY2(prompter.boxes[0].text.contains(QString::fromUtf8(c.message)), c.name);
      QCOMPARE(maker.findChild<QTabWidget*>("Pages")->currentIndex(), 0);
      QCOMPARE(maker.findChild<QLineEdit*>("FileName")->text(), QString::fromUtf8(c.name));
      // Each case ends as a new effect: it is on the first page, keeps the name as given, and
      // holds the samples rendered from its params.
      QCOMPARE(maker.CurrentSamples(), makers::Render(maker.params()));
    }
    RecordingPrompter prompter;
    HeardSound heard;
    SoundMakerWindow maker(dir.path(), prompter, &heard);
    maker.StartOn("text.wav");
    QVERIFY(!maker.Save());  // declined
    // A file that StartOn could not read still gets the overwrite question, and its old bytes
    // stay.
    QCOMPARE(prompter.boxes.back().text, QStringLiteral("ファイルは既に存在します\r\n上書きしますか？"));
    QCOMPARE(FileBytes(dir.path(), "text.wav"), QByteArray("no sound"));
  }

  // The editor's SND dialog: 作成 opens the maker, and its saved file comes
  // back into the file list, chosen, and into the task text.
  void MakeButtonPutsTheSavedNameIntoTheField() {
    QTemporaryDir dir;
    // A file that is not a wave still gives the list one entry, so the saved file makes the count
    // two.
    QVERIFY(platform::WriteFolderFile(dir.path(), "a.wav", "x").ok());
    QWidget owner;
    const std::unique_ptr<EditorUi> ui = MakeDesktopUi(&owner, [&dir] { return dir.path(); });
    // Both timers are armed before the call that blocks. The dialog's is armed before
    // OpenInstruction, and the maker's before make->click, so each fires inside the modal loop it
    // expects.
    WhenModal<dialogs::InstructionDialog>([](dialogs::InstructionDialog* dialog) {
      auto* make = dialog->findChild<QPushButton*>("MakeFile(0)");
      QVERIFY(make);
      WhenModal<SoundMakerWindow>([](SoundMakerWindow* maker) {
        maker->findChild<QPushButton*>("Preset_laser")->click();
        maker->findChild<QLineEdit*>("FileName")->setText("zap");
        maker->findChild<QPushButton*>("SaveButton")->click();  // saves and closes
      });
      make->click();
      // After the click returns, no SoundMakerWindow is left among the dialog's children.
      QVERIFY(!dialog->findChild<SoundMakerWindow*>());  // saving closed it
      auto* files = dialog->findChild<QListWidget*>("File(0)");
      QCOMPARE(files->count(), 2);
      QCOMPARE(files->currentItem()->text(), QStringLiteral("zap.wav"));
      QVERIFY(files->currentItem()->isSelected());
      // OK ends the dialog's loop, which lets OpenInstruction below return.
      dialog->findChild<QPushButton*>("OKButton")->click();
    });
    const std::optional<QString> written = ui->OpenInstruction("SND", {}, &owner);
    QVERIFY(written.has_value());
    // qPrintable turns the written text into the failure message.
    QVERIFY2(written->contains("zap.wav"), qPrintable(*written));
    QVERIFY(FileBytes(dir.path(), "zap.wav").startsWith("RIFF"));
  }

  // With a wave file chosen the button reads 編集: the maker opens that
  // file, and 保存 replaces it with the part kept.
  void EditButtonOpensTheChosenWave() {
    QTemporaryDir dir;
    const std::vector<int16_t> saw = Saw();
    // A real wave this time, so choosing it turns the button into 編集 and the maker loads it.
    QVERIFY(makers::SaveWave(dir.path(), "a.wav", saw, makers::kSampleRate).ok());
    QWidget owner;
    const std::unique_ptr<EditorUi> ui = MakeDesktopUi(&owner, [&dir] { return dir.path(); });
    WhenModal<dialogs::InstructionDialog>([&saw](dialogs::InstructionDialog* dialog) {
      auto* files = dialog->findChild<QListWidget*>("File(0)");
      files->setCurrentRow(0);
      WhenModal<SoundMakerWindow>([&saw](SoundMakerWindow* maker) {
        QCOMPARE(maker->Recording(), saw);
        QCOMPARE(maker->findChild<QTabWidget*>("Pages")->currentIndex(), 1);
        // Only the start moves, so the kept part runs from sample 2000 to the end.
        maker->findChild<QSlider*>("TrimStart")->setValue(2000);
        maker->findChild<QPushButton*>("SaveButton")->click();  // saves and closes
      });
      dialog->findChild<QPushButton*>("MakeFile(0)")->click();
      QVERIFY(!dialog->findChild<SoundMakerWindow*>());
      QCOMPARE(files->currentItem()->text(), QStringLiteral("a.wav"));
      dialog->findChild<QPushButton*>("OKButton")->click();
    });
    const std::optional<QString> written = ui->OpenInstruction("SND", {}, &owner);
    QVERIFY(written.has_value());
    QVERIFY(written->contains("a.wav"));
    // The file now holds samples 2000 to 3999 of the saw.
    QCOMPARE(FileBytes(dir.path(), "a.wav"),
             *makers::EncodeWave(std::vector<int16_t>(saw.begin() + 2000, saw.end()), makers::kSampleRate));
  }

  // Closing the maker without saving leaves the list as it was.
  void MakerClosedWithoutSavingChangesNothing() {
    QTemporaryDir dir;
    QVERIFY(makers::SaveWave(dir.path(), "a.wav", Saw(), makers::kSampleRate).ok());
    QWidget owner;
    const std::unique_ptr<EditorUi> ui = MakeDesktopUi(&owner, [&dir] { return dir.path(); });
    WhenModal<dialogs::InstructionDialog>([](dialogs::InstructionDialog* dialog) {
      auto* files = dialog->findChild<QListWidget*>("File(0)");
      files->setCurrentRow(0);
      // With a file chosen the button reads 編集: the maker starts on that name.
      QCOMPARE(dialog->findChild<QPushButton*>("MakeFile(0)")->text(), QStringLiteral("編集"));
      WhenModal<SoundMakerWindow>([](SoundMakerWindow* maker) {
        QCOMPARE(maker->findChild<QLineEdit*>("FileName")->text(), QStringLiteral("a.wav"));
        // Closes the maker without saving.
        maker->findChild<QPushButton*>("CloseButton")->click();
      });
      dialog->findChild<QPushButton*>("MakeFile(0)")->click();
      // The list count and the choice are unchanged.
      QCOMPARE(files->count(), 1);
      QCOMPARE(files->currentItem()->text(), QStringLiteral("a.wav"));
      dialog->findChild<QPushButton*>("OKButton")->click();
    });
    // MUS is used here, and its wave list is also field 0.
    const std::optional<QString> written = ui->OpenInstruction("MUS", {}, &owner);
    QVERIFY(written.has_value());
    QVERIFY(written->contains("a.wav"));
    // No other file was written, hidden or not.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.wav"});
  }

  // Only the lists of wave files get the button.
  void OnlyWaveListsHaveTheMakeButton() {
    QTemporaryDir dir;
    dialogs::Feedback feedback;
    // This maker never returns a name. Only whether its button appears is checked.
    const dialogs::FileMakers wave_maker = {
        {QStringLiteral("*.wav"),
         [](QWidget*, const QString&, const QString&) -> std::optional<QString> { return std::nullopt; }}};
    for (Instruction id : {Instruction::MUS, Instruction::SND}) {
      dialogs::InstructionDialog dialog(dialogs::DialogFor(id), dir.path(), feedback, nullptr, wave_maker);
      QVERIFY(dialog.findChild<QPushButton*>("MakeFile(0)"));
    }
    dialogs::InstructionDialog put(dialogs::DialogFor(Instruction::PUT), dir.path(), feedback, nullptr, wave_maker);
    // PUT's list is not of wave files, so this wave maker adds no button there.
    QVERIFY(put.findChildren<QPushButton*>(QRegularExpression("^MakeFile")).isEmpty());
    // Built without makers, even SND has no button.
    dialogs::InstructionDialog plain(dialogs::DialogFor(Instruction::SND), dir.path(), feedback, nullptr);
    QVERIFY(!plain.findChild<QPushButton*>("MakeFile(0)"));
  }

  void ToolsMenuOpensOneMakerOnTavrinsFolder() {
    QTemporaryDir dir;
    auto scripted = std::make_unique<ScriptedUi>();
    // The main window takes ownership of the scripted UI.
    MainWindow window(std::move(scripted));
    // The folder is set before the maker opens, and the maker must pick it up.
    window.SetTavrinFolder(dir.path());
    QMenu* tools = window.menuBar()->findChild<QMenu*>("L1_Tools");
    QVERIFY(tools);
    QCOMPARE(tools->title(), QStringLiteral("ツール(&T)"));
    QAction* open = window.Action("L2_SoundMaker");
    QVERIFY(open);
    QCOMPARE(open->text(), QStringLiteral("効果音メーカー(&S)..."));
    open->trigger();
    // A second trigger reuses the maker already open, so only one child exists.
    open->trigger();
    const QList<SoundMakerWindow*> makers = window.findChildren<SoundMakerWindow*>();
    QCOMPARE(makers.size(), 1);
    QVERIFY(makers[0]->isVisible());
    QCOMPARE(makers[0]->folder(), dir.path());
    // Opened from the menu, the maker is not modal, unlike when a dialog's button opens it.
    QVERIFY(!makers[0]->isModal());
    // Its ？ button shows the maker's own help page.
    makers[0]->findChild<QPushButton*>("HelpButton")->click();
    // The help window is created as a child of the maker and shows the page named sound_maker.
    auto* help = makers[0]->findChild<HelpWindow*>();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->CurrentPage(), QStringLiteral("sound_maker"));
  }
};

QTEST_MAIN(TestSoundMaker)
#include "tst_sound_maker.moc"
