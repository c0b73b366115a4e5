/*
 * Shows the files that library.txt lists as an icon list, with a kind filter, a preview pane, a
 * button that plays a sound effect and a button that copies the selection into Tavrin's folder.
 * The constructor reads the index once into entries_. Each list item stores its entry's position
 * under kEntryRole, and every handler goes back through that position, so the "nothing found"
 * item, which has none, is skipped everywhere. Selection changes drive ShowChosen, which enables
 * the buttons and fills the preview. Sounds go to the SoundOut passed in, or to one the window
 * owns.
 */
#include "editor/asset_library.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "editor/sample_gallery.h"
#include "model/prompter.h"
#include "model/services.h"
#include "platform/folder_file.h"
#include "platform/sound.h"

namespace {

const QString kIndexName = QStringLiteral("library.txt");
const QString kEffectKind = QStringLiteral("効果音");
constexpr int kEntryRole = Qt::UserRole;  // the entry's index
constexpr int kIconSize = 64;
constexpr int kPreviewSize = 256;

bool BareName(const QString& name) {
  // An index line can therefore name only a file that sits directly in the library folder.
  return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u"..";
}

// A picture of the library, read through the checked layer; null when it is
// no picture.
QImage LibraryPicture(const QString& folder, const QString& name) {
  const Result<QByteArray> bytes = platform::ReadFolderFile(folder, name, kMaxBitmapFileBytes);
  // A failed read and undecodable data both give a null image.
  return bytes ? QImage::fromData(*bytes) : QImage();
}

// Small pictures grow by whole steps, so their pixels stay sharp squares;
// large ones shrink smoothly.
QPixmap Fitted(const QImage& image, int size) {
  if (image.isNull()) return {};
  const int longest = std::max(image.width(), image.height());
  if (longest <= size) {
    // Example: a 16×12 picture fitted to 64 grows four times to 64×48; a 40-pixel one stays as it
    // is, since 64 / 40 rounds down to 1; a 100×50 one shrinks smoothly to 64×32.
    const int times = std::max(1, size / longest);
    return QPixmap::fromImage(image.scaled(image.size() * times, Qt::KeepAspectRatio, Qt::FastTransformation));
  }
  return QPixmap::fromImage(image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

QString FindLibraryFolder(const QString& exe_dir) { return FindShippedFolder(exe_dir, QStringLiteral("library")); }

std::vector<LibraryEntry> ReadLibraryIndex(const QString& folder) {
  std::vector<LibraryEntry> entries;
  // A missing or unreadable index gives an empty library.
  const Result<QByteArray> bytes = platform::ReadFolderFile(folder, kIndexName, platform::kMaxTextBytes);
  if (!bytes) return entries;
  for (const QString& line : QString::fromUtf8(*bytes).split(u'\n', Qt::SkipEmptyParts)) {
    // Removing "\r" lets an index with CR LF line endings read the same; fields beyond the third
    // are ignored and the description may be empty.
    const QStringList fields = QString(line).remove(u'\r').split(u'\t');
    if (fields.size() < 3 || !BareName(fields[0]) || fields[1].isEmpty()) continue;
    // The listed file must exist as a regular file when the index is read.
    if (!QFileInfo(QDir(folder).filePath(fields[0])).isFile()) continue;
    entries.push_back({fields[0], fields[1], fields[2]});
  }
  return entries;
}

AssetLibrary::AssetLibrary(const QString& library_folder, const QString& tavrin_folder, Prompter& prompter,
                           SoundOut* sound, QWidget* parent)
    : QDialog(parent),
      library_folder_(library_folder),
      tavrin_folder_(tavrin_folder),
      prompter_(prompter),
      sound_(sound),
      entries_(library_folder.isEmpty() ? std::vector<LibraryEntry>{} : ReadLibraryIndex(library_folder)) {
  setObjectName("AssetLibrary");
  setWindowTitle(QStringLiteral("素材ライブラリ"));
  resize(760, 520);
  // When no sound was passed in, sound_ points at a device the window owns, so it is never null
  // afterwards.
  if (!sound_) {
    own_sound_ = std::make_unique<MixerSound>();
    sound_ = own_sound_.get();
  }

  kinds_ = new QComboBox;
  kinds_->setObjectName("KindFilter");
  // The first item carries empty data, which ShowKind takes as "all kinds"; each kind is then
  // added once, in the order it first appears.
  kinds_->addItem(QStringLiteral("すべて"), QString());
  for (const LibraryEntry& e : entries_)
    if (kinds_->findData(e.kind) < 0) kinds_->addItem(e.kind, e.kind);
  auto* kind_label = new QLabel(QStringLiteral("種類(&K)"));
  kind_label->setBuddy(kinds_);
  connect(kinds_, &QComboBox::currentIndexChanged, this, [this] { ShowKind(kinds_->currentData().toString()); });

  list_ = new QListWidget;
  list_->setObjectName("LibraryList");
  list_->setViewMode(QListView::IconMode);
  list_->setIconSize(QSize(kIconSize, kIconSize));
  list_->setGridSize(QSize(kIconSize + 48, kIconSize + 36));
  list_->setResizeMode(QListView::Adjust);
  list_->setMovement(QListView::Static);
  list_->setWordWrap(true);
  // Extended selection lets several files be copied in one go.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  const QIcon sound_icon = style()->standardIcon(QStyle::SP_MediaVolume);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const LibraryEntry& e = entries_[i];
    auto* item = new QListWidgetItem(e.file, list_);
    // This row-to-entry link is what every handler reads back; kinds are not stored on the item.
    item->setData(kEntryRole, int(i));
    item->setToolTip(e.kind + QStringLiteral("：") + e.description);
    if (e.kind == kEffectKind) {
      item->setIcon(sound_icon);
    } else {
      const QPixmap picture = Fitted(LibraryPicture(library_folder_, e.file), kIconSize);
      if (!picture.isNull()) item->setIcon(QIcon(picture));
    }
  }
  if (entries_.empty()) {
    auto* none = new QListWidgetItem(
        QStringLiteral("素材が見つかりません: ") +
            (library_folder.isEmpty() ? QStringLiteral("library フォルダがありません") : library_folder),
        list_);
    // Without flags the placeholder cannot be selected, and without kEntryRole the handlers ignore
    // it.
    none->setFlags(Qt::NoItemFlags);
  }

  preview_ = new QLabel;
  preview_->setObjectName("Preview");
  preview_->setFixedSize(kPreviewSize, kPreviewSize * 3 / 4);
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  description_ = new QLabel;
  description_->setObjectName("Description");
  description_->setWordWrap(true);
  description_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  description_->setFixedWidth(kPreviewSize);
  play_ = new QPushButton(QStringLiteral("再生(&P)"));
  play_->setObjectName("PlayButton");
  connect(play_, &QPushButton::clicked, this, &AssetLibrary::PlayChosen);

  auto* side = new QVBoxLayout;
  side->addWidget(preview_);
  side->addWidget(description_, 1);
  side->addWidget(play_, 0, Qt::AlignLeft);

  auto* top = new QHBoxLayout;
  top->addWidget(kind_label);
  top->addWidget(kinds_);
  top->addStretch();
  auto* middle = new QHBoxLayout;
  middle->addWidget(list_, 1);
  middle->addLayout(side);

  auto* note = new QLabel(QStringLiteral("コピーすると、選んだファイルが Tavrin のフォルダ（%1）に入り、"
                                         "命令のダイアログのファイル一覧に出ます。元の素材は変わりません。")
                              .arg(QDir::toNativeSeparators(tavrin_folder_)));
  note->setWordWrap(true);
  status_ = new QLabel;
  status_->setObjectName("StatusLabel");
  status_->setWordWrap(true);
  copy_ = new QPushButton(QStringLiteral("Tavrinフォルダにコピー(&C)"));
  copy_->setObjectName("CopyButton");
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setObjectName("CloseButton");
  // With auto-default off, Enter does not close the window.
  close->setAutoDefault(false);
  // The result is dropped because the status label already reports the outcome.
  connect(copy_, &QPushButton::clicked, this, [this] { (void)CopyChosen(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(copy_);
  bottom->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addWidget(note);
  layout->addLayout(bottom);

  connect(list_, &QListWidget::itemSelectionChanged, this, &AssetLibrary::ShowChosen);
  // A double click plays a sound effect.
  connect(list_, &QListWidget::itemActivated, this, &AssetLibrary::PlayChosen);
  if (!entries_.empty()) list_->setCurrentRow(0);
  // Called directly so that the buttons and the preview are set even when the list is empty and no
  // selection signal fires.
  ShowChosen();
}

AssetLibrary::~AssetLibrary() {
  // Only the device the window opened itself is stopped; a device passed in is left to its owner.
  if (own_sound_) own_sound_->StopAll();
}

void AssetLibrary::ShowKind(const QString& kind) {
  for (int row = 0; row < list_->count(); ++row) {
    QListWidgetItem* item = list_->item(row);
    const QVariant index = item->data(kEntryRole);
    if (!index.isValid()) continue;
    const bool shown = kind.isEmpty() || entries_[size_t(index.toInt())].kind == kind;
    item->setHidden(!shown);
    // A hidden file is unselected, so a copy never takes something the user cannot see.
    if (!shown) item->setSelected(false);
  }
  // An unknown kind sets the combo to "all"; if the index changes, the combo's signal runs
  // ShowKind again with the combo's own data.
  kinds_->setCurrentIndex(std::max(0, kinds_->findData(kind)));
}

QStringList AssetLibrary::Chosen() const {
  QStringList names;
  for (int row = 0; row < list_->count(); ++row) {
    const QListWidgetItem* item = list_->item(row);
    // Only items that are selected, visible and backed by an entry count.
    if (item->isSelected() && !item->isHidden() && item->data(kEntryRole).isValid())
      names << entries_[size_t(item->data(kEntryRole).toInt())].file;
  }
  return names;
}

void AssetLibrary::ShowChosen() {
  const QStringList chosen = Chosen();
  copy_->setEnabled(!chosen.isEmpty());
  const QListWidgetItem* current = list_->currentItem();
  // The preview follows the current item, and only when that item is also selected; copying uses
  // every chosen item.
  const bool one = current && current->isSelected() && current->data(kEntryRole).isValid();
  if (!one) {
    preview_->clear();
    description_->clear();
    play_->setEnabled(false);
    return;
  }
  const LibraryEntry& e = entries_[size_t(current->data(kEntryRole).toInt())];
  const bool effect = e.kind == kEffectKind;
  play_->setEnabled(effect);
  description_->setText(e.file + u'\n' + e.kind + QStringLiteral("：") + e.description);
  if (effect) {
    // A sound effect shows its icon as the preview.
    preview_->setPixmap(current->icon().pixmap(kIconSize));
    return;
  }
  const QImage picture = LibraryPicture(library_folder_, e.file);
  // The picture is read again at full size and fitted to the label, less 8 pixels for the frame.
  preview_->setPixmap(Fitted(picture, preview_->width() - 8));
  description_->setText(description_->text() +
                        QStringLiteral("\n大きさ: %1×%2").arg(picture.width()).arg(picture.height()));
}

void AssetLibrary::PlayChosen() {
  const QListWidgetItem* current = list_->currentItem();
  if (!current || !current->data(kEntryRole).isValid()) return;
  const LibraryEntry& e = entries_[size_t(current->data(kEntryRole).toInt())];
  if (e.kind != kEffectKind) return;
  // The read is capped at kMaxSoundFileBytes; a failure's message goes to the status line and
  // nothing plays.
  const Result<QByteArray> wave = platform::ReadFolderFile(library_folder_, e.file, kMaxSoundFileBytes);
  if (!wave) {
    status_->setText(wave.message());
    return;
  }
  sound_->PlayEffect(QDir(library_folder_).filePath(e.file), *wave);
}

bool AssetLibrary::CopyChosen() {
  const QStringList chosen = Chosen();
  if (chosen.isEmpty()) return false;
  // Copying and any questions it asks go through the prompter; a failure or a refusal clears the
  // status line and returns false.
  if (!CopyFolderFiles(library_folder_, chosen, tavrin_folder_, prompter_, QStringLiteral("素材"))) {
    status_->clear();
    return false;
  }
  status_->setText(QStringLiteral("コピーしました: ") + chosen.join(QStringLiteral("、")));
  return true;
}

AssetLibrary* ShowAssetLibrary(QWidget* parent, const QString& tavrin_folder, Prompter& prompter) {
  // The library is looked up beside the running program, and a null sound makes the window open
  // its own device.
  auto* library = new AssetLibrary(FindLibraryFolder(QCoreApplication::applicationDirPath()), tavrin_folder, prompter,
                                   nullptr, parent);
  // The window is not modal and deletes itself when closed.
  library->setAttribute(Qt::WA_DeleteOnClose);
  library->show();
  return library;
}
