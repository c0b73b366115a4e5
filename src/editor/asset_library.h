#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Prompter;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class SoundOut;

// 素材ライブラリ: the pictures and sound effects that come with Tavrin,
// shown with previews and copied into Tavrin's folder on request, so the
// originals stay as they came.

// One file as library.txt lists it: "file<TAB>kind<TAB>description".
struct LibraryEntry {
  QString file;  // a bare name in the library folder
  QString kind;  // キャラクター, マスク, タイル, 背景, 効果音
  QString description;
};

// The library for a program in `exe_dir` (FindShippedFolder).
QString FindLibraryFolder(const QString& exe_dir);

// The files that the folder's library.txt lists, in its order. A line that
// does not name an existing file with a kind is left out.
std::vector<LibraryEntry> ReadLibraryIndex(const QString& folder);

class AssetLibrary : public QDialog {
  Q_OBJECT
 public:
  // `sound` plays the effects (nullptr: the window opens the sound device
  // itself).
  AssetLibrary(const QString& library_folder, const QString& tavrin_folder, Prompter& prompter,
               SoundOut* sound = nullptr, QWidget* parent = nullptr);
  ~AssetLibrary() override;

  QListWidget* list() const { return list_; }
  // Shows only the files of one kind (empty: all).
  void ShowKind(const QString& kind);
  // 再生: the chosen sound effect.
  void PlayChosen();
  // コピー: the chosen files into Tavrin's folder; says what was copied.
  bool CopyChosen();

 private:
  QStringList Chosen() const;
  void ShowChosen();

  QString library_folder_, tavrin_folder_;
  Prompter& prompter_;
  std::unique_ptr<SoundOut> own_sound_;
  SoundOut* sound_;
  std::vector<LibraryEntry> entries_;
  QComboBox* kinds_ = nullptr;
  QListWidget* list_ = nullptr;
  QLabel* preview_ = nullptr;
  QLabel* description_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* play_ = nullptr;
  QPushButton* copy_ = nullptr;
};

// The library found beside the running program, as a window of its own.
AssetLibrary* ShowAssetLibrary(QWidget* parent, const QString& tavrin_folder, Prompter& prompter);
