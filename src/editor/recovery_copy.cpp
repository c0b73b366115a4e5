#include "editor/recovery_copy.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "editor/program_document.h"
#include "model/program_file.h"
#include "model/prompter.h"

namespace {

// More editors than anyone runs at once.
constexpr int kPlaces = 64;

QString LockName(int n) { return QStringLiteral("editor-%1.lock").arg(n); }
QString CopyName(int n) { return QStringLiteral("editor-%1.tvr").arg(n); }

// Takes the lock of place n; nothing when a running editor holds it. A lock
// left by an editor that has gone is stale and taken over.
std::unique_ptr<QLockFile> TakeLock(const QDir& folder, int n) {
  auto lock = std::make_unique<QLockFile>(folder.filePath(LockName(n)));
  lock->setStaleLockTime(0);  // stale only when its editor is gone, however old
  if (!lock->tryLock(0)) return nullptr;
  return lock;
}

}  // namespace

RecoveryCopy::RecoveryCopy(ProgramDocument& document, const QString& folder, int interval_ms, QObject* parent)
    : QObject(parent), document_(document) {
  QDir dir(folder);
  if (!dir.mkpath(QStringLiteral("."))) return;
  // First a place whose copy was left behind, then any free place.
  for (int n = 1; n <= kPlaces && !lock_; ++n) {
    if (!dir.exists(CopyName(n))) continue;
    if ((lock_ = TakeLock(dir, n))) {
      copy_path_ = dir.filePath(CopyName(n));
      QFile left(copy_path_);
      if (left.open(QIODevice::ReadOnly) && left.size() <= kMaxProgramFileBytes) left_copy_ = left.readAll();
    }
  }
  for (int n = 1; n <= kPlaces && !lock_; ++n)
    if ((lock_ = TakeLock(dir, n))) copy_path_ = dir.filePath(CopyName(n));
  if (!lock_) return;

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

void RecoveryCopy::DropLeftCopy() {
  left_copy_.clear();
  if (!document_.Modified()) Remove();
}

void RecoveryCopy::WriteIfUnsaved() {
  if (!lock_ || !document_.Modified()) return;
  QByteArray bytes;
  if (!SerializeProgram(document_.tasks(), bytes).ok) return;  // Save tells the user about such a text
  // Through a temporary file: a crash while writing leaves the last copy whole.
  QSaveFile file(copy_path_);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return;
  if (!file.commit()) return;
  left_copy_.clear();  // from now on the copy is this editor's own
}

void RecoveryCopy::Remove() {
  if (lock_) QFile::remove(copy_path_);
}

void RecoveryCopy::RemoveOnCleanExit() {
  timer_.stop();
  Remove();
  if (lock_) lock_->unlock();
  lock_.reset();
}

void OfferRecovery(RecoveryCopy& copy, Prompter& prompter, const std::function<void(const QByteArray&)>& restore) {
  if (!copy.HasLeftCopy()) return;
  if (prompter.Ask(kAppTitle, QStringLiteral("前回、保存されていない変更があります。復元しますか？")))
    restore(copy.LeftCopy());
  // Restored, the program is unsaved and the copy stays as this editor's own.
  copy.DropLeftCopy();
}
