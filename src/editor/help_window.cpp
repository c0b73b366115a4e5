#include "editor/help_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <memory>

#include "model/catalogue.h"
#include "model/instruction_help.h"
#include "model/prompter.h"
#include "platform/folder_file.h"

#ifndef TAVRIN_VERSION
#define TAVRIN_VERSION "1.0"
#endif

namespace {

constexpr int kPageRole = Qt::UserRole;          // the mnemonic, or the guide's key
constexpr int kSearchRole = Qt::UserRole + 1;    // the text the search looks in
constexpr int kMarkdownRole = Qt::UserRole + 2;  // an instruction's page

const QString kNoGuide = QStringLiteral("使い方ガイドが見つかりません");

// The guide lies beside the program, wherever Tavrin's own folder is.
QString GuidePath() { return FindDocument(QStringLiteral("guide.md"), QCoreApplication::applicationDirPath()); }

// The pages of the windows that make files, after the guide: their key
// (HelpWindow::ShowPage), their name in the list, and their document in docs/.
struct ToolPage {
  const char* key;
  const char* caption;
  const char* document;
};
constexpr ToolPage kToolPages[] = {
    {"painter", "ビットマップエディタ", "painter.md"},
    {"sound_maker", "効果音メーカー", "sound_maker.md"},
};

bool IsToolPage(const QString& key) {
  for (const ToolPage& page : kToolPages)
    if (key == QLatin1String(page.key)) return true;
  return false;
}

// Every word must occur somewhere in the page, in upper or lower case.
bool Matches(const QString& text, const QStringList& words) {
  for (const QString& w : words)
    if (!text.contains(w, Qt::CaseInsensitive)) return false;
  return true;
}

// Examples stand out from the prose on a shaded ground.
void ShadeCodeBlocks(QTextDocument* document, const QColor& ground) {
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    if (!block.blockFormat().hasProperty(QTextFormat::BlockCodeFence)) continue;
    QTextBlockFormat shaded;
    shaded.setBackground(ground);
    QTextCursor(block).mergeBlockFormat(shaded);
  }
}

// A damaged or huge guide must neither freeze the window nor keep a worker
// busy for minutes: the markdown parser and the text layout both slow down
// far beyond linear on some inputs (long tables, long lines, NUL bytes). So
// the guide is parsed in sections of bounded size, lines are bounded (a
// long run without a break costs the line breaker dearly), and the work
// stops at a bound of characters or of time, whichever comes first.
constexpr qsizetype kLongestLine = 1000;
constexpr qsizetype kSectionLength = 4 * 1024;
constexpr int kSectionLines = 400;
constexpr qint64 kLayOutMilliseconds = 2000;

const QString kGuideCut = QStringLiteral("使い方ガイドが長すぎるため、ここから先は表示していません。");

// What a text file may hold that a page has no use for: control characters
// other than the tab and the line end.
QString WithoutControls(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (c == u'\n' || c == u'\t' || c.category() != QChar::Other_Control) out += c;
  return out;
}

// The fence that opens or closes an example ("```", "~~~"), or nothing.
QString Fence(const QString& line) {
  const QString trimmed = line.trimmed();
  if (!trimmed.startsWith(QStringLiteral("```")) && !trimmed.startsWith(QStringLiteral("~~~"))) return {};
  qsizetype length = 0;
  while (length < trimmed.size() && trimmed[length] == trimmed[0]) ++length;
  return trimmed.left(length);
}

