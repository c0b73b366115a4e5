// The starter library: what it holds, and the window that previews its
// files and copies them into Tavrin's folder.
#include <sndfile.h>

#include <QBuffer>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "editor/asset_library.h"
#include "editor/main_window.h"
#include "model/services.h"
#include "platform/folder_file.h"
#include "recording_prompter.h"
#include "scripted_ui.h"

namespace {

// Folder path supplied by the build through TAVRIN_LIBRARY; every test except the missing-library
// one reads its index and files from here.
const QString kLibrary = TAVRIN_LIBRARY;

// Records each PlayEffect call instead of playing it, so tests can compare what was handed to the
// sound service; paths and effects grow together, one entry per call.
class HeardSound : public SilentSound {
 public:
  QStringList paths;
  QList<QByteArray> effects;
  void PlayEffect(const QString& path, const QByteArray& wave) override {
    paths << path;
    effects << wave;
  }
};

// Reads a whole file through the same folder reader the program uses, capped at
// kMaxSoundFileBytes; any failure yields an empty array, so comparing against a missing file fails
// the check instead of stopping the test.
QByteArray Bytes(const QString& folder, const QString& name) {
  const Result<QByteArray> bytes = platform::ReadFolderFile(folder, name, kMaxSoundFileBytes);
  return bytes.ok() ? *bytes : QByteArray();
}

// As PUT reads a bitmap.
QImage AsPutReadsIt(const QString& name) {
  // Forcing the bmp format and converting to RGB32 makes every pixel read as 0xFFRRGGBB, which
  // lets the mask check drop the top byte and compare plain colours.
  QByteArray bytes = Bytes(kLibrary, name);
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "bmp");
  return reader.read().convertToFormat(QImage::Format_RGB32);
}

// Returns the first row whose text matches the name exactly, or null when none does, which Choose
// reports as a failure carrying that name.
QListWidgetItem* Item(QListWidget* list, const QString& name) {
  const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
  return found.isEmpty() ? nullptr : found.front();
}

// Clearing first means earlier choices never linger; each name is then added with Select, so
// several rows can be chosen at once and the last becomes current. QVERIFY2 returns only from this
// helper, so a missing name fails the test but the caller keeps running.
void Choose(AssetLibrary& library, const QStringList& names) {
  library.list()->clearSelection();
  for (const QString& name : names) {
    QListWidgetItem* item = Item(library.list(), name);
    QVERIFY2(item, qPrintable(name));
    library.list()->setCurrentItem(item, QItemSelectionModel::Select);
  }
}

}  // namespace

// Each test builds its own AssetLibrary over a fresh temporary Tavrin folder, with a
// RecordingPrompter that records message boxes and answers questions with its answer field, and a
// HeardSound in place of real playback.
class TestAssetLibrary : public QObject {
  Q_OBJECT

