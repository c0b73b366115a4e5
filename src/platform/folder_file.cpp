/*
 * Opens, reads and writes files by name on a POSIX system. Links are resolved by hand
 * (FollowLinks) into a resolved folder and a final name that is no link. A name that belongs to a
 * folder is then checked to stay inside that folder. The final name is opened with openat on a
 * descriptor of its folder, with O_NOFOLLOW. ReadWhole bounds every read by a limit, whatever size
 * the file reported. WriteTarget checks the existing file, removes leftovers of interrupted
 * writes, writes a hidden randomly named sibling, syncs it and renames it over the name.
 * DiskFolder maps the run's per-name calls onto these functions, with path_ as the folder.
 */
#include "platform/folder_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <optional>

#include "model/program_file.h"
#include "model/system_reason.h"

namespace platform {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    // Closes the descriptor held now before taking the other's. The self check keeps it from
    // closing the descriptor it is about to take.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel allows
const QLatin1String kTemporaryInfix(".tavrin-");
// TemporaryName produces this many characters and IsRandomPart expects exactly this many.
constexpr int kTemporaryRandomChars = 6;

// The backslash is refused too: it separates folders where programs come from.
bool BareName(const QString& name) {
  // A NUL is refused because the native path is a C string, where a NUL would end the path early.
  return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\') &&
         !name.contains(QChar(0));
}

QString SystemText(int error) { return SystemReason(QString::fromLocal8Bit(std::strerror(error))); }

// fd stays empty, so the result tests false.
CheckedFile Refused(const QString& path, FileProblem problem, int error = 0) {
  CheckedFile f;
  f.path = path;
  f.problem = problem;
  f.error = error;
  return f;
}

// A path as the system takes it, and back.
QByteArray Native(const QString& path) { return QFile::encodeName(path); }
QString FromNative(const QByteArray& path) { return QFile::decodeName(path); }

// realpath resolves every link and every "." and ".." in the path. It fails when a component is
// missing, and FollowLinks then reads errno as realpath left it.
std::optional<QByteArray> RealPath(const QByteArray& path) {
  char buffer[PATH_MAX];
  if (!::realpath(path.constData(), buffer)) return std::nullopt;
  return QByteArray(buffer);
}

QByteArray DirName(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  // "a" gives ".", "/a" gives "/" and "x/y/z" gives "x/y".
  if (slash < 0) return ".";
  return slash == 0 ? QByteArray("/") : path.left(slash);
}
// "x/y" gives "y" and "x/" gives "", which FollowLinks refuses with EISDIR.
QByteArray BaseName(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// Where a path leads once every link on its last component has been
// followed: a folder that exists (with no link left in it) and a name in it
// that is no link. The name need not exist.
struct Target {
  QByteArray folder;
  QByteArray name;
  QByteArray Path() const { return folder == "/" ? "/" + name : folder + '/' + name; }
};
// Each hop uses lstat on the path. When it is not a link, or does not exist, its folder is
// resolved with realpath and returned with the last name. A link's target replaces the path; a
// relative one is joined to the link's own folder, so "d/l" pointing to "f" becomes "d/f". More
// than kMaxLinkHops links give ELOOP.
std::optional<Target> FollowLinks(QByteArray path, int& error) {
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      const auto folder = RealPath(DirName(path));
      if (!folder) {
        error = errno;
        return std::nullopt;
      }
      const QByteArray name = BaseName(path);
      if (name.isEmpty() || name == "." || name == "..") {
        error = EISDIR;
        return std::nullopt;
      }
      return Target{*folder, name};
    }
    // readlink writes no terminating NUL, so the buffer is cut to the n bytes it returned.
    QByteArray link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.constData(), link.data(), size_t(link.size()));
    if (n < 0) {
      error = errno;
      return std::nullopt;
    }
    link.truncate(n);
    path = link.startsWith('/') ? link : DirName(path) + '/' + link;
  }
  error = ELOOP;
  return std::nullopt;
}

bool Inside(const QByteArray& folder, const Target& target) {
  // The trailing '/' keeps "/data/ab" from counting as inside "/data/a". The root needs no extra
  // slash.
  return target.folder == folder || target.folder.startsWith(folder == "/" ? folder : folder + '/');
}