// The guide in sections that a parse takes in one go: a section ends before
// a heading outside an example, or at a line's end once it has grown long
// (an example cut there is closed and opened again). A line beyond
// kLongestLine is broken.
QStringList Sections(const QString& markdown) {
  QStringList sections;
  QString section;
  int lines = 0;
  QString fence;  // the fence of the example we are in
  const auto add = [&](const QString& line) {
    const bool heading = fence.isEmpty() && line.startsWith(u'#');
    if (heading || section.size() + line.size() > kSectionLength || lines >= kSectionLines) {
      if (!section.isEmpty()) sections << (fence.isEmpty() ? section : section + fence + u'\n');
      section = fence.isEmpty() ? QString() : fence + u'\n';
      lines = 0;
    }
    section += line + u'\n';
    ++lines;
    const QString marker = Fence(line);
    if (fence.isEmpty())
      fence = marker;
    else if (marker.startsWith(fence) && line.trimmed() == marker)
      fence.clear();
  };
  for (QStringView whole : QStringView(markdown).split(u'\n')) {
    qsizetype at = 0;
    do {
      qsizetype length = std::min(kLongestLine, whole.size() - at);
      if (at + length < whole.size() && whole[at + length - 1].isHighSurrogate()) --length;  // a pair stays whole
      add(whole.mid(at, length).toString());
      at += length;
    } while (at < whole.size());
  }
  if (!section.isEmpty()) sections << section;
  return sections;
}

// Puts a section after what `end` points at, starting a block of its own.
// The section's first block goes into that block, which keeps its own
// format: it takes the section's (a heading, an example), and joins the
// list of the block after it when it was a list's item.
void Append(QTextCursor& end, const QTextDocument& section) {
  end.movePosition(QTextCursor::End);
  const bool first = end.document()->isEmpty();
  if (!first) end.insertBlock(QTextBlockFormat(), QTextCharFormat());
  const int start = end.position();
  end.insertFragment(QTextDocumentFragment(&section));
  if (first) return;
  QTextCursor joined(end.document()->findBlock(start));
  QTextBlockFormat format = section.begin().blockFormat();
  format.clearProperty(QTextFormat::ObjectIndex);  // a list of the section's own document
  joined.setBlockFormat(format);
  const QTextBlock next = joined.block().next();
  if (section.begin().textList() && next.isValid() && next.textList()) next.textList()->add(joined.block());
}

// Runs on a worker thread. `stop` is set when the window closes or shows
// another page. The document belongs to no thread when it is handed over;
// the window pulls it into its own.
std::unique_ptr<QTextDocument> BuildGuidePage(const QString& markdown, const QUrl& source, const QFont& font,
                                              const QColor& ground, std::shared_ptr<std::atomic_bool> stop) {
  QElapsedTimer clock;
  clock.start();
  auto document = std::make_unique<QTextDocument>();
  document->setDefaultFont(font);
  // The guide's pictures are found beside it.
  document->setBaseUrl(source);
  document->setMetaInformation(QTextDocument::DocumentUrl, source.toString());
  QTextCursor end(document.get());
  QTextDocument section;
  section.setDefaultFont(font);
  qsizetype shown = 0;
  bool cut = false;
  for (const QString& part : Sections(WithoutControls(markdown.left(HelpWindow::kGuideShownLength + 1)))) {
    if (*stop) return {};
    if (shown + part.size() > HelpWindow::kGuideShownLength || clock.elapsed() > kLayOutMilliseconds) {
      cut = true;
      break;
    }
    shown += part.size();
    section.setMarkdown(part);
    Append(end, section);
  }
  if (cut || markdown.size() > HelpWindow::kGuideShownLength) {
    section.setMarkdown(QStringLiteral("---\n\n") + kGuideCut);
    Append(end, section);
  }
  ShadeCodeBlocks(document.get(), ground);
  document->moveToThread(nullptr);
  return document;
}

// Bounded, and never a FIFO or a device that would hold the editor up.
QString ReadText(const QString& path) {
  const Result<QByteArray> bytes = platform::ReadPickedFile(path, platform::kMaxTextBytes);
  return bytes ? QString::fromUtf8(*bytes) : QString();
}

