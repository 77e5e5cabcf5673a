#include "platform/fs.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

namespace plat {
namespace fs {

namespace {
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The names in dir that match name without regard to case, in name order.
std::vector<std::string> MatchesIn(const std::string& dir, const std::string& name) {
  std::vector<std::string> found;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return found;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (EqualNoCase(n, name)) found.push_back(n);
  }
  closedir(d);
  std::sort(found.begin(), found.end());
  return found;
}

// Splits a path into its directory ("" for a bare name, "/" for the root) and last component.
void SplitLast(const std::string& path, std::string* dir, std::string* name) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    dir->clear();
    *name = path;
  } else {
    *dir = slash == 0 ? "/" : path.substr(0, slash);
    *name = path.substr(slash + 1);
  }
}

// Opens path for reading when it is a regular file: the descriptor, or -1 with *why
// telling a missing entry from one that is not a readable regular file. O_NONBLOCK
// keeps a FIFO from blocking the open; it means nothing for a regular file.
int OpenRegular(const std::string& path, ReadResult* why, struct stat* st) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *why = errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Unreadable;
    return -1;
  }
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    close(fd);
    *why = ReadResult::Unreadable;
    return -1;
  }
  *why = ReadResult::Ok;
  return fd;
}

// The permission bits a replacing file takes from st (never set-id bits).
mode_t KeptMode(const struct stat& st) { return st.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID); }

WriteStep g_failAt = WriteStep::None;
std::string g_failName;

// Whether the seam makes step of writing the file called name fail now.
bool Injected(WriteStep step, const std::string& name) {
  if (g_failAt != step || !(g_failName.empty() || g_failName == name)) return false;
  g_failAt = WriteStep::None;
  errno = EIO;
  return true;
}

