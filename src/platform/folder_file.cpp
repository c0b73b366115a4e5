#include "platform/folder_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>

namespace platform {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

bool BareName(const QString& name) {
  return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

UniqueFd OpenFolder(const QString& folder) {
  return UniqueFd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Opens `name` inside the open folder without following a link; O_NONBLOCK
// keeps a FIFO from blocking the open before it is refused.
FolderFile OpenIn(int dir, const QString& name, int flags) {
  FolderFile f;
  if (!BareName(name)) {
    f.error = ENOENT;
    return f;
  }
  f.fd = UniqueFd(::openat(dir, QFile::encodeName(name).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!f.fd) {
    f.error = errno == ELOOP || errno == ENOTDIR || errno == ENXIO || errno == EISDIR ? ENOENT : errno;
    return f;
  }
  struct stat st {};
  if (::fstat(f.fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    f.fd = UniqueFd();
    f.error = ENOENT;
    return f;
  }
  ::fcntl(f.fd.get(), F_SETFL, ::fcntl(f.fd.get(), F_GETFL) & ~O_NONBLOCK);
  return f;
}

bool WriteAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= n;
  }
  return true;
}

}  // namespace

FolderFile OpenFolderFile(const QString& folder, const QString& name, FolderAccess access) {
  const UniqueFd dir = OpenFolder(folder);
  if (!dir) return FolderFile{UniqueFd(), ENOENT};
  return OpenIn(dir.get(), name, access == FolderAccess::kRead ? O_RDONLY : O_RDWR);
}

bool ReplaceFolderFile(const QString& folder, const QString& name, const QByteArray& bytes) {
  const UniqueFd dir = OpenFolder(folder);
  if (!dir) return false;
  // The old file must be there and writable, as for an ordinary save.
  struct stat old {};
  {
    const FolderFile existing = OpenIn(dir.get(), name, O_WRONLY);
    if (!existing.fd || ::fstat(existing.fd.get(), &old) != 0) return false;
  }
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QByteArray temp =
        QFile::encodeName(name) + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
    UniqueFd fd(::openat(dir.get(), temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         old.st_mode & 07777));
    if (!fd) {
      if (errno == EEXIST) continue;
      return false;
    }
    // The new file keeps the old one's permissions, whatever the umask.
    const bool written =
        ::fchmod(fd.get(), old.st_mode & 07777) == 0 && WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    fd = UniqueFd();
    if (written && ::renameat(dir.get(), temp.constData(), dir.get(), QFile::encodeName(name).constData()) == 0)
      return true;
    ::unlinkat(dir.get(), temp.constData(), 0);
    return false;
  }
  return false;
}

}  // namespace platform