// A browser that reads the guide, its pictures and the pages it links to
// through the checked file layer: bounded, and never a FIFO or a device that
// would hold the editor up.
class CheckedBrowser : public QTextBrowser {
 public:
  QVariant loadResource(int type, const QUrl& name) override {
    // A picture's name is relative to the page that shows it: the page's
    // source, or for the guide built apart the base its document names.
    const QUrl base = source().isLocalFile() ? source() : document()->baseUrl();
    const QUrl url = name.isRelative() && base.isLocalFile() ? base.resolved(name) : name;
    if (!url.isLocalFile()) return QTextBrowser::loadResource(type, name);
    const Result<QByteArray> bytes = platform::ReadPickedFile(url.toLocalFile(), platform::kMaxTextBytes);
    if (!bytes) return {};
    if (type == QTextDocument::ImageResource) return *bytes;
    return QString::fromUtf8(*bytes);
  }
};

}  // namespace

HelpWindow::HelpWindow(const QString& folder, const QString& guide, QWidget* parent)
    : QWidget(parent, Qt::Window), guide_(guide) {
  setObjectName("HelpWindow");
  setWindowTitle(QStringLiteral("Tavrin ヘルプ"));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(900, 620);

  search_ = new QLineEdit;
  search_->setObjectName("HelpSearch");
  search_->setPlaceholderText(QStringLiteral("検索"));
  search_->setClearButtonEnabled(true);
  search_->setToolTip(QStringLiteral("命令の名前や説明の言葉で、ページを絞り込みます"));
  pages_ = new QListWidget;
  pages_->setObjectName("HelpPages");
  page_ = new CheckedBrowser;
  page_->setObjectName("HelpPage");
  page_->setOpenExternalLinks(true);

  auto* side = new QWidget;
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(search_);
  column->addWidget(pages_);
  auto* split = new QSplitter;
  split->addWidget(side);
  split->addWidget(page_);
  split->setStretchFactor(1, 1);
  split->setSizes({240, 660});
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(split);

  AddPages(folder);
  search_->setFocus();

  connect(search_, &QLineEdit::textChanged, this, &HelpWindow::Filter);
  connect(search_, &QLineEdit::returnPressed, this, &HelpWindow::OpenFirstMatch);
  connect(pages_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) { ShowItem(item); });
}

// The list follows the palette: the guide first, then each button's group
// with its instructions.
void HelpWindow::AddPages(const QString& folder) {
  if (!guide_.isEmpty()) {
    auto* guide = new QListWidgetItem(QStringLiteral("使い方ガイド"), pages_);
    guide->setData(kPageRole, kGuidePage);
    guide->setData(kSearchRole, ReadText(guide_));
  }
  for (const ToolPage& tool : kToolPages) {
    const QString path = FindDocument(QString::fromUtf8(tool.document), QCoreApplication::applicationDirPath());
    if (path.isEmpty()) continue;
    auto* item = new QListWidgetItem(QString::fromUtf8(tool.caption), pages_);
    item->setData(kPageRole, QString::fromUtf8(tool.key));
    item->setData(kMarkdownRole, ReadText(path));
    item->setData(kSearchRole, item->data(kMarkdownRole));
  }
  int group = 0;
  for (const InstructionInfo& info : Catalogue()) {
    const InstructionHelp* help = FindInstructionHelp(info.mnemonic);
    if (!help) continue;
    if (info.palette_button != group && info.palette_button >= 1 && info.palette_button <= int(kPaletteGroupCount)) {
      group = info.palette_button;
      auto* heading = new QListWidgetItem(HelpText(PaletteGroupNames()[size_t(group - 1)]), pages_);
      heading->setFlags(Qt::ItemIsEnabled);  // not a page: it cannot be chosen
      QFont bold = heading->font();
      bold.setBold(true);
      heading->setFont(bold);
    }
    auto* item = new QListWidgetItem(QStringLiteral("  %1  %2").arg(info.mnemonic, info.caption), pages_);
    item->setData(kPageRole, info.mnemonic);
    const QString page = InstructionPageMarkdown(*help, QDir::toNativeSeparators(folder));
    item->setData(kMarkdownRole, page);
    item->setData(kSearchRole, info.mnemonic + u' ' + info.palette_item + u' ' + page);
  }
}

