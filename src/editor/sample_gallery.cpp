/*
 * Lists the sample programs that ship with Tavrin and copies a chosen one, with every file it
 * needs, into Tavrin's folder. ReadSampleIndex turns samples.txt into entries, and the dialog
 * shows one row for each. Choosing a row shows its description and the files SampleFiles gathers
 * for it. Opening runs CopySample, which hands those names to CopyFolderFiles. That function reads
 * and checks every file before it writes any, so a failure or a "no" during the checks leaves
 * Tavrin's folder untouched. The copied path waits in copied_ until ShowSampleGallery passes it to
 * its `open` callback after the dialog closes.
 */
#include "editor/sample_gallery.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "dialogs/dialog_table.h"
#include "model/program_file.h"
#include "model/prompter.h"
#include "model/services.h"
#include "model/task_text.h"
#include "platform/folder_file.h"
#include "stage/box_prompter.h"

namespace {

const QString kIndexName = QStringLiteral("samples.txt");

// A name that stays inside the folder: no separator, not "." or "..".
bool BareName(const QString& name) {
  // "a.bmp" passes, while "sub/a.bmp", "sub\a.bmp", "." and ".." all fail, so a name from
  // samples.txt or from a task can never reach outside the folder it is joined to.
  return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u"..";
}

// A file of the samples folder; a link counts only while it stays inside.
Result<QByteArray> ReadSample(const QString& folder, const QString& name, qint64 limit = kMaxSoundFileBytes) {
  return platform::ReadFolderFile(folder, name, limit);
}

// The names in the file fields of a program's tasks (slot n of a field "Sn").
QStringList NamedFiles(const TaskTable& table) {
  QStringList names;
  // A slot whose mnemonic has no dialog spec is skipped, and so is every frame that is not a file
  // field.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const QString& text = table[slot].text;
    const dialogs::DialogSpec* spec = dialogs::FindDialog(Mnemonic(text));
    if (!spec) continue;
    for (const auto& frame : spec->frames)
      if (frame.control == dialogs::Control::File) names << GetOperandText(text, frame.field.mid(1).toInt());
  }
  return names;
}

}  // namespace

QString FindShippedFolder(const QString& exe_dir, const QString& name) {
  const QDir dir(exe_dir);
  // The installed layout is tried first: with exe_dir "/opt/t/bin" that is
  // "/opt/t/share/tavrin/samples", then "/opt/t/bin/samples".
  for (const QString& candidate : {QStringLiteral("../share/tavrin/") + name, name})
    if (QFileInfo(dir.filePath(candidate)).isDir()) return QDir::cleanPath(dir.filePath(candidate));
  return {};
}

std::vector<SampleEntry> ReadSampleIndex(const QString& folder) {
  std::vector<SampleEntry> samples;
  const Result<QByteArray> bytes = ReadSample(folder, kIndexName, platform::kMaxTextBytes);
  if (!bytes) return samples;
  // Empty lines are dropped, and the '\r' is stripped before the split so CRLF files parse too.
  // "a.tvr\tTitle\tText" becomes {a.tvr, Title, Text}; fields after the third are ignored, and the
  // description may be empty.
  for (const QString& line : QString::fromUtf8(*bytes).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList fields = QString(line).remove(u'\r').split(u'\t');
    if (fields.size() < 3 || !BareName(fields[0]) || fields[1].isEmpty()) continue;
    // A line whose program is not a file in the folder is left out, so every entry can be copied.
    if (!QFileInfo(QDir(folder).filePath(fields[0])).isFile()) continue;
    samples.push_back({fields[0], fields[1], fields[2]});
  }
  return samples;
}

QStringList SampleFiles(const QString& folder, const QString& program) {
  const QDir dir(folder);
  QStringList files{program};
  // Programs are read in turn; a chained program adds its own files.
  for (qsizetype i = 0; i < files.size(); ++i) {
    if (!files[i].endsWith(QStringLiteral(".tvr"), Qt::CaseInsensitive)) continue;
    TaskTable table;
    const Result<QByteArray> bytes = ReadSample(folder, files[i], kMaxProgramFileBytes);
    // A program that cannot be read or parsed stays in the list but adds no files of its own.
    if (!bytes || !ParseProgram(*bytes, table).ok()) continue;
    for (const QString& name : NamedFiles(table))
      if (BareName(name) && !files.contains(name) && QFileInfo(dir.filePath(name)).isFile()) files << name;
  }
  return files;
}

