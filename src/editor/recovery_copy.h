#pragma once
#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "model/result.h"

class ProgramDocument;
class Prompter;

// A copy of the unsaved program in the per-user data folder, so that a
// crash or a killed editor loses little. While there are unsaved changes
// the copy is written every 30 seconds and before every run; it goes when
// the program is saved and on a clean exit.
//
// Every running editor holds a lock file beside its own copy
// ("editor-N.lock", "editor-N.tvr", and "editor-N.path" naming the file the
// program was edited as), so two editors keep separate copies. A copy whose
// lock no running editor holds was left by one that did not exit cleanly:
// the next editor takes it over and offers it. A lock that is empty,
// unreadable or written on another host holds nothing and is taken over too.
//
// A copy the user declines, or one that cannot be read, is kept aside as
// "kept-TIME.tvr"; the last few are kept.
class RecoveryCopy : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIntervalMs = 30000;
  static constexpr int kKeptAside = 5;

  RecoveryCopy(ProgramDocument& document, const QString& folder, int interval_ms = kIntervalMs,
               QObject* parent = nullptr);
  ~RecoveryCopy() override;

  // False when the folder cannot be written or every place is taken: the
  // editor then runs without a copy.
  bool Active() const { return lock_ != nullptr; }
  QString CopyPath() const { return copy_path_; }
  QString Folder() const { return folder_; }

  // The program an editor that did not exit cleanly left behind, and the
  // file it was edited as (untitled when it had none).
  bool HasLeftCopy() const { return !left_copy_.isEmpty(); }
  const QByteArray& LeftCopy() const { return left_copy_; }
  const QString& LeftPath() const { return left_path_; }
  // A copy was left but could not be read: why (empty when none).
  const QString& LeftProblem() const { return left_problem_; }
  // The user did not want it, or it could not be restored: it is kept aside.
  void KeepLeftCopyAside();
  // The user restored it: from now on it is this editor's own copy.
  void AdoptLeftCopy();

  // Writes the copy now if there are unsaved changes.
  void WriteIfUnsaved();
  // A clean exit: the copy goes, and with it the lock.
  void RemoveOnCleanExit();

 signals:
  // No copy can be written (said once).
  void cannotWrite(const QString& message);

 private:
  void Remove();
  void KeepAside(const QString& why);
  void TellCannotWrite();

  ProgramDocument& document_;
  QString folder_;
  QString copy_name_, path_name_;
  QString copy_path_;
  QString written_path_;  // what the path file holds
  std::unique_ptr<QLockFile> lock_;
  QByteArray left_copy_;
  QString left_path_;
  QString left_problem_;
  bool told_ = false;
  QTimer timer_;
};

// At start-up: when an editor left a copy, asks "前回、保存されていない変更が
// あります。復元しますか？" with 復元する as the default button. 復元する hands
// the copy and the file it was edited as to `restore`, which opens it as an
// unsaved program; 復元しない keeps it aside. A copy that cannot be read or
// restored is kept aside with a message that says so.
void OfferRecovery(RecoveryCopy& copy, Prompter& prompter,
                   const std::function<Status(const QByteArray& bytes, const QString& path)>& restore);

// The message of the status bar when no copy can be written.
QString RecoveryUnavailableText(const QString& folder);