// What path names once links are followed: the target of the last link in the
// chain (read against that link's own directory), which need not exist yet.
// False for a link that cannot be read or a chain too long to end.
bool FollowLinks(const std::string& path, std::string* target) {
  *target = path;
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat st;
    if (lstat(target->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char text[PATH_MAX];
    const ssize_t n = readlink(target->c_str(), text, sizeof text);
    if (n <= 0 || static_cast<std::size_t>(n) == sizeof text) return false;
    std::string next(text, static_cast<std::size_t>(n));
    if (next[0] != '/') {
      std::string dir, name;
      SplitLast(*target, &dir, &name);
      next = Join(dir, next);
    }
    *target = std::move(next);
  }
  return false;
}

// A name in dir for a file that is to replace name: hidden, recognisably
// temporary (".NAME.<pid>-<n>.tmp"), unique in this process; NAME is cut, at a
// character boundary, so that the whole fits the directory's limit on names.
std::string TempName(const std::string& dir, const std::string& name, const std::string& pid, unsigned long serial) {
  const std::string tail = "." + pid + "-" + std::to_string(serial) + ".tmp";
  long limit = pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  const std::size_t room = static_cast<std::size_t>(limit) > tail.size() + 1 ? static_cast<std::size_t>(limit) - tail.size() - 1 : 0;
  std::size_t keep = std::min(name.size(), room);
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return Join(dir, "." + name.substr(0, keep) + tail);
}

std::string TempName(const std::string& dir, const std::string& name) {
  static unsigned long serial = 0;
  return TempName(dir, name, std::to_string(getpid()), ++serial);
}

// Whether the process pid is gone: no such process. One that runs under
// another user (EPERM) still counts as running.
bool ProcessGone(long pid) { return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Removes from dir the temporary files TempName gave for name whose process no
// longer runs: a writer killed between naming its file and the rename leaves
// one. Only regular files named exactly as TempName names them for name are
// removed (".NAME.<pid>-<n>.tmp", NAME cut as TempName cuts it); best effort.
void RemoveLeftovers(const std::string& dir, const std::string& name) {
  // A number as the naming writes one: digits without a leading 0.
  const auto number = [](const std::string& t) {
    return !t.empty() && t.size() <= 18 && t[0] != '0' &&
           std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const long self = static_cast<long>(getpid());
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    static const std::string kTmp = ".tmp";
    if (n.size() <= kTmp.size() || n[0] != '.' || n.compare(n.size() - kTmp.size(), kTmp.size(), kTmp) != 0) continue;
    // "<pid>-<n>" between the last '.' before ".tmp" and ".tmp".
    const std::size_t dot = n.find_last_of('.', n.size() - kTmp.size() - 1);
    if (dot == std::string::npos || dot == 0) continue;
    const std::string middle = n.substr(dot + 1, n.size() - kTmp.size() - dot - 1);
    const std::size_t dash = middle.find('-');
    if (dash == std::string::npos) continue;
    const std::string pid = middle.substr(0, dash), serial = middle.substr(dash + 1);
    if (!number(pid) || !number(serial)) continue;
    const std::string path = Join(dir, n);
    if (TempName(dir, name, pid, std::stoul(serial)) != path) continue;
    struct stat st;
    const long writer = std::stol(pid);
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || writer == self || !ProcessGone(writer)) continue;
    unlink(path.c_str());
  }
  closedir(d);
}

// Gives a file a free name by TempName through make, which fails with EEXIST
// when the name is taken. The name, or empty when make failed otherwise.
template <typename Make>
std::string OnFreeName(const std::string& dir, const std::string& name, Make make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = TempName(dir, name);
    if (make(temp)) return temp;
    if (errno != EEXIST) break;
  }
  return std::string();
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Puts a directory's entries on the disk; best effort, as some file systems refuse.
void SyncDirectory(const std::string& dir) {
  const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Replaces the file path names (links followed, the last one's target created
// when missing) with a new file in the same directory that fill(fd) writes; the
// new file goes to the disk, then is renamed over the old one. An existing file
// this process may not write, or an entry that is not a regular file, is
// refused: the rename itself needs only the directory. The new file has no name
// while it is written where the file system allows (so a process killed half-way
// leaves nothing) and gets one only when whole; elsewhere it is named by
// TempName, and such names left by ended writers are removed first. keepMode: the new file takes an
// existing file's permission bits. seamName: the name the failure seam knows the
// file by; null when the seam does not apply.
template <typename Fill>
bool ReplaceFile(const std::string& path, bool keepMode, const std::string* seamName, Fill fill) {
  const auto fails = [seamName](WriteStep step) { return seamName && Injected(step, *seamName); };
  std::string target;
  if (!FollowLinks(path, &target)) return false;
  struct stat old;
  const bool exists = stat(target.c_str(), &old) == 0;
  // Only a regular file is replaced: a FIFO, device, socket or directory is
  // never opened (a FIFO without a reader would block) nor renamed over.
  if (exists && !S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
  std::string dir, name;
  SplitLast(target, &dir, &name);
  RemoveLeftovers(dir, name);
  const char* const where = dir.empty() ? "." : dir.c_str();
  // Linking an unnamed file in goes through its entry in /proc.
  int fd = -1;
  if (!fails(WriteStep::Unnamed) && access("/proc/self/fd", X_OK) == 0) {
    fd = open(where, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  }
  std::string temp;  // the new file's name, once it has one
  if (fd < 0) {
    temp = OnFreeName(dir, name, [&fd](const std::string& candidate) {
      fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      return fd >= 0;
    });
    if (fd < 0) return false;
  }
  if (keepMode && exists) fchmod(fd, KeptMode(old));  // best effort, as some file systems refuse
  bool ok = !fails(WriteStep::Write) && fill(fd);
  ok = ok && !fails(WriteStep::Flush) && fsync(fd) == 0;
  if (ok && temp.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    temp = OnFreeName(dir, name, [&self](const std::string& candidate) {
      return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0;
    });
    ok = !temp.empty();
  }
  if (close(fd) != 0 || fails(WriteStep::Close)) ok = false;
  ok = ok && !fails(WriteStep::Rename) && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    if (!temp.empty()) unlink(temp.c_str());
    return false;
  }
  SyncDirectory(dir);
  return true;
}

}  // namespace

void FailNextWriteAt(WriteStep step, const std::string& name) {
  g_failAt = step;
  g_failName = name;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
  std::string dir, name;
  SplitLast(path, &dir, &name);
  return ReplaceFile(path, true, &name, [bytes](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

ReadResult ReadFile(const std::string& path, std::string* bytes, std::size_t maxBytes) {
  bytes->clear();
  ReadResult result;
  struct stat st;
  const int fd = OpenRegular(path, &result, &st);
  if (fd < 0) return result;
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    close(fd);
    return ReadResult::TooLarge;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      bytes->clear();
      result = ReadResult::Unreadable;
      break;
    }
    // A file that grew past the limit while it was read is refused as well.
    if (static_cast<std::size_t>(n) > maxBytes - bytes->size()) {
      bytes->clear();
      result = ReadResult::TooLarge;
      break;
    }
    bytes->append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return result;
}

bool ReadResource(const std::string& name, std::string* bytes) {
  bytes->clear();
  QFile f(QString::fromStdString(name));
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray all = f.readAll();
  bytes->assign(all.constData(), static_cast<std::size_t>(all.size()));
  return true;
}

std::string CurrentDir() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
    if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

bool SetCurrentDir(const std::string& dir) { return !dir.empty() && chdir(dir.c_str()) == 0; }

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string FromWinPath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string Resolve(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  std::string result;
  std::size_t pos = 0;
  if (path[0] == '/') {
    result = "/";
    pos = 1;
  }
  bool matching = true;  // once a component matches nothing, the rest are kept as given
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(pos, slash - pos);
    if (!part.empty()) {
      std::string chosen = part;
      if (matching && part != "." && part != "..") {
        std::string candidate = Join(result, part);
        if (!Exists(candidate)) {
          std::vector<std::string> found = MatchesIn(result, part);
          if (found.empty())
            matching = false;
          else
            chosen = found.front();
        }
      }
      result = Join(result, chosen);
    }
    if (slash == path.size()) break;
    if (slash + 1 == path.size()) result += '/';  // a trailing '/' stays
    pos = slash + 1;
  }
  return result;
}

bool ExistsNoCase(const std::string& path) { return !path.empty() && Exists(Resolve(path)); }

std::vector<std::string> ListNoCase(const std::string& dir, const std::string& name) {
  std::vector<std::string> files;
  for (std::string& n : MatchesIn(dir, name)) {
    struct stat st;
    if (stat(Join(dir, n).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    files.push_back(std::move(n));
  }
  return files;
}

bool IsReadableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return true;
  struct stat st;
  return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString ToQString(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string FromQString(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::string AbsolutePath(const std::string& path) { return FromQString(QFileInfo(ToQString(path)).absoluteFilePath()); }

namespace {

// Removes the entries of path's directory named like path's last component
// without regard to case: every one but directories, or regular files only.
bool DeleteMatches(const std::string& path, bool regularOnly) {
  std::string dir, name;
  SplitLast(path, &dir, &name);
  if (name.empty()) return false;
  std::string realDir = dir.empty() ? dir : Resolve(dir);
  bool removed = false;
  for (const std::string& n : MatchesIn(realDir, name)) {
    std::string full = Join(realDir, n);
    struct stat st;
    if (lstat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (regularOnly && !S_ISREG(st.st_mode)) continue;
    if (unlink(full.c_str()) == 0) removed = true;
  }
  return removed;
}

}  // namespace

bool DeleteAllCases(const std::string& path) { return DeleteMatches(path, false); }

bool DeleteRegularAllCases(const std::string& path) { return DeleteMatches(path, true); }

bool RemoveRegularFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool CopyReplace(const std::string& from, const std::string& to) {
  if (SameFile(from, to)) return true;
  ReadResult why;
  struct stat st;
  const int in = OpenRegular(from, &why, &st);
  if (in < 0) return false;
  const bool ok = ReplaceFile(to, false, nullptr, [in, &st](int out) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(in, buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (!WriteAll(out, buffer, static_cast<std::size_t>(n))) return false;
    }
    return fchmod(out, KeptMode(st)) == 0;
  });
  close(in);
  return ok;
}

}  // namespace fs
}  // namespace plat