bool CopyFolderFiles(const QString& from, const QStringList& names, const QString& tavrin_folder, Prompter& prompter,
                     const QString& what) {
  // All reads and checks finish before any write, so an unreadable sample or a refused question
  // leaves Tavrin's folder as it was.
  struct Copy {
    QString name;
    QByteArray bytes;
    bool needed;  // false when the same file is already there
  };
  std::vector<Copy> copies;
  QStringList overwritten;
  for (const QString& name : names) {
    const Result<QByteArray> bytes = ReadSample(from, name);
    if (!bytes) {
      prompter.Message(kAppTitle, what + QStringLiteral("を読み込めませんでした\r\n") + bytes.message());
      return false;
    }
    // What stands in Tavrin's folder under that name is looked at before
    // anything is asked: a link that leads out of the folder, a FIFO or a
    // folder is never written.
    platform::CheckedFile existing = platform::OpenFolderFile(tavrin_folder, name, platform::FolderAccess::kRead);
    if (!existing && existing.problem != platform::FileProblem::kMissing) {
      prompter.Message(kAppTitle, what + QStringLiteral("をコピーできませんでした\r\n") + ProblemText(existing));
      return false;
    }
    // When an existing file cannot be read, it counts as different: it is named in the question
    // and is overwritten.
    const Result<QByteArray> old =
        existing ? platform::ReadWhole(existing, kMaxSoundFileBytes) : Result<QByteArray>(Error{});
    const bool same = old && *old == *bytes;
    if (existing && !same) overwritten << name;
    copies.push_back({name, *bytes, !same});
  }
  // A single question covers every file with other contents, and declining it returns false before
  // anything is written.
  if (!overwritten.isEmpty() &&
      !prompter.Ask(kAppTitle, QStringLiteral("同じ名前のファイルが Tavrin のフォルダにあります。\r\n") +
                                   overwritten.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n上書きしますか？")))
    return false;
  // Files that are already identical are skipped. When a write fails, the files written before it
  // stay in place.
  for (const Copy& c : copies) {
    if (!c.needed) continue;
    if (const Status written = platform::WriteFolderFile(tavrin_folder, c.name, c.bytes); !written) {
      prompter.Message(kAppTitle, what + QStringLiteral("をコピーできませんでした\r\n") + written.message());
      return false;
    }
  }
  return true;
}

QString CopySample(const QString& samples_folder, const QString& program, const QString& tavrin_folder,
                   Prompter& prompter) {
  if (!CopyFolderFiles(samples_folder, SampleFiles(samples_folder, program), tavrin_folder, prompter,
                       QStringLiteral("サンプル")))
    return {};
  return QDir(tavrin_folder).filePath(program);
}

SampleGallery::SampleGallery(const QString& samples_folder, const QString& tavrin_folder, Prompter& prompter,
                             QWidget* parent)
    : QDialog(parent),
      samples_folder_(samples_folder),
      tavrin_folder_(tavrin_folder),
      prompter_(prompter),
      samples_(samples_folder.isEmpty() ? std::vector<SampleEntry>{} : ReadSampleIndex(samples_folder)) {
  setObjectName("SampleGallery");
  setWindowTitle(QStringLiteral("サンプルを開く"));
  resize(560, 420);

  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget;
  list_->setObjectName("SampleList");
  for (const SampleEntry& s : samples_) list_->addItem(s.title + QStringLiteral("　(") + s.file + u')');
  // The placeholder row sits beyond samples_, so ShowChosen treats it as not chosen and keeps 開く
  // disabled.
  if (samples_.empty())
    list_->addItem(QStringLiteral("サンプルが見つかりません: ") +
                   (samples_folder.isEmpty() ? QStringLiteral("samples フォルダがありません") : samples_folder));
  layout->addWidget(list_, 1);

  description_ = new QLabel;
  description_->setObjectName("SampleDescription");
  description_->setWordWrap(true);
  description_->setMinimumHeight(80);
  description_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  layout->addWidget(description_);

  auto* note = new QLabel(QStringLiteral("開くと、サンプルとその画像や音のファイルを Tavrin のフォルダ（%1）に"
                                         "コピーして、コピーのほうを開きます。元のサンプルは変わりません。")
                              .arg(QDir::toNativeSeparators(tavrin_folder)));
  note->setWordWrap(true);
  layout->addWidget(note);

  auto* buttons = new QDialogButtonBox;
  open_button_ = buttons->addButton(QStringLiteral("開く"), QDialogButtonBox::AcceptRole);
  open_button_->setObjectName("OpenSample");
  buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &SampleGallery::OpenChosen);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::currentRowChanged, this, &SampleGallery::ShowChosen);
  connect(list_, &QListWidget::itemActivated, this, &SampleGallery::OpenChosen);
  // ShowChosen is also called directly, so the button and description are set when there are no
  // samples and no row change fires.
  if (!samples_.empty()) list_->setCurrentRow(0);
  ShowChosen();
}

void SampleGallery::ShowChosen() {
  const int row = list_->currentRow();
  const bool chosen = row >= 0 && size_t(row) < samples_.size();
  open_button_->setEnabled(chosen);
  if (!chosen) {
    description_->clear();
    return;
  }
  const SampleEntry& s = samples_[size_t(row)];
  // The chosen program is parsed again on each selection, so the listed files match what
  // OpenChosen would copy.
  description_->setText(s.description + QStringLiteral("\n\nコピーするファイル: ") +
                        SampleFiles(samples_folder_, s.file).join(QStringLiteral("、")));
}

void SampleGallery::OpenChosen() {
  const int row = list_->currentRow();
  if (row < 0 || size_t(row) >= samples_.size()) return;
  // On a failure or a declined overwrite copied_ stays empty, and the dialog stays open for
  // another choice.
  copied_ = CopySample(samples_folder_, samples_[size_t(row)].file, tavrin_folder_, prompter_);
  if (!copied_.isEmpty()) accept();
}

void ShowSampleGallery(QWidget* parent, const QString& tavrin_folder, Prompter& prompter,
                       const std::function<void(const QString&)>& open) {
  SampleGallery gallery(FindSamplesFolder(QCoreApplication::applicationDirPath()), tavrin_folder, prompter, parent);
  // `open` is called only when the dialog was accepted, which happens only after a successful
  // copy.
  if (gallery.exec() == QDialog::Accepted && open) open(gallery.copied());
}

void ShowSampleGallery(QWidget* parent, const QString& tavrin_folder, const std::function<void(const QString&)>& open) {
  // The message-box prompter lives only for the duration of the modal gallery.
  BoxPrompter prompter(parent);
  ShowSampleGallery(parent, tavrin_folder, prompter, open);
}
