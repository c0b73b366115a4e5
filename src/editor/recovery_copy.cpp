#include "editor/recovery_copy.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include "editor/program_document.h"
#include "model/program_file.h"
#include "model/prompter.h"
#include "platform/folder_file.h"

namespace {

// More editors than anyone runs at once.
constexpr int kPlaces = 64;
// A lock without its lines may be one that another editor is writing this
// very moment; only an older one is taken over.
constexpr qint64 kEmptyLockAgeMs = 2000;
constexpr qint64 kMaxPathFileBytes = 64 * 1024;

QString LockName(int n) { return QStringLiteral("editor-%1.lock").arg(n); }
QString CopyName(int n) { return QStringLiteral("editor-%1.tvr").arg(n); }
QString PathName(int n) { return QStringLiteral("editor-%1.path").arg(n); }
const QString kKeptPrefix = QStringLiteral("kept-");

// What is at `path` without following a link: -1 when nothing.
int NodeType(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return int(st.st_mode & S_IFMT);
}

// Takes the lock of place n; nothing when a running editor holds it. A lock
// left by an editor that has gone is stale and taken over, and so is one
// that names no editor of this machine (empty, unreadable, another host's).
std::unique_ptr<QLockFile> TakeLock(const QDir& folder, int n) {
  const QString path = folder.filePath(LockName(n));
  // Only a regular file can be a lock: a FIFO would hang the reading of its
  // lines, and a link would lock another file. A folder spoils the place.
  const int type = NodeType(path);
  if (type == S_IFDIR) return nullptr;
  if (type != -1 && type != S_IFREG && !QFile::remove(path)) return nullptr;
  auto lock = std::make_unique<QLockFile>(path);
  lock->setStaleLockTime(0);  // stale only when its editor is gone, however old
  if (lock->tryLock(0)) return lock;
  if (lock->error() != QLockFile::LockFailedError) return nullptr;
  qint64 pid = 0;
  QString host, application;
  const bool named = lock->getLockInfo(&pid, &host, &application);
  const qint64 age = QFileInfo(path).lastModified().msecsTo(QDateTime::currentDateTime());
  const bool foreign = named && !host.isEmpty() && host != QSysInfo::machineHostName();
  if (foreign || (!named && age > kEmptyLockAgeMs)) {
    if (lock->removeStaleLockFile() && lock->tryLock(0)) return lock;
  }
  return nullptr;
}

}  // namespace

RecoveryCopy::RecoveryCopy(ProgramDocument& document, const QString& folder, int interval_ms, QObject* parent)
    : QObject(parent), document_(document), folder_(folder) {
  QDir dir(folder);
  if (!dir.mkpath(QStringLiteral("."))) return;
  // First a place whose copy was left behind, then any free place.
  int place = 0;
  for (int n = 1; n <= kPlaces && !lock_; ++n) {
    if (NodeType(dir.filePath(CopyName(n))) == -1) continue;
    if ((lock_ = TakeLock(dir, n))) place = n;
  }
  for (int n = 1; n <= kPlaces && !lock_; ++n)
    if ((lock_ = TakeLock(dir, n))) place = n;
  if (!lock_) return;
  copy_name_ = CopyName(place);
  path_name_ = PathName(place);
  copy_path_ = dir.filePath(copy_name_);
  // What an interrupted write of this place left.
  platform::RemoveLeftTemporaries(folder_, copy_name_);
  platform::RemoveLeftTemporaries(folder_, path_name_);

  if (NodeType(copy_path_) != -1) {
    const Result<QByteArray> left = platform::ReadFolderFile(folder_, copy_name_, kMaxProgramFileBytes);
    if (left && !left->isEmpty()) {
      left_copy_ = *left;
      const Result<QByteArray> path = platform::ReadFolderFile(folder_, path_name_, kMaxPathFileBytes);
      left_path_ = path ? QString::fromUtf8(*path).trimmed() : QString();
      written_path_ = left_path_;
    } else {
      // Not a copy that can be offered: kept aside, so that nothing of it is
      // lost and this editor's own copy can take the place.
      KeepAside(left ? QStringLiteral("空のファイルです") : left.message());
    }
  }

  connect(&timer_, &QTimer::timeout, this, &RecoveryCopy::WriteIfUnsaved);
  timer_.start(interval_ms);
  connect(&document_, &ProgramDocument::runStarting, this, &RecoveryCopy::WriteIfUnsaved);
  // Saved, or a program opened afresh: nothing left to recover. A copy
  // still waiting to be offered stays until the user has answered.
  connect(&document_, &ProgramDocument::modifiedChanged, this, [this](bool modified) {
    if (!modified && left_copy_.isEmpty()) Remove();
  });
}