// Where a name of `folder` leads, refused when that is outside the folder.
std::optional<Target> FolderTarget(const QString& folder, const QString& name, FileProblem& problem, int& error) {
  // The default covers the early returns: a name that is no bare name, or a folder that does not
  // resolve, reads as missing with error left as it was.
  problem = FileProblem::kMissing;
  if (!BareName(name)) return std::nullopt;
  const auto real_folder = RealPath(Native(folder));
  if (!real_folder) return std::nullopt;
  // FollowLinks returns a resolved folder, so it is compared with real_folder rather than with the
  // path as given.
  const auto target = FollowLinks(Native(folder) + '/' + Native(name), error);
  if (!target) {
    problem = error == ENOENT || error == ENOTDIR ? FileProblem::kMissing : FileProblem::kSystem;
    return std::nullopt;
  }
  if (!Inside(*real_folder, *target)) {
    problem = FileProblem::kOutside;
    return std::nullopt;
  }
  problem = FileProblem::kNone;
  return target;
}

UniqueFd OpenDirectory(const QByteArray& folder) {
  return UniqueFd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Opens the last component of `target` (no link any more) without blocking,
// and checks that it is a regular file.
CheckedFile OpenTarget(const Target& target, const QString& shown, FolderAccess access) {
  const UniqueFd dir = OpenDirectory(target.folder);
  if (!dir) return Refused(shown, FileProblem::kSystem, errno);
  CheckedFile f;
  f.path = shown;
  // O_NOFOLLOW refuses a link that replaced the name after it was followed. O_NONBLOCK keeps a
  // FIFO from hanging the open.
  const int flags = (access == FolderAccess::kRead ? O_RDONLY : O_RDWR) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  f.fd = UniqueFd(::openat(dir.get(), target.name.constData(), flags));
  if (!f.fd) {
    const int e = errno;
    if (e == ENOENT) return Refused(shown, FileProblem::kMissing);
    // A link that appeared since it was followed, a folder, a FIFO without
    // a reader: none of them is a regular file.
    if (e == ELOOP || e == EISDIR || e == ENXIO || e == ENODEV) return Refused(shown, FileProblem::kNotRegular);
    return Refused(shown, FileProblem::kSystem, e);
  }
  struct stat st {};
  if (::fstat(f.fd.get(), &st) != 0) return Refused(shown, FileProblem::kSystem, errno);
  if (!S_ISREG(st.st_mode)) return Refused(shown, FileProblem::kNotRegular);
  // The size at open time only sizes ReadWhole's first buffer and its early refusal.
  f.size = st.st_size;
  ::fcntl(f.fd.get(), F_SETFL, ::fcntl(f.fd.get(), F_GETFL) & ~O_NONBLOCK);
  return f;
}

bool WriteAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure, so the loop cannot spin forever.
    if (n <= 0) return false;
    p += n;
    left -= n;
  }
  return true;
}

QString SaveFailed(const QString& path, const QString& reason) {
  return QStringLiteral("保存に失敗しました\r\n%1\r\n%2").arg(path, reason);
}

QByteArray TemporaryName(const QByteArray& name) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray random;
  for (int i = 0; i < kTemporaryRandomChars; ++i)
    random += kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)];
  return '.' + name + kTemporaryInfix.latin1() + random;
}

bool IsRandomPart(QStringView part) {
  if (part.size() != kTemporaryRandomChars) return false;
  for (QChar c : part)
    if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) return false;
  return true;
}

