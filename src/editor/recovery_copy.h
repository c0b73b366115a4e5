#pragma once
#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class ProgramDocument;
class Prompter;

// A copy of the unsaved program in the per-user data folder, so that a
// crash or a killed editor loses little. While there are unsaved changes
// the copy is written every 30 seconds and before every run; it goes when
// the program is saved and on a clean exit.
//
// Every running editor holds a lock file beside its own copy
// ("editor-N.lock", "editor-N.tvr"), so two editors keep separate copies. A
// copy whose lock no running editor holds was left by one that did not
// exit cleanly: the next editor takes it over and offers it.
class RecoveryCopy : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIntervalMs = 30000;

  RecoveryCopy(ProgramDocument& document, const QString& folder, int interval_ms = kIntervalMs,
               QObject* parent = nullptr);
  ~RecoveryCopy() override;

  // False when the folder cannot be written or every place is taken: the
  // editor then runs without a copy.
  bool Active() const { return lock_ != nullptr; }
  QString CopyPath() const { return copy_path_; }

  // The program an editor that did not exit cleanly left behind.
  bool HasLeftCopy() const { return !left_copy_.isEmpty(); }
  const QByteArray& LeftCopy() const { return left_copy_; }
  // The user did not want it: it goes.
  void DropLeftCopy();

  // Writes the copy now if there are unsaved changes.
  void WriteIfUnsaved();
  // A clean exit: the copy goes, and with it the lock.
  void RemoveOnCleanExit();

 private:
  void Remove();

  ProgramDocument& document_;
  QString copy_path_;
  std::unique_ptr<QLockFile> lock_;
  QByteArray left_copy_;
  QTimer timer_;
};

// At start-up: offers a left copy with "前回、保存されていない変更があります。
// 復元しますか？"; on Yes `restore` opens it (as an unsaved, untitled
// program), on No the copy goes.
void OfferRecovery(RecoveryCopy& copy, Prompter& prompter, const std::function<void(const QByteArray&)>& restore);