RecoveryCopy::~RecoveryCopy() = default;  // the copy stays unless the exit was clean

void RecoveryCopy::KeepAside(const QString& why) {
  QDir dir(folder_);
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  QString kept = kKeptPrefix + stamp;
  for (int i = 2; NodeType(dir.filePath(kept + QStringLiteral(".tvr"))) != -1; ++i)
    kept = kKeptPrefix + stamp + u'-' + QString::number(i);
  // Moved, never followed: a link moves as a link.
  const bool moved = QFile::rename(copy_path_, dir.filePath(kept + QStringLiteral(".tvr")));
  if (moved) QFile::rename(dir.filePath(path_name_), dir.filePath(kept + QStringLiteral(".path")));
  if (!why.isEmpty())
    left_problem_ =
        QStringLiteral("前回の変更を復元できませんでした。\r\nコピーは次の名前で残してあります: %1\r\n%2")
            .arg(QDir::toNativeSeparators(moved ? dir.filePath(kept + QStringLiteral(".tvr")) : copy_path_), why);
  left_copy_.clear();
  left_path_.clear();
  written_path_.clear();
  // Only the last few are kept; their names sort by time.
  QStringList all = dir.entryList({kKeptPrefix + QStringLiteral("*.tvr")}, QDir::Files | QDir::System, QDir::Name);
  while (all.size() > kKeptAside) {
    const QString oldest = all.takeFirst();
    dir.remove(oldest);
    dir.remove(oldest.chopped(4) + QStringLiteral(".path"));
  }
}

void RecoveryCopy::KeepLeftCopyAside() {
  if (!lock_ || left_copy_.isEmpty()) return;
  KeepAside({});
}

void RecoveryCopy::AdoptLeftCopy() { left_copy_.clear(); }

void RecoveryCopy::TellCannotWrite() {
  if (told_) return;
  told_ = true;
  emit cannotWrite(RecoveryUnavailableText(folder_));
}

void RecoveryCopy::WriteIfUnsaved() {
  if (!lock_ || !document_.Modified()) return;
  QByteArray bytes;
  if (!SerializeProgram(document_.tasks(), bytes).ok()) return;  // Save tells the user about such a text
  // The file the program belongs to first, so that a copy never names
  // another program's file.
  if (document_.path() != written_path_) {
    if (!platform::WriteFolderFile(folder_, path_name_, document_.path().toUtf8()).ok()) return TellCannotWrite();
    written_path_ = document_.path();
  }
  // Through a temporary file: a crash while writing leaves the last copy whole.
  if (!platform::WriteFolderFile(folder_, copy_name_, bytes).ok()) return TellCannotWrite();
  left_copy_.clear();  // from now on the copy is this editor's own
}

void RecoveryCopy::Remove() {
  if (!lock_) return;
  QDir dir(folder_);
  dir.remove(copy_name_);
  dir.remove(path_name_);
  written_path_.clear();
}

void RecoveryCopy::RemoveOnCleanExit() {
  timer_.stop();
  Remove();
  if (lock_) lock_->unlock();
  lock_.reset();
}

void OfferRecovery(RecoveryCopy& copy, Prompter& prompter,
                   const std::function<Status(const QByteArray& bytes, const QString& path)>& restore) {
  if (!copy.LeftProblem().isEmpty()) {
    prompter.Message(kAppTitle, copy.LeftProblem());
    return;
  }
  if (!copy.HasLeftCopy()) return;
  if (!prompter.Choose(kAppTitle, QStringLiteral("前回、保存されていない変更があります。復元しますか？"),
                       QStringLiteral("復元する"), QStringLiteral("復元しない"))) {
    copy.KeepLeftCopyAside();
    return;
  }
  const Status restored = restore(copy.LeftCopy(), copy.LeftPath());
  if (!restored) {
    copy.KeepLeftCopyAside();
    prompter.Message(kAppTitle,
                     QStringLiteral("前回の変更を復元できませんでした。\r\nコピーは %1 に残してあります。\r\n%2")
                         .arg(QDir::toNativeSeparators(copy.Folder()), restored.message()));
    return;
  }
  // Restored, the program is unsaved and the copy stays as this editor's own.
  copy.AdoptLeftCopy();
}

QString RecoveryUnavailableText(const QString& folder) {
  return QStringLiteral("復元用のコピーを保存できません（%1）。異常終了すると、保存していない変更は失われます。")
      .arg(QDir::toNativeSeparators(folder));
}
