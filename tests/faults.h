#pragma once
// Ways to make writes fail on purpose, for fault tests. Each says why when it
// cannot be set up here, so the test can skip with that reason.
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>

namespace faults {

inline QString Errno(const char* what) { return QStringLiteral("%1: %2").arg(what, strerror(errno)); }

// A file or folder that refuses writes until this object goes. Normal users
// get its write permissions removed; root, whom permissions do not stop,
// gets the immutable attribute (as `chattr +i`).
class WriteProtected {
 public:
  explicit WriteProtected(const QString& path) : path_(QFile::encodeName(path)) {
    struct stat st {};
    if (stat(path_.constData(), &st) != 0) {
      why_not_ = Errno("stat");
      return;
    }
    mode_ = st.st_mode & 07777;
    if (geteuid() != 0) {
      if (chmod(path_.constData(), mode_ & ~mode_t(0222)) != 0)
        why_not_ = Errno("chmod");
      else
        protected_ = true;
      return;
    }
    if (!SetImmutable(true)) {
      why_not_ = Errno("root ignores permissions, and the immutable attribute cannot be set");
      return;
    }
    immutable_ = protected_ = true;
  }
  ~WriteProtected() {
    if (immutable_)
      SetImmutable(false);
    else if (protected_)
      chmod(path_.constData(), mode_);
  }
  WriteProtected(const WriteProtected&) = delete;
  WriteProtected& operator=(const WriteProtected&) = delete;

  bool ok() const { return protected_; }
  const QString& why_not() const { return why_not_; }

 private:
  bool SetImmutable(bool on) {
    const int fd = open(path_.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    const int saved = errno;
    close(fd);
    errno = saved;
    return done;
  }

  QByteArray path_;
  mode_t mode_ = 0;
  bool protected_ = false, immutable_ = false;
  QString why_not_;
};

// Gives this process mounts of its own, so a test's mount is seen by no one
// else and goes with the process. Call before any thread starts (first thing
// in main); without the right to do so it changes nothing.
inline void PrivateMounts() {
  if (unshare(CLONE_NEWNS) == 0) mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
}

// A tiny file system mounted on an empty folder, filled up to the last byte
// by Fill().
class FullFileSystem {
 public:
  explicit FullFileSystem(const QString& folder, int kilobytes = 64) : folder_(QFile::encodeName(folder)) {
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    if (mount("tavrin-test", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0)
      why_not_ = Errno("mounting a tmpfs is not allowed here");
    else
      mounted_ = true;
  }
  ~FullFileSystem() {
    if (mounted_) umount2(folder_.constData(), MNT_DETACH);
  }
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

  bool ok() const { return mounted_; }
  const QString& why_not() const { return why_not_; }

  // Writes a filler file until the file system refuses another byte.
  void Fill() {
    const int fd = open((folder_ + "/filler").constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const char block[512] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    while (write(fd, block, 1) > 0) {
    }
    close(fd);
  }

 private:
  QByteArray folder_;
  bool mounted_ = false;
  QString why_not_;
};

}  // namespace faults