// Escape closes the window, wherever the focus is in it: the search box,
// the list and the page pass the key on.
void HelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// A guide still being laid out is left unfinished.
HelpWindow::~HelpWindow() {
  if (guide_stop_) *guide_stop_ = true;
}

void HelpWindow::ShowInstruction(const QString& mnemonic) {
  if (!FindInstructionHelp(mnemonic) && !IsToolPage(mnemonic)) return;
  for (int i = 0; i < pages_->count(); ++i)
    if (pages_->item(i)->data(kPageRole).toString() == mnemonic) {
      if (pages_->currentRow() == i)
        ShowItem(pages_->item(i));  // shown afresh, as the search may have moved on
      else
        pages_->setCurrentRow(i);
      return;
    }
}

bool HelpWindow::ShowGuide() {
  if (guide_.isEmpty()) return false;
  if (pages_->currentRow() == 0)
    ShowItem(pages_->item(0));
  else
    pages_->setCurrentRow(0);
  return true;
}

QString HelpWindow::CurrentPage() const {
  const QListWidgetItem* item = pages_->currentItem();
  return item ? item->data(kPageRole).toString() : QString();
}

void HelpWindow::ShowItem(QListWidgetItem* item) {
  if (!item) return;
  const QString key = item->data(kPageRole).toString();
  if (key.isEmpty()) return;
  ++page_request_;
  if (guide_stop_) *guide_stop_ = true;
  if (key == kGuidePage) {
    ShowGuidePage(item->data(kSearchRole).toString());
    return;
  }
  page_->setMarkdown(item->data(kMarkdownRole).toString());
  ShadeCodeBlocks(page_->document(), palette().color(QPalette::AlternateBase));
  Highlight();
}

// The guide may be anything that the file holds: it is laid out on a
// worker thread while the page says that it is coming.
void HelpWindow::ShowGuidePage(const QString& markdown) {
  page_->setPlainText(QStringLiteral("使い方ガイドを読み込んでいます…"));
  using Watcher = QFutureWatcher<std::unique_ptr<QTextDocument>>;
  auto* watcher = new Watcher(this);
  connect(watcher, &Watcher::finished, this, [this, watcher, request = page_request_] {
    watcher->deleteLater();
    std::unique_ptr<QTextDocument> document = watcher->future().takeResult();
    if (!document || request != page_request_) return;  // another page was chosen meanwhile
    TakeGuidePage(document.release());
  });
  if (guide_stop_) *guide_stop_ = true;
  guide_stop_ = std::make_shared<std::atomic_bool>(false);
  watcher->setFuture(QtConcurrent::run(BuildGuidePage, markdown, QUrl::fromLocalFile(guide_), page_->font(),
                                       palette().color(QPalette::AlternateBase), guide_stop_));
}

void HelpWindow::TakeGuidePage(QTextDocument* document) {
  document->moveToThread(thread());
  // Parented by the browser, the page asks it for its pictures, which it
  // reads through the checked file layer. The browser deletes only the
  // document it made itself; one of ours goes here.
  document->setParent(page_);
  QTextDocument* before = page_->document();
  QTextDocument* ours = before->parent() == page_ ? before : nullptr;
  page_->setDocument(document);
  if (ours) ours->deleteLater();
  Highlight();
  emit GuideShown();
}

// Only the pages that hold every word of the search stay in the list; a
// group's heading stays while one of its pages does.
void HelpWindow::Filter(const QString& text) {
  const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
  QListWidgetItem* heading = nullptr;
  bool heading_needed = false;
  for (int i = 0; i < pages_->count(); ++i) {
    QListWidgetItem* item = pages_->item(i);
    if (item->data(kPageRole).toString().isEmpty()) {
      if (heading) heading->setHidden(!heading_needed);
      heading = item;
      heading_needed = false;
      continue;
    }
    const bool shown = Matches(item->data(kSearchRole).toString(), words);
    item->setHidden(!shown);
    heading_needed = heading_needed || shown;
  }
  if (heading) heading->setHidden(!heading_needed);
  Highlight();
}

