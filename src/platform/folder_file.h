#pragma once
#include <QByteArray>
#include <QString>

// Files that task texts name: a bare name inside Tavrin's own folder. They are
// opened relative to the folder without following a symbolic link and must be
// regular files, so the file that was checked is the file that is used and no
// name leads outside the folder.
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

struct FolderFile {
  UniqueFd fd;
  // Why it could not be opened: ENOENT for a name that is not a regular file
  // of the folder (missing, a link, a folder, a device, a bad name), else
  // the system's reason (EACCES, EROFS ...). 0 when open.
  int error = 0;
};

// Opens an existing file; never creates one.
FolderFile OpenFolderFile(const QString& folder, const QString& name, FolderAccess access);

// Replaces the file `name` of the folder by `bytes` whole: the bytes go into a
// new file beside it, which then takes the name. The old file must be a
// writable regular file of the folder; it stays as it was when anything fails.
bool ReplaceFolderFile(const QString& folder, const QString& name, const QByteArray& bytes);

}  // namespace platform
