#pragma once
#include <QByteArray>
#include <QString>

#include "model/result.h"
#include "model/services.h"

// The one checked way in which the programs open files by name. Every file
// must be a regular file: a folder, a FIFO, a device or a socket is refused
// with a message naming it. Files are opened without blocking (a FIFO never
// hangs the open), and sizes are bounded before anything is read.
//
// Two kinds of name:
//   - a file the user picked by its path (Open, Save, the command line): a
//     link may lead to a regular file anywhere;
//   - a name that belongs to a folder (a task text's bare name in Tavrin's
//     folder, a recovery copy, a sample): a link is followed only while its
//     target stays inside that folder; one that leads out is refused.
//
// Writes go into a new file beside the target, which then takes its name: a
// write never leaves a half-written file, never replaces a FIFO, device or
// folder (it refuses them), and keeps the old file's permissions. A link is
// written through to its target and stays a link.
namespace platform {

// An open file descriptor that closes itself.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Hands the descriptor over (to a QFile that closes it).
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

enum class FolderAccess { kRead, kReadWrite };

// Why a file could not be used.
enum class FileProblem {
  kNone,
  kMissing,     // no such file, or a name that is no bare name of its folder
  kNotRegular,  // a folder, FIFO, device or socket
  kOutside,     // a link whose target leaves the folder the name belongs to
  kTooLarge,    // above the bound for its kind
  kReadOnly,    // saving over a file that is marked read-only
  kSystem,      // the system refused; `error` holds its reason
};

// An open regular file, or why there is none.
struct CheckedFile {
  UniqueFd fd;
  QString path;  // as the user knows it: the picked path, or folder/name
  qint64 size = 0;
  FileProblem problem = FileProblem::kNone;
  int error = 0;  // errno, for kSystem
  explicit operator bool() const { return bool(fd); }
};

// The message for a file that could not be used, naming its path.
QString ProblemText(FileProblem problem, int error, const QString& path);
inline QString ProblemText(const CheckedFile& file) { return ProblemText(file.problem, file.error, file.path); }

// Bounds on what is read whole, per kind of file.
// (Programs, bitmaps and wave files: see program_file.h and services.h.)
inline constexpr qint64 kMaxTextBytes = 8 * 1024 * 1024;  // the guide, indexes

// Opening. Both fail with kMissing, kNotRegular, kOutside or kSystem.
CheckedFile OpenPickedFile(const QString& path, FolderAccess access);
CheckedFile OpenFolderFile(const QString& folder, const QString& name, FolderAccess access);

// The whole content of an open file, at most `limit` bytes (kTooLarge above).
Result<QByteArray> ReadWhole(CheckedFile& file, qint64 limit);
Result<QByteArray> ReadPickedFile(const QString& path, qint64 limit);
Result<QByteArray> ReadFolderFile(const QString& folder, const QString& name, qint64 limit);

// Writing a whole file. The messages start with "保存に失敗しました" and name
// the path. A file marked read-only is refused, as an editor refuses it,
// even where the system would let the folder's owner replace it.
enum class WhenMissing { kCreate, kRefuse };
Status WritePickedFile(const QString& path, const QByteArray& bytes);
Status WriteFolderFile(const QString& folder, const QString& name, const QByteArray& bytes,
                       WhenMissing missing = WhenMissing::kCreate);

// The temporary file a write makes beside `name` until it takes the name.
// Hidden, so that no file list shows it.
bool IsTemporaryOf(const QString& name, const QString& candidate);

// Removes the temporary files that interrupted writes left beside `name` in
// `folder`: only regular files, and only names of our own patterns.
void RemoveLeftTemporaries(const QString& folder, const QString& name);

// Tavrin's own folder on the disk, as the run sees it.
class DiskFolder : public FolderFiles {
 public:
  explicit DiskFolder(QString path = {}) : path_(std::move(path)) {}
  void SetPath(const QString& path) { path_ = path; }

  QString Path() const override { return path_; }
  Result<qint64> Size(const QString& name) override;
  Result<FileStamp> Stamp(const QString& name) override;
  Result<QByteArray> Read(const QString& name, qint64 limit) override;
  Status Replace(const QString& name, const QByteArray& bytes) override;
  Result<int> ReadByte(const QString& name, qint64 offset) override;
  Status WriteByte(const QString& name, qint64 offset, int value) override;

 private:
  QString path_;
};

}  // namespace platform