// What an interrupted save of a program file through the system's save file
// (earlier versions wrote through it) left: NAME.XXXXXX holding nothing yet,
// or the beginning of a program cut short. A user's own file of that
// pattern ("game.tvr.backup") is neither: it holds other bytes, or a whole
// program of 2560 lines.
bool IsLeftProgramSave(int dir, const QByteArray& entry) {
  const UniqueFd fd(::openat(dir, entry.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxProgramFileBytes) return false;
  CheckedFile file;
  // ReadWhole reads through the CheckedFile, which owns its own duplicate, so each descriptor is
  // closed once. If dup fails, fd is -1, the read fails and the result is false.
  file.fd = UniqueFd(::dup(fd.get()));
  file.size = st.st_size;
  const Result<QByteArray> bytes = ReadWhole(file, kMaxProgramFileBytes);
  if (!bytes) return false;
  const QByteArray kStart("----- ----- ----- 00000");
  const QByteArray head = bytes->left(kStart.size());
  // Any prefix of kStart matches, the empty one too: an empty file has 0 newlines and counts as a
  // left save.
  return kStart.startsWith(head) && bytes->count('\n') < kSlotCount * 5;
}

void RemoveLeftTemporariesIn(int dir, const QByteArray& name) {
  // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate keeps
  // the caller's dir open.
  const int copy = ::dup(dir);
  if (copy < 0) return;
  DIR* listing = ::fdopendir(copy);
  if (!listing) {
    ::close(copy);
    return;
  }
  const QString own = FromNative(name);
  QList<QByteArray> doomed;
  while (const dirent* entry = ::readdir(listing)) {
    const QByteArray e(entry->d_name);
    const QString candidate = FromNative(e);
    // Two patterns count as ours: the current ".NAME.tavrin-XXXXXX" at once, and "NAME.XXXXXX"
    // only after its content passes IsLeftProgramSave.
    bool ours = IsTemporaryOf(own, candidate);
    if (!ours && candidate.startsWith(own + u'.') && IsRandomPart(QStringView(candidate).mid(own.size() + 1)))
      ours = IsLeftProgramSave(dir, e);
    if (!ours) continue;
    struct stat st {};
    // Only regular files are collected, never links or folders. Names are removed after the
    // listing is closed, so the folder does not change while it is read.
    if (::fstatat(dir, e.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) doomed << e;
  }
  ::closedir(listing);
  for (const QByteArray& e : doomed) ::unlinkat(dir, e.constData(), 0);
}

// Writes `bytes` as the file `target` (no link): into a new file beside it,
// which then takes the name. `shown` names it in messages.
Status WriteTarget(const Target& target, const QString& shown, const QByteArray& bytes, WhenMissing missing) {
  const UniqueFd dir = OpenDirectory(target.folder);
  if (!dir) return Error{SaveFailed(shown, SystemText(errno))};
  struct stat old {};
  // Checked again without following links, because the name may have changed since FollowLinks.
  const bool exists = ::fstatat(dir.get(), target.name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return Error{SaveFailed(shown, SystemText(errno))};
  if (exists) {
    // A folder, FIFO or device here is refused, so the rename never replaces one.
    if (!S_ISREG(old.st_mode)) return Error{SaveFailed(shown, ProblemText(FileProblem::kNotRegular, 0, shown))};
    // Read-only by its mark, or not writable for this user: refused as any
    // editor refuses it, though the folder would let the name be replaced.
    if ((old.st_mode & 0222) == 0 || ::faccessat(dir.get(), target.name.constData(), W_OK, AT_EACCESS) != 0)
      return Error{SaveFailed(shown, ProblemText(FileProblem::kReadOnly, 0, shown))};
  } else if (missing == WhenMissing::kRefuse) {
    return Error{SaveFailed(shown, ProblemText(FileProblem::kMissing, 0, shown))};
  }
  // Leftovers are cleared before the new temporary exists, so the new one cannot be taken for one
  // of them.
  RemoveLeftTemporariesIn(dir.get(), target.name);

  QByteArray temp;
  UniqueFd fd;
  // O_EXCL never reuses an existing file. Up to 16 random names are tried while the name is taken,
  // and any other error stops at once. A new file starts from 0666, reduced by the umask.
  for (int attempt = 0; attempt < 16 && !fd; ++attempt) {
    temp = TemporaryName(target.name);
    fd = UniqueFd(::openat(dir.get(), temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           exists ? (old.st_mode & 07777) : 0666));
    if (!fd && errno != EEXIST) return Error{SaveFailed(shown, SystemText(errno))};
  }
  if (!fd) return Error{SaveFailed(shown, SystemText(EEXIST))};
  bool written = true;
  int error = 0;
  if (exists) {
    // The new file keeps the old one's owner (where the system lets us)
    // and its permissions, whatever the umask.
    if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) (void)::fchown(fd.get(), uid_t(-1), old.st_gid);
    // The mode given at open was reduced by the umask; fchmod sets the old bits exactly.
    written = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
  }
  // fsync comes before the rename, so the name never points at data still unwritten.
  written = written && WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
  if (!written) error = errno;
  // An error from close fails the save even after a good write. Release stops UniqueFd from
  // closing the descriptor again.
  if (::close(fd.Release()) != 0 && written) {
    written = false;
    error = errno;
  }
  // Both names are in the same folder, so renameat swaps the new file in as one step.
  if (written && ::renameat(dir.get(), temp.constData(), dir.get(), target.name.constData()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    ::unlinkat(dir.get(), temp.constData(), 0);
    return Error{SaveFailed(shown, SystemText(error ? error : EIO))};
  }
  ::fsync(dir.get());  // the new name survives a crash
  return Ok();
}

}  // namespace

QString ProblemText(FileProblem problem, int error, const QString& path) {
  const QString shown = QDir::toNativeSeparators(path);
  switch (problem) {
    case FileProblem::kNone: return {};
    case FileProblem::kMissing: return QStringLiteral("ファイルが見つかりません\r\n%1").arg(shown);
    case FileProblem::kNotRegular:
      return QStringLiteral("通常のファイルではありません（フォルダ、FIFO、デバイスは使えません）\r\n%1").arg(shown);
    case FileProblem::kOutside: return QStringLiteral("フォルダの外を指すリンクは使えません\r\n%1").arg(shown);
    case FileProblem::kTooLarge: return QStringLiteral("ファイルが大きすぎます\r\n%1").arg(shown);
    case FileProblem::kReadOnly: return QStringLiteral("読み取り専用のファイルです\r\n%1").arg(shown);
    case FileProblem::kSystem: break;
  }
  // kSystem ends up here, with the system's reason for error after the path.
  return QStringLiteral("ファイルを開けません\r\n%1\r\n%2").arg(shown, SystemText(error));
}

CheckedFile OpenPickedFile(const QString& path, FolderAccess access) {
  int error = 0;
  // A picked path may follow links anywhere: no Inside check.
  const auto target = FollowLinks(Native(path), error);
  if (!target)
    return Refused(path, error == ENOENT || error == ENOTDIR ? FileProblem::kMissing : FileProblem::kSystem, error);
  return OpenTarget(*target, path, access);
}

CheckedFile OpenFolderFile(const QString& folder, const QString& name, FolderAccess access) {
  // The name is joined as given; only messages use this text.
  const QString shown = folder + u'/' + name;
  FileProblem problem;
  int error = 0;
  const auto target = FolderTarget(folder, name, problem, error);
  if (!target) return Refused(shown, problem, error);
  return OpenTarget(*target, shown, access);
}

Result<QByteArray> ReadWhole(CheckedFile& file, qint64 limit) {
  if (!file) return Error{ProblemText(file)};
  if (file.size > limit) return Error{ProblemText(FileProblem::kTooLarge, 0, file.path)};
  // At most one byte past the bound, whatever the size said: a file may
  // grow while it is read.
  QByteArray bytes(file.size + 1 <= limit ? file.size + 1 : limit + 1, Qt::Uninitialized);
  qint64 done = 0;
  for (;;) {
    if (done == bytes.size()) {
      if (done > limit) return Error{ProblemText(FileProblem::kTooLarge, 0, file.path)};
      bytes.resize(std::min<qint64>(limit + 1, done * 2 + 4096));
    }
    const ssize_t n = ::read(file.fd.get(), bytes.data() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    // Interrupted reads were retried above; any other read error ends the read.
    if (n < 0) return Error{QStringLiteral("ファイルを読み込めません\r\n%1\r\n%2").arg(file.path, SystemText(errno))};
    if (n == 0) break;
    done += n;
  }
  if (done > limit) return Error{ProblemText(FileProblem::kTooLarge, 0, file.path)};
  bytes.truncate(done);
  return bytes;
}

Result<QByteArray> ReadPickedFile(const QString& path, qint64 limit) {
  CheckedFile file = OpenPickedFile(path, FolderAccess::kRead);
  return ReadWhole(file, limit);
}

Result<QByteArray> ReadFolderFile(const QString& folder, const QString& name, qint64 limit) {
  CheckedFile file = OpenFolderFile(folder, name, FolderAccess::kRead);
  return ReadWhole(file, limit);
}

Status WritePickedFile(const QString& path, const QByteArray& bytes) {
  int error = 0;
  // Every failure to follow a picked path reports the system's reason, including a missing folder.
  const auto target = FollowLinks(Native(path), error);
  if (!target) return Error{SaveFailed(path, SystemText(error))};
  // kCreate lets a picked path name a new file.
  return WriteTarget(*target, path, bytes, WhenMissing::kCreate);
}

Status WriteFolderFile(const QString& folder, const QString& name, const QByteArray& bytes, WhenMissing missing) {
  const QString shown = folder + u'/' + name;
  FileProblem problem;
  int error = 0;
  const auto target = FolderTarget(folder, name, problem, error);
  if (!target) return Error{SaveFailed(shown, ProblemText(problem, error, shown))};
  return WriteTarget(*target, shown, bytes, missing);
}

bool IsTemporaryOf(const QString& name, const QString& candidate) {
  const QString head = u'.' + name + kTemporaryInfix;
  // For "game.tvr", ".game.tvr.tavrin-Ab3dE9" matches and ".game.tvr.tavrin-Ab3" does not.
  return candidate.startsWith(head) && IsRandomPart(QStringView(candidate).mid(head.size()));
}

void RemoveLeftTemporaries(const QString& folder, const QString& name) {
  const UniqueFd dir = OpenDirectory(Native(folder));
  // The bare-name check keeps the name from reaching outside the folder.
  if (dir && BareName(name)) RemoveLeftTemporariesIn(dir.get(), Native(name));
}

// ---- Tavrin's folder for a run ----

namespace {

const QString kNoSuchTaskFile = QStringLiteral("ファイルが見つかりません");

// Every name that is no regular file of the folder reads as missing.
Status TaskFileProblem(const CheckedFile& file) {
  // Only kSystem shows a system reason. A link leading out or a folder reads the same as an absent
  // file.
  if (file.problem == FileProblem::kSystem) return Error{ProblemText(file)};
  return Error{kNoSuchTaskFile};
}

}  // namespace

Result<qint64> DiskFolder::Size(const QString& name) {
  const CheckedFile file = OpenFolderFile(path_, name, FolderAccess::kRead);
  // Every problem other than kSystem reads as not found.
  if (!file && file.problem != FileProblem::kSystem) return Error{TaskFileProblem(file).message()};
  if (!file) {
    // Present but unreadable (no permission): its size all the same.
    struct stat st {};
    if (::stat(Native(path_ + u'/' + name).constData(), &st) == 0 && S_ISREG(st.st_mode)) return qint64(st.st_size);
    return Error{TaskFileProblem(file).message()};
  }
  return file.size;
}

Result<FileStamp> DiskFolder::Stamp(const QString& name) {
  const CheckedFile file = OpenFolderFile(path_, name, FolderAccess::kRead);
  struct stat st {};
  if (!file) return Error{TaskFileProblem(file).message()};
  // The stamp comes from the descriptor just opened, so it describes the file that passed the
  // checks.
  if (::fstat(file.fd.get(), &st) != 0) return Error{ProblemText(FileProblem::kSystem, errno, file.path)};
  constexpr qint64 kNs = 1000 * 1000 * 1000;
  // Times are whole nanoseconds: 2 s and 5 ns give 2000000005.
  return FileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                   qint64(st.st_mtim.tv_sec) * kNs + st.st_mtim.tv_nsec,
                   qint64(st.st_ctim.tv_sec) * kNs + st.st_ctim.tv_nsec};
}

Result<QByteArray> DiskFolder::Read(const QString& name, qint64 limit) {
  CheckedFile file = OpenFolderFile(path_, name, FolderAccess::kRead);
  if (!file) return Error{TaskFileProblem(file).message()};
  return ReadWhole(file, limit);
}

Status DiskFolder::Replace(const QString& name, const QByteArray& bytes) {
  // kRefuse lets a task replace an existing file but never create one.
  return WriteFolderFile(path_, name, bytes, WhenMissing::kRefuse);
}

Result<int> DiskFolder::ReadByte(const QString& name, qint64 offset) {
  const CheckedFile file = OpenFolderFile(path_, name, FolderAccess::kRead);
  if (!file) {
    if (file.problem == FileProblem::kSystem) return Error{QStringLiteral("ファイルを読み込めません")};
    return Error{kNoSuchTaskFile};
  }
  // Outside [0, size) reads 0, not an error: size 10 with offset 10 gives 0. A file that shrank
  // after opening also reads 0 below.
  if (offset < 0 || offset >= file.size) return 0;
  unsigned char byte = 0;
  for (;;) {
    const ssize_t n = ::pread(file.fd.get(), &byte, 1, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error{QStringLiteral("ファイルを読み込めません")};
    return n == 1 ? int(byte) : 0;
  }
}

Status DiskFolder::WriteByte(const QString& name, qint64 offset, int value) {
  const CheckedFile file = OpenFolderFile(path_, name, FolderAccess::kReadWrite);
  if (!file) {
    if (file.problem == FileProblem::kSystem) return Error{QStringLiteral("ファイルに書き込めません")};
    return Error{kNoSuchTaskFile};
  }
  // Only the low 8 bits are kept: 300 becomes 44.
  const unsigned char byte = static_cast<unsigned char>(value);
  // pwrite lengthens the file; the bytes in between read as 0.
  for (;;) {
    // A negative offset makes pwrite fail, which is reported as a write error.
    const ssize_t n = ::pwrite(file.fd.get(), &byte, 1, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return Error{QStringLiteral("ファイルに書き込めません")};
    return Ok();
  }
}

}  // namespace platform