 private slots:
  // Every file is listed once with its kind, and every listed file fits its kind.
  void LibraryHoldsWhatItsIndexSays() {
    // The index gives each file with its kind and description; library.txt is the index itself, so
    // it is removed from the folder listing. Sorting both lists makes the comparison order-free,
    // and a duplicated or unlisted file still shows up as a mismatch.
    const std::vector<LibraryEntry> entries = ReadLibraryIndex(kLibrary);
    QStringList listed;
    for (const LibraryEntry& e : entries) listed << e.file;
    QStringList files = QDir(kLibrary).entryList(QDir::Files);
    files.removeOne("library.txt");
    listed.sort();
    files.sort();
    QCOMPARE(listed, files);
    QVERIFY(entries.size() >= 30);

    // Required image size for each picture kind; a kind that is neither in this map nor the
    // sound-effect kind fails the contains check below.
    const QMap<QString, QSize> sizes = {{QStringLiteral("キャラクター"), {32, 32}},
                                        {QStringLiteral("マスク"), {32, 32}},
                                        {QStringLiteral("タイル"), {32, 32}},
                                        {QStringLiteral("背景"), {640, 480}}};
    // Count of entries per kind, checked against the floor of four at the end.
    QMap<QString, int> kinds;
    for (const LibraryEntry& e : entries) {
      ++kinds[e.kind];
      QVERIFY2(!e.description.isEmpty(), qPrintable(e.file));
      // Sound effects must decode completely as 16-bit mono PCM WAV and somewhere exceed 3000 in
      // amplitude, which catches a file of near silence.
      if (e.kind == QStringLiteral("効果音")) {
        SF_INFO info{};
        SNDFILE* file = sf_open(QFile::encodeName(kLibrary + "/" + e.file).constData(), SFM_READ, &info);
        QVERIFY2(file, qPrintable(e.file));
        std::vector<short> samples(size_t(info.frames));
        QCOMPARE(sf_read_short(file, samples.data(), info.frames), info.frames);
        sf_close(file);
        QCOMPARE(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        QCOMPARE(info.channels, 1);
        QVERIFY2(std::any_of(samples.begin(), samples.end(), [](short s) { return std::abs(s) > 3000; }),
                 qPrintable(e.file + " is silent"));
        continue;
      }
      QVERIFY2(sizes.contains(e.kind), qPrintable(e.kind));
      const QImage image = AsPutReadsIt(e.file);
      QCOMPARE(image.size(), sizes[e.kind]);
      // Only this kind has a companion mask, named by inserting _mask before the extension, e.g.
      // chr_hero.bmp pairs with chr_hero_mask.bmp.
      if (e.kind != QStringLiteral("キャラクター")) continue;
      // The mask is black exactly where the sprite is not.
      const QString mask_name = QString(e.file).replace(".bmp", "_mask.bmp");
      const QImage mask = AsPutReadsIt(mask_name);
      QCOMPARE(mask.size(), image.size());
      int drawn = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          // Any colour other than black counts as sprite once alpha is dropped, so black serves as
          // the transparent colour; the mask must be black over the sprite and white everywhere
          // else.
          const bool sprite = (image.pixel(x, y) & 0xFFFFFF) != 0;
          drawn += sprite;
          QCOMPARE(mask.pixel(x, y) & 0xFFFFFF, sprite ? 0u : 0xFFFFFFu);
        }
      // Requiring more than 50 drawn pixels out of 32×32 rejects an empty sprite, whose all-white
      // mask would otherwise pass.
      QVERIFY2(drawn > 50, qPrintable(e.file));
    }
    // Each of these four kinds must have at least four files.
    for (const char* kind : {"キャラクター", "タイル", "背景", "効果音"})
      QVERIFY2(kinds[QString::fromUtf8(kind)] >= 4, kind);
  }

  // One row per index entry, each with an icon. Choosing a background fills the preview, scaled no
  // wider than its label, and the description shows the size. Play stays disabled for a picture.
  void ListShowsPreviewsAndFiltersByKind() {
    QTemporaryDir tavrin;
    RecordingPrompter prompter;
    HeardSound heard;
    AssetLibrary library(kLibrary, tavrin.path(), prompter, &heard);
    QCOMPARE(size_t(library.list()->count()), ReadLibraryIndex(kLibrary).size());
    QVERIFY(!Item(library.list(), "chr_hero.bmp")->icon().isNull());
    Choose(library, {"bg_night.bmp"});
    const QPixmap preview = library.findChild<QLabel*>("Preview")->pixmap();
    QVERIFY(!preview.isNull());
    QVERIFY(preview.width() <= library.findChild<QLabel*>("Preview")->width());
    QVERIFY(library.findChild<QLabel*>("Description")->text().contains(QStringLiteral("640×480")));
    QVERIFY(!library.findChild<QPushButton*>("PlayButton")->isEnabled());

    // ShowKind hides the rows of other kinds instead of removing them, so the check walks every
    // row and counts only the visible ones, each of which must be a .wav.
    library.ShowKind(QStringLiteral("効果音"));
    int shown = 0;
    for (int row = 0; row < library.list()->count(); ++row)
      if (!library.list()->item(row)->isHidden()) {
        ++shown;
        QVERIFY(library.list()->item(row)->text().endsWith(".wav"));
      }
    QVERIFY(shown >= 4);
    // The only chosen row is now hidden, and CopyChosen refuses, so a filter change cannot copy a
    // file the user no longer sees.
    QVERIFY(!library.CopyChosen());  // the background chosen before is no longer shown
    // An empty kind shows every row again.
    library.ShowKind({});
    QVERIFY(!Item(library.list(), "bg_night.bmp")->isHidden());
  }

  // Play hands the sound service the file's path inside the library and its exact bytes. Choosing
  // a picture afterwards makes PlayChosen do nothing, leaving a single recorded call.
  void SoundEffectsPlayFromTheLibrary() {
    QTemporaryDir tavrin;
    RecordingPrompter prompter;
    HeardSound heard;
    AssetLibrary library(kLibrary, tavrin.path(), prompter, &heard);
    Choose(library, {"se_coin.wav"});
    auto* play = library.findChild<QPushButton*>("PlayButton");
    QVERIFY(play->isEnabled());
    play->click();
    QCOMPARE(heard.paths, QStringList{kLibrary + "/se_coin.wav"});
    QCOMPARE(heard.effects.front(), Bytes(kLibrary, "se_coin.wav"));
    Choose(library, {"chr_hero.bmp"});
    library.PlayChosen();  // a picture plays nothing
    QCOMPARE(heard.paths.size(), 1);
  }

