#pragma once
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMainWindow;
class QTextBrowser;
class QTextDocument;
class Prompter;

// The help window: a page for each of the 47 instructions, the user's guide
// when it is there, and a search box that narrows the list of pages.
class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // `folder` is Tavrin's own folder, named on the pages of the instructions
  // that use files; `guide` the path of the user's guide (empty: none).
  HelpWindow(const QString& folder, const QString& guide, QWidget* parent = nullptr);
  ~HelpWindow() override;

  // Shows an instruction's page, or the page of a window that makes files
  // ("painter"); an unknown mnemonic (the start task, a joint) leaves the
  // page as it is.
  void ShowInstruction(const QString& mnemonic);
  // Shows the user's guide; false when there is none.
  bool ShowGuide();
  // The mnemonic of the page shown, or kGuidePage.
  QString CurrentPage() const;
  static inline const QString kGuidePage = QStringLiteral("guide");

  // The most of the guide that is laid out, in characters; a note at the
  // end of the page says that the rest is not shown.
  static constexpr qsizetype kGuideShownLength = 128 * 1024;

 signals:
  // The guide's page is in place: it is laid out away from the window's
  // thread, so it comes a moment after ShowGuide.
  void GuideShown();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void AddPages(const QString& folder);
  void Filter(const QString& words);
  void OpenFirstMatch();
  void ShowItem(QListWidgetItem* item);
  void Highlight();
  void ShowGuidePage(const QString& markdown);
  void TakeGuidePage(QTextDocument* document);

  QString guide_;
  QLineEdit* search_ = nullptr;
  QListWidget* pages_ = nullptr;
  QTextBrowser* page_ = nullptr;
  // Counts the pages asked for, so that a guide laid out too late for the
  // page now shown is dropped.
  int page_request_ = 0;
  // Set to stop the guide being laid out.
  std::shared_ptr<std::atomic_bool> guide_stop_;
};

// The help window that belongs to `owner`, made on first use and closed
// with it, in front and showing the page of `mnemonic`.
HelpWindow* ShowInstructionHelp(QWidget* owner, const QString& folder, const QString& mnemonic);

// The help window of `owner` on the page of a window that makes files:
// "painter" is the ビットマップエディタ's, "sound_maker" the 効果音メーカー's.
HelpWindow* ShowToolHelp(QWidget* owner, const QString& folder, const QString& page);

// A document of docs/ beside the program: in docs/ of the program's own
// folder (the build tree, a portable copy) or in the installed share
// folders. Empty when it is nowhere.
QString FindDocument(const QString& name, const QString& program_folder);

// The ヘルプ menu at the right of the menu bar: 命令の一覧 (Shift+F1) opens
// the page of the selected task's instruction, 使い方ガイド the guide,
// サンプルを開く calls `open_samples`, バージョン情報 shows the version and
// Tavrin's folder. `folder` gives Tavrin's folder at the moment of asking.
void AddHelpMenu(QMainWindow* window, std::function<QString()> selected_mnemonic, Prompter& prompter,
                 std::function<QString()> folder, std::function<void()> open_samples);