// Enter in the search box opens the first page found.
void HelpWindow::OpenFirstMatch() {
  QListWidgetItem* current = pages_->currentItem();
  if (current && !current->isHidden()) {
    Highlight();
    return;
  }
  for (int i = 0; i < pages_->count(); ++i) {
    QListWidgetItem* item = pages_->item(i);
    if (!item->isHidden() && !item->data(kPageRole).toString().isEmpty()) {
      pages_->setCurrentItem(item);
      return;
    }
  }
}

// Marks the first place of the first searched word on the page.
void HelpWindow::Highlight() {
  const QStringList words = search_->text().split(u' ', Qt::SkipEmptyParts);
  QTextCursor start(page_->document());
  page_->setTextCursor(start);
  if (!words.isEmpty()) page_->find(words.front());
}

HelpWindow* ShowToolHelp(QWidget* owner, const QString& folder, const QString& page) {
  return ShowInstructionHelp(owner, folder, page);
}

HelpWindow* ShowInstructionHelp(QWidget* owner, const QString& folder, const QString& mnemonic) {
  auto* help = owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
  if (!help) {
    help = new HelpWindow(folder, GuidePath(), owner);
    help->ShowInstruction(Catalogue().front().mnemonic);
  }
  help->ShowInstruction(mnemonic);
  help->show();
  help->raise();
  help->activateWindow();
  return help;
}

QString FindDocument(const QString& name, const QString& program_folder) {
  const QDir dir(program_folder);
  for (const QString& place :
       {QStringLiteral("docs"), QStringLiteral("../share/doc/tavrin"), QStringLiteral("../share/tavrin/docs")}) {
    const QString path = dir.filePath(place + u'/' + name);
    if (QFileInfo(path).isFile()) return QDir::cleanPath(path);
  }
  return {};
}

void AddHelpMenu(QMainWindow* window, std::function<QString()> selected_mnemonic, Prompter& prompter,
                 std::function<QString()> folder, std::function<void()> open_samples) {
  QMenu* menu = window->menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
  menu->setObjectName("L1_Help");

  QAction* list = menu->addAction(QStringLiteral("命令の一覧(&I)"));
  list->setObjectName("L2_HelpInstructions");
  // Shift+F1: F1 itself opens a program file.
  list->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
  QObject::connect(list, &QAction::triggered, window, [window, folder, selected = std::move(selected_mnemonic)] {
    ShowInstructionHelp(window, folder(), selected());
  });

  QAction* guide = menu->addAction(QStringLiteral("使い方ガイド(&G)"));
  guide->setObjectName("L2_HelpGuide");
  QObject::connect(guide, &QAction::triggered, window, [window, folder, &prompter] {
    // A help window opened before the guide was there knows no guide.
    if (GuidePath().isEmpty() || !ShowInstructionHelp(window, folder(), QString())->ShowGuide())
      prompter.Message(kAppTitle, kNoGuide);
  });

  QAction* samples = menu->addAction(QStringLiteral("サンプルを開く(&S)"));
  samples->setObjectName("L2_HelpSamples");
  QObject::connect(samples, &QAction::triggered, window, std::move(open_samples));

  menu->addSeparator();
  QAction* about = menu->addAction(QStringLiteral("バージョン情報(&A)"));
  about->setObjectName("L2_About");
  QObject::connect(about, &QAction::triggered, window, [folder, &prompter] {
    prompter.Message(kAppTitle, QStringLiteral("Tavrin バージョン %1\r\nTavrin のフォルダ: %2\r\n"
                                               "プログラム、画像、サウンドなどのファイルはこのフォルダに置きます。")
                                    .arg(QStringLiteral(TAVRIN_VERSION), QDir::toNativeSeparators(folder())));
  });
}