  // A sprite, its mask and a sound are copied together; with none of them already present no box
  // appears, and each copy matches its original byte for byte.
  void CopyPutsTheChosenFilesIntoTavrinsFolder() {
    QTemporaryDir tavrin;
    RecordingPrompter prompter;
    HeardSound heard;
    AssetLibrary library(kLibrary, tavrin.path(), prompter, &heard);
    Choose(library, {"chr_hero.bmp", "chr_hero_mask.bmp", "se_jump.wav"});
    library.findChild<QPushButton*>("CopyButton")->click();
    QVERIFY(prompter.boxes.empty());
    // Hidden files are listed too, so any leftover temporary file would break the comparison.
    QStringList copied = QDir(tavrin.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(copied, (QStringList{"chr_hero.bmp", "chr_hero_mask.bmp", "se_jump.wav"}));
    for (const QString& name : copied) QCOMPARE(Bytes(tavrin.path(), name), Bytes(kLibrary, name));
    QVERIFY(library.findChild<QLabel*>("StatusLabel")->text().startsWith(QStringLiteral("コピーしました")));

    // Copying the same files again asks nothing; a changed one is asked about.
    QVERIFY(library.CopyChosen());
    QVERIFY(prompter.boxes.empty());
    // The copy is overwritten with different bytes; the single question then names only this
    // changed file, not the identical ones.
    QVERIFY(platform::WriteFolderFile(tavrin.path(), "se_jump.wav", "mine").ok());
    // Answering no leaves the user's file untouched and CopyChosen returns false; answering yes
    // then replaces it with the library's bytes.
    prompter.answer = false;
    QVERIFY(!library.CopyChosen());
    QCOMPARE(prompter.boxes.size(), size_t(1));
    QVERIFY(prompter.boxes[0].text.contains("se_jump.wav"));
    QVERIFY(!prompter.boxes[0].text.contains("chr_hero.bmp"));
    QCOMPARE(Bytes(tavrin.path(), "se_jump.wav"), QByteArray("mine"));
    prompter.answer = true;
    QVERIFY(library.CopyChosen());
    QCOMPARE(Bytes(tavrin.path(), "se_jump.wav"), Bytes(kLibrary, "se_jump.wav"));
  }

  // A folder in the way is told of, and nothing is written.
  void CopyOverAFolderFailsAndSaysSo() {
    QTemporaryDir tavrin;
    QVERIFY(QDir(tavrin.path()).mkdir("tile_brick.bmp"));
    RecordingPrompter prompter;
    prompter.answer = true;
    HeardSound heard;
    AssetLibrary library(kLibrary, tavrin.path(), prompter, &heard);
    Choose(library, {"tile_brick.bmp"});
    QVERIFY(!library.CopyChosen());
    QCOMPARE(prompter.boxes.size(), size_t(1));
    QVERIFY(prompter.boxes[0].text.startsWith(QStringLiteral("素材をコピーできませんでした")));
    QVERIFY(QFileInfo(tavrin.path() + "/tile_brick.bmp").isDir());
  }

  // With an empty library path the list holds one placeholder row carrying the not-found message,
  // Copy is disabled, and CopyChosen returns false.
  void MissingLibrarySaysSo() {
    QTemporaryDir tavrin;
    RecordingPrompter prompter;
    HeardSound heard;
    AssetLibrary library(QString(), tavrin.path(), prompter, &heard);
    QCOMPARE(library.list()->count(), 1);
    QVERIFY(library.list()->item(0)->text().startsWith(QStringLiteral("素材が見つかりません")));
    QVERIFY(!library.findChild<QPushButton*>("CopyButton")->isEnabled());
    QVERIFY(!library.CopyChosen());
  }

  // The action is found by its object name and must belong to the Tools menu. Triggering it twice
  // still leaves exactly one visible library window.
  void ToolsMenuOpensOneLibrary() {
    QTemporaryDir tavrin;
    MainWindow window(std::make_unique<ScriptedUi>());
    window.SetTavrinFolder(tavrin.path());
    QAction* open = window.Action("L2_AssetLibrary");
    QVERIFY(open);
    QCOMPARE(open->text(), QStringLiteral("素材ライブラリ(&L)..."));
    QCOMPARE(open->parent(), window.menuBar()->findChild<QMenu*>("L1_Tools"));
    open->trigger();
    open->trigger();
    const QList<AssetLibrary*> shown = window.findChildren<AssetLibrary*>();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0]->isVisible());
    // The program's own library, beside it in the build tree.
    QVERIFY(shown[0]->list()->count() > 30);
  }
};

QTEST_MAIN(TestAssetLibrary)
#include "tst_asset_library.moc"
