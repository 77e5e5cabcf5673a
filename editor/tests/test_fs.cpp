// File names: joining, stored backslashes, matching and listing without regard
// to case, deleting every case variant, copying over a file, replacing a file
// whole, reading one with a size limit, making directories, paths to and from Qt.
#include "platform/fs.h"

#include "test_fs_temp_dir.h"
#include "test_full_disk.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <QDir>
#include <QString>

namespace fs = plat::fs;

TEST(Fs, JoinAndStoredBackslashes) {
  EXPECT_EQ(fs::Join("/work", "vork.ini"), "/work/vork.ini");
  EXPECT_EQ(fs::Join("/work/", "vork.ini"), "/work/vork.ini");
  EXPECT_EQ(fs::Join("/", "vork.ini"), "/vork.ini");
  EXPECT_EQ(fs::Join("", "vork.ini"), "vork.ini");
  EXPECT_EQ(fs::FromWinPath("C:\\work\\Csv\\"), "C:/work/Csv/");
  EXPECT_EQ(fs::FromWinPath("Advance\\VRK"), "Advance/VRK");
  EXPECT_EQ(fs::FromWinPath("/plain/path"), "/plain/path");
}

TEST(Fs, CurrentDirFollowsSetCurrentDir) {
  TempCwd cwd;
  EXPECT_EQ(fs::CurrentDir(), cwd.path());
  ASSERT_EQ(mkdir("sub", 0755), 0);
  ASSERT_TRUE(fs::SetCurrentDir("sub"));
  EXPECT_EQ(fs::CurrentDir(), cwd.path() + "/sub");
  EXPECT_FALSE(fs::SetCurrentDir("no-such-dir"));
  EXPECT_FALSE(fs::SetCurrentDir(""));
  EXPECT_EQ(fs::CurrentDir(), cwd.path() + "/sub");
}

TEST(Fs, ResolveMatchesEachComponentWithoutRegardToCase) {
  TempCwd cwd;
  ASSERT_EQ(mkdir("advance", 0755), 0);
  ASSERT_EQ(mkdir("advance/vrk", 0755), 0);
  WriteFileBytes("advance/vrk/Model.Vrk", "x");
  WriteFileBytes("temp.PAR", "p");
  WriteFileBytes("vork.ini", "a");
  WriteFileBytes("VORK.INI", "b");

  EXPECT_EQ(fs::Resolve("Advance/VRK"), "advance/vrk");
  EXPECT_EQ(fs::Resolve("Advance/VRK/"), "advance/vrk/");
  EXPECT_EQ(fs::Resolve("ADVANCE/Vrk/model.VRK"), "advance/vrk/Model.Vrk");
  EXPECT_EQ(fs::Resolve(cwd.path() + "/Advance/Vrk"), cwd.path() + "/advance/vrk");
  EXPECT_EQ(fs::Resolve("temp.par"), "temp.PAR");
  EXPECT_EQ(fs::Resolve("Vork.ini"), "VORK.INI");  // first in name order
  EXPECT_EQ(fs::Resolve("vork.ini"), "vork.ini");  // an exact match wins
  // What matches nothing is kept as given, from the first missing component on.
  EXPECT_EQ(fs::Resolve("Advance/Par/x.par"), "advance/Par/x.par");
  EXPECT_EQ(fs::Resolve("Csv"), "Csv");

  EXPECT_TRUE(fs::ExistsNoCase("ADVANCE/VRK/MODEL.VRK"));
  EXPECT_TRUE(fs::ExistsNoCase("Advance"));
  EXPECT_FALSE(fs::ExistsNoCase("Advance/C"));
  EXPECT_FALSE(fs::ExistsNoCase(""));
}

TEST(Fs, DeleteAllCasesRemovesEveryCaseVariantAndNothingElse) {
  TempCwd cwd;
  for (const char* n : {"temp.VRK", "temp.vrk", "TEMP.Vrk", "temp.VRKx", "xtemp.vrk"}) WriteFileBytes(n, "x");
  ASSERT_EQ(mkdir("Temp.vrk", 0755), 0);  // a directory of that name stays
  EXPECT_TRUE(fs::DeleteAllCases("temp.VRK"));
  QStringList left = QDir(".").entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
  EXPECT_EQ(left, (QStringList{"Temp.vrk", "temp.VRKx", "xtemp.vrk"}));
  EXPECT_FALSE(fs::DeleteAllCases("temp.vrk"));

  ASSERT_EQ(mkdir("Sub", 0755), 0);
  WriteFileBytes("Sub/SysVar.TXT", "x");
  EXPECT_TRUE(fs::DeleteAllCases("sub/sysvar.txt"));
  EXPECT_FALSE(fs::ExistsNoCase("Sub/sysvar.txt"));
}

TEST(Fs, CopyReplaceOverwritesThroughATemporaryFile) {
  TempCwd cwd;
  WriteFileBytes("temp.csv", "t,x\r\n0,1\r\n");
  ASSERT_EQ(mkdir("Csv", 0755), 0);
  ASSERT_TRUE(fs::CopyReplace("temp.csv", "Csv/run1.csv"));
  EXPECT_EQ(ReadFileBytes("Csv/run1.csv"), "t,x\r\n0,1\r\n");

  WriteFileBytes("temp.csv", "new");
  ASSERT_TRUE(fs::CopyReplace("temp.csv", "Csv/run1.csv"));
  EXPECT_EQ(ReadFileBytes("Csv/run1.csv"), "new");
  // No temporary file is left behind.
  EXPECT_EQ(QDir("Csv").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"run1.csv"});
}

TEST(Fs, CopyReplaceOfAFileOntoItselfKeepsIt) {
  TempCwd cwd;
  WriteFileBytes("temp.VRK", "model");
  EXPECT_TRUE(fs::SameFile("temp.VRK", cwd.path() + "/temp.VRK"));
  EXPECT_TRUE(fs::CopyReplace("temp.VRK", cwd.path() + "/./temp.VRK"));
  EXPECT_EQ(ReadFileBytes("temp.VRK"), "model");
  ASSERT_EQ(link("temp.VRK", "hard.vrk"), 0);
  EXPECT_TRUE(fs::CopyReplace("hard.vrk", "temp.VRK"));
  EXPECT_EQ(ReadFileBytes("temp.VRK"), "model");
}

TEST(Fs, CopyReplaceFailureLeavesTheTargetAlone) {
  TempCwd cwd;
  WriteFileBytes("target.csv", "old");
  EXPECT_FALSE(fs::CopyReplace("missing.csv", "target.csv"));
  EXPECT_EQ(ReadFileBytes("target.csv"), "old");
  WriteFileBytes("source.csv", "s");
  EXPECT_FALSE(fs::CopyReplace("source.csv", "no-such-dir/target.csv"));
  ASSERT_EQ(mkdir("adir", 0755), 0);
  EXPECT_FALSE(fs::CopyReplace("adir", "target.csv"));
  ASSERT_EQ(mkfifo("fifo.csv", 0644), 0);
  EXPECT_FALSE(fs::CopyReplace("fifo.csv", "target.csv"));  // no writer: must not block
  EXPECT_EQ(ReadFileBytes("target.csv"), "old");
  EXPECT_FALSE(fs::SameFile("missing.csv", "missing.csv"));
}

TEST(Fs, ReadFileReadsOnlyRegularFiles) {
  TempCwd cwd;
  WriteFileBytes("a.txt", std::string("x\0y\r\n", 5));
  ASSERT_EQ(mkdir("dir.txt", 0755), 0);
  ASSERT_EQ(mkfifo("fifo.txt", 0644), 0);
  struct Case {
    const char* path;
    fs::ReadResult result;
    std::string bytes;
  };
  const Case cases[] = {
      {"a.txt", fs::ReadResult::Ok, std::string("x\0y\r\n", 5)},
      {"missing.txt", fs::ReadResult::Missing, ""},
      {"no-dir/a.txt", fs::ReadResult::Missing, ""},
      {"dir.txt", fs::ReadResult::Unreadable, ""},
      {"fifo.txt", fs::ReadResult::Unreadable, ""},
  };
  for (const Case& c : cases) {
    std::string bytes = "stale";
    EXPECT_EQ(fs::ReadFile(c.path, &bytes), c.result) << c.path;
    EXPECT_EQ(bytes, c.bytes) << c.path;
  }
}

TEST(Fs, ReadFileRefusesAFileLongerThanTheLimit) {
  TempCwd cwd;
  WriteFileBytes("five.VRD", "12345");
  WriteFileBytes("empty.VRD", "");
  struct Case {
    const char* path;
    std::size_t maxBytes;
    fs::ReadResult result;
    std::string bytes;
  };
  const Case cases[] = {
      {"five.VRD", 5, fs::ReadResult::Ok, "12345"},  // exactly the limit
      {"five.VRD", 6, fs::ReadResult::Ok, "12345"},
      {"five.VRD", 4, fs::ReadResult::TooLarge, ""},
      {"five.VRD", 0, fs::ReadResult::TooLarge, ""},
      {"empty.VRD", 0, fs::ReadResult::Ok, ""},
      {"missing.VRD", 5, fs::ReadResult::Missing, ""},
  };
  for (const Case& c : cases) {
    std::string bytes = "stale";
    EXPECT_EQ(fs::ReadFile(c.path, &bytes, c.maxBytes), c.result) << c.path << " " << c.maxBytes;
    EXPECT_EQ(bytes, c.bytes) << c.path << " " << c.maxBytes;
  }
  // Larger than one read: the limit holds across the reads.
  WriteFileBytes("big.VRD", std::string(200000, 'b'));
  std::string bytes;
  EXPECT_EQ(fs::ReadFile("big.VRD", &bytes, 199999), fs::ReadResult::TooLarge);
  EXPECT_EQ(fs::ReadFile("big.VRD", &bytes, 200000), fs::ReadResult::Ok);
  EXPECT_EQ(bytes.size(), 200000u);
}

TEST(Fs, ListNoCaseNamesTheFilesOfEveryCase) {
  TempCwd cwd;
  for (const char* n : {"temp.VRK", "TEMP.vrk", "temp.vrk.bak", "xtemp.vrk", "other.vrk"}) WriteFileBytes(n, "x");
  ASSERT_EQ(mkdir("Temp.Vrk", 0755), 0);           // a directory is not listed
  ASSERT_EQ(symlink("Temp.Vrk", "temP.vrk"), 0);   // nor a link to one
  ASSERT_EQ(symlink("missing", "TeMp.VrK"), 0);    // a dangling link is
  ASSERT_EQ(mkdir("sub", 0755), 0);
  WriteFileBytes("sub/Temp.vrk", "x");

  EXPECT_EQ(fs::ListNoCase("", "temp.vrk"), (std::vector<std::string>{"TEMP.vrk", "TeMp.VrK", "temp.VRK"}));
  EXPECT_EQ(fs::ListNoCase(cwd.path(), "TEMP.VRK"), fs::ListNoCase("", "temp.vrk"));
  EXPECT_EQ(fs::ListNoCase("sub", "temp.VRK"), std::vector<std::string>{"Temp.vrk"});
  EXPECT_TRUE(fs::ListNoCase("", "temp.c").empty());
  EXPECT_TRUE(fs::ListNoCase("no-such-dir", "temp.vrk").empty());
}

TEST(Fs, IsReadableFileAndRemoveFile) {
  TempCwd cwd;
  WriteFileBytes("a.csv", "x");
  ASSERT_EQ(symlink("a.csv", "link.csv"), 0);
  ASSERT_EQ(mkdir("dir.csv", 0755), 0);
  ASSERT_EQ(mkfifo("fifo.csv", 0644), 0);
  const struct {
    const char* name;
    bool readable;
  } cases[] = {{"a.csv", true}, {"link.csv", true}, {"dir.csv", false}, {"fifo.csv", false}, {"missing.csv", false}};
  for (const auto& c : cases) EXPECT_EQ(fs::IsReadableFile(c.name), c.readable) << c.name;
  if (geteuid() != 0) {  // root reads whatever the mode says
    WriteFileBytes("locked.csv", "x");
    ASSERT_EQ(chmod("locked.csv", 0200), 0);
    EXPECT_FALSE(fs::IsReadableFile("locked.csv"));
  }

  EXPECT_TRUE(fs::RemoveFile("link.csv"));  // the link goes, its file stays
  EXPECT_TRUE(fs::IsReadableFile("a.csv"));
  EXPECT_FALSE(fs::RemoveFile("dir.csv"));
  EXPECT_FALSE(fs::RemoveFile("missing.csv"));
  EXPECT_TRUE(fs::RemoveFile("a.csv"));
  EXPECT_FALSE(fs::ExistsNoCase("a.csv"));
}

TEST(Fs, MakeDirectoryMakesOneLevel) {
  TempCwd cwd;
  WriteFileBytes("file", "x");
  EXPECT_TRUE(fs::MakeDirectory("Csv"));
  EXPECT_TRUE(fs::MakeDirectory(cwd.path() + "/Advance/"));  // a closing '/' is allowed
  EXPECT_TRUE(fs::MakeDirectory("Csv"));                      // already there: no error
  EXPECT_FALSE(fs::MakeDirectory("file"));                    // a file is in the way
  EXPECT_FALSE(fs::MakeDirectory("no-such-dir/Par"));         // one level only
  EXPECT_FALSE(fs::MakeDirectory(""));
  EXPECT_EQ(DirEntries("."), (QStringList{"Advance", "Csv", "file"}));
  struct stat st;
  ASSERT_EQ(stat("Advance", &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(Fs, PathsToAndFromQt) {
  TempCwd cwd;
  const std::string name = "\xe3\x83\xa2\xe3\x83\x87\xe3\x83\xab.VRD";  // "モデル.VRD" in UTF-8
  EXPECT_EQ(fs::ToQString(name), QString::fromUtf8("モデル.VRD"));
  EXPECT_EQ(fs::FromQString(QString::fromUtf8("モデル.VRD")), name);
  EXPECT_EQ(fs::FromQString(fs::ToQString("/work/Csv/run 1.csv")), "/work/Csv/run 1.csv");
  EXPECT_EQ(fs::ToQString(""), QString());

  EXPECT_EQ(fs::AbsolutePath("a.VRD"), cwd.path() + "/a.VRD");
  EXPECT_EQ(fs::AbsolutePath("vrd/../b.VRD"), cwd.path() + "/b.VRD");
  EXPECT_EQ(fs::AbsolutePath("/work//vrd/./c.VRD"), "/work/vrd/c.VRD");
  EXPECT_EQ(fs::AbsolutePath(name), cwd.path() + "/" + name);
}

TEST(Fs, ReadResourceReadsTheProgramsOwnFiles) {
  Q_INIT_RESOURCE(vrkt);
  std::string bytes = "stale";
  ASSERT_TRUE(fs::ReadResource(":/vrkt/toolbar_glyphs.txt", &bytes));
  EXPECT_EQ(bytes.substr(0, 8), "New\nOpn\n");
  EXPECT_FALSE(fs::ReadResource(":/vrkt/no-such-file", &bytes));
  EXPECT_EQ(bytes, "");
}

TEST(Fs, CurrentDirIsEmptyWhenItsDirectoryIsGone) {
  TempCwd cwd;
  ASSERT_EQ(mkdir("gone", 0755), 0);
  ASSERT_TRUE(fs::SetCurrentDir("gone"));
  ASSERT_EQ(rmdir((cwd.path() + "/gone").c_str()), 0);
  EXPECT_EQ(fs::CurrentDir(), "");
  // Paths composed from it stay relative, never "/name".
  EXPECT_EQ(fs::Join(fs::CurrentDir(), "vork.ini"), "vork.ini");
}

TEST(Fs, WriteFileAtomicCreatesOrReplacesAFileWhole) {
  TempCwd cwd;
  const mode_t oldMask = umask(027);
  EXPECT_TRUE(fs::WriteFileAtomic("new.VRD", std::string("a\0b\r\n", 5)));
  umask(oldMask);
  EXPECT_EQ(ReadFileBytes("new.VRD"), std::string("a\0b\r\n", 5));
  struct stat st;
  ASSERT_EQ(stat("new.VRD", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // 0666 less the umask

  // A longer file replaced by a shorter one keeps its permissions.
  WriteFileBytes("old.VRD", std::string(5000, 'o'));
  ASSERT_EQ(chmod("old.VRD", 0604), 0);
  EXPECT_TRUE(fs::WriteFileAtomic(cwd.path() + "/old.VRD", "new"));
  EXPECT_EQ(ReadFileBytes("old.VRD"), "new");
  ASSERT_EQ(stat("old.VRD", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_TRUE(fs::WriteFileAtomic("empty.txt", ""));
  EXPECT_EQ(ReadFileBytes("empty.txt"), "");

  // Through a link the file it names is replaced and the link stays.
  ASSERT_EQ(mkdir("real", 0755), 0);
  WriteFileBytes("real/target.bmp", "old picture");
  ASSERT_EQ(symlink("real/target.bmp", "link.bmp"), 0);
  EXPECT_TRUE(fs::WriteFileAtomic("link.bmp", "new picture"));
  EXPECT_EQ(ReadFileBytes("real/target.bmp"), "new picture");
  struct stat link;
  ASSERT_EQ(lstat("link.bmp", &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(DirEntries("real"), QStringList{"target.bmp"});
  EXPECT_EQ(DirEntries("."), (QStringList{"empty.txt", "link.bmp", "new.VRD", "old.VRD", "real"}));
}

TEST(Fs, WriteFileAtomicFailingAtAnyStepKeepsTheOldFileAndLeavesNothing) {
  TempCwd cwd;
  const fs::WriteStep steps[] = {fs::WriteStep::Write, fs::WriteStep::Flush, fs::WriteStep::Close,
                                 fs::WriteStep::Rename};
  for (fs::WriteStep step : steps) {
    SCOPED_TRACE(static_cast<int>(step));
    WriteFileBytes("model.VRD", "old model");
    fs::FailNextWriteAt(step);
    EXPECT_FALSE(fs::WriteFileAtomic("model.VRD", "new model"));
    EXPECT_EQ(ReadFileBytes("model.VRD"), "old model");
    EXPECT_EQ(DirEntries("."), QStringList{"model.VRD"});
    // The seam fires once.
    EXPECT_TRUE(fs::WriteFileAtomic("model.VRD", "new model"));
    EXPECT_EQ(ReadFileBytes("model.VRD"), "new model");
  }
  // A seam for another file's name waits for that file.
  fs::FailNextWriteAt(fs::WriteStep::Flush, "LumexIni.txt");
  EXPECT_TRUE(fs::WriteFileAtomic("temp.VRK", "model source"));
  EXPECT_FALSE(fs::WriteFileAtomic(cwd.path() + "/LumexIni.txt", "0\r\n1\r\n"));
  EXPECT_TRUE(fs::WriteFileAtomic("LumexIni.txt", "0\r\n1\r\n"));
  fs::FailNextWriteAt(fs::WriteStep::Rename);
  fs::FailNextWriteAt(fs::WriteStep::None);
  EXPECT_TRUE(fs::WriteFileAtomic("model.VRD", "again"));

  // What the system itself refuses.
  ASSERT_EQ(mkdir("adir.VRD", 0755), 0);
  EXPECT_FALSE(fs::WriteFileAtomic("adir.VRD", "x"));  // a directory is not replaced
  EXPECT_FALSE(fs::WriteFileAtomic("no-such-dir/model.VRD", "x"));
  EXPECT_EQ(DirEntries("."), (QStringList{"LumexIni.txt", "adir.VRD", "model.VRD", "temp.VRK"}));
  EXPECT_TRUE(DirEntries("adir.VRD").isEmpty());
}

// A full disk fails the write or the flush of a small file, never the open.
TEST(Fs, WriteFileAtomicOntoAFullDiskKeepsTheOldFile) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "unnamed");
    TempCwd cwd;
    FullDisk disk(cwd.path() + "/disk", 16);
    SKIP_WITHOUT(disk);
    WriteFileBytes(disk.Path("good.VRD"), "2 1 2 0 ");
    ASSERT_TRUE(disk.Fill());
    if (named) fs::FailNextWriteAt(fs::WriteStep::Unnamed);
    EXPECT_FALSE(fs::WriteFileAtomic(disk.Path("good.VRD"), std::string(300, 'n')));
    fs::FailNextWriteAt(fs::WriteStep::None);
    EXPECT_EQ(ReadFileBytes(disk.Path("good.VRD")), "2 1 2 0 ");
    EXPECT_EQ(DirEntries(disk.Path("")), (QStringList{"filler", "good.VRD"}));
  }
}

namespace {

// The writers that replace a file through a new one beside it, each writing
// bytes over path.
struct Writer {
  const char* name;
  bool (*write)(const std::string& path, const std::string& bytes);
};
const Writer kWriters[] = {
    {"WriteFileAtomic", [](const std::string& path, const std::string& bytes) { return fs::WriteFileAtomic(path, bytes); }},
    {"WriteFileAtomic, named",  // as where the file system refuses a file without a name
     [](const std::string& path, const std::string& bytes) {
       fs::FailNextWriteAt(fs::WriteStep::Unnamed);
       const bool ok = fs::WriteFileAtomic(path, bytes);
       fs::FailNextWriteAt(fs::WriteStep::None);
       return ok;
     }},
    {"CopyReplace",
     [](const std::string& path, const std::string& bytes) {
       WriteFileBytes("source.bin", bytes);
       return fs::CopyReplace("source.bin", path);
     }},
};

// The hidden entries of dir, as the file system spells them: where a temporary
// file left behind would show.
std::vector<std::string> HiddenNames(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n[0] == '.' && n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// "モ" (three bytes in UTF-8) 85 times: a name of the longest length a directory takes.
std::string LongestKanjiName() {
  std::string name;
  for (int i = 0; i < 85; ++i) name += "\xe3\x83\xa2";
  return name;
}

// Runs body in a child process and gives back what it returned, or "signal N"
// when a signal ended the child. asOrdinaryUser: the mode of a file binds the
// child, as it never binds root; a root parent hands the current directory to
// uid and gid 65534 and the child becomes that user.
std::string InChild(bool asOrdinaryUser, const std::function<std::string()>& body) {
  const bool drop = asOrdinaryUser && geteuid() == 0;
  const uid_t nobody = 65534;
  if (drop && chown(".", nobody, nobody) != 0) return "cannot hand the directory over";
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    close(out[0]);
    const bool dropped = !drop || (setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0);
    const std::string said = dropped ? body() : "cannot become an ordinary user";
    _exit(write(out[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  close(out[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) said.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR) break;
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : said;
}

}  // namespace

// The rename needs only the directory, so the file's own mode must be asked.
TEST(Fs, ReplacingWritersRefuseAFileTheUserMayNotWrite) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    TempCwd cwd;
    const std::string done = InChild(true, [&w] {
      WriteFileBytes("locked.VRD", "old");
      WriteFileBytes("open.VRD", "old");
      if (chmod("locked.VRD", 0444) != 0 || symlink("locked.VRD", "link.VRD") != 0) return std::string("no fixture");
      std::string done;
      for (const char* name : {"locked.VRD", "link.VRD", "open.VRD"}) done += w.write(name, "new") ? '1' : '0';
      return done;
    });
    EXPECT_EQ(done, "001");  // the user may write open.VRD only
    EXPECT_EQ(ReadFileBytes("locked.VRD"), "old");
    struct stat st;
    ASSERT_EQ(stat("locked.VRD", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_TRUE(IsLink("link.VRD"));
    EXPECT_EQ(ReadFileBytes("open.VRD"), "new");
    EXPECT_TRUE(HiddenNames(".").empty());
  }
}

TEST(Fs, ReplacingWritersCreateWhatADanglingLinkNames) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    TempCwd cwd;
    ASSERT_EQ(mkdir("real", 0755), 0);
    ASSERT_EQ(mkdir("sub", 0755), 0);
    ASSERT_EQ(symlink("real/new.bmp", "link.bmp"), 0);
    ASSERT_EQ(symlink("../hop.bmp", "sub/link.bmp"), 0);  // read against the link's own directory
    ASSERT_EQ(symlink("real/deep.bmp", "hop.bmp"), 0);
    ASSERT_EQ(symlink("loop.bmp", "loop.bmp"), 0);
    ASSERT_EQ(symlink("no-such-dir/x.bmp", "broken.bmp"), 0);

    EXPECT_TRUE(w.write("link.bmp", "picture"));
    EXPECT_EQ(ReadFileBytes("real/new.bmp"), "picture");
    EXPECT_TRUE(w.write("sub/link.bmp", "deep"));
    EXPECT_EQ(ReadFileBytes("real/deep.bmp"), "deep");
    EXPECT_TRUE(w.write("link.bmp", "again"));  // now an ordinary replacement
    EXPECT_EQ(ReadFileBytes("real/new.bmp"), "again");
    EXPECT_FALSE(w.write("loop.bmp", "x"));
    EXPECT_FALSE(w.write("broken.bmp", "x"));

    for (const char* link : {"link.bmp", "sub/link.bmp", "hop.bmp", "loop.bmp", "broken.bmp"})
      EXPECT_TRUE(IsLink(link)) << link;
    EXPECT_EQ(DirEntries("real"), (QStringList{"deep.bmp", "new.bmp"}));
    EXPECT_FALSE(fs::ExistsNoCase("no-such-dir"));
    EXPECT_TRUE(HiddenNames(".").empty());
  }
}

// The temporary file's name must fit wherever the file's own does.
TEST(Fs, ReplacingWritersTakeTheLongestNames) {
  const std::string names[] = {std::string(251, 'a') + ".VRD", std::string(236, 'b') + ".VRD", LongestKanjiName()};
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    TempCwd cwd;
    for (const std::string& name : names) {
      SCOPED_TRACE(name.size());
      EXPECT_TRUE(w.write(name, "first"));
      EXPECT_TRUE(w.write(name, "second"));
      EXPECT_EQ(ReadFileBytes(name), "second");
    }
    EXPECT_TRUE(HiddenNames(".").empty());
  }
}

// Killed while it writes (here by the limit on file sizes), a process leaves no
// temporary file where the file system allows one without a name, and one of a
// recognisable name, whole characters and a fitting length elsewhere, which
// the next write of the file removes.
TEST(Fs, WriteFileAtomicKilledHalfWayLeavesTheOldFile) {
  for (const std::string& name : {std::string("model.VRD"), LongestKanjiName()}) {
    for (const bool named : {false, true}) {
      SCOPED_TRACE(std::to_string(name.size()) + (named ? " named" : " unnamed"));
      TempCwd cwd;
      WriteFileBytes(name, "old");
      const std::string result = InChild(false, [&name, named] {
        if (named) fs::FailNextWriteAt(fs::WriteStep::Unnamed);
        const struct rlimit noCore = {0, 0}, small = {16, 16};
        setrlimit(RLIMIT_CORE, &noCore);
        setrlimit(RLIMIT_FSIZE, &small);
        signal(SIGXFSZ, SIG_DFL);
        fs::WriteFileAtomic(name, std::string(1000, 'n'));
        return std::string("not killed");
      });
      EXPECT_EQ(result, "signal " + std::to_string(SIGXFSZ));
      EXPECT_EQ(ReadFileBytes(name), "old");
      const std::vector<std::string> left = HiddenNames(".");
      if (!named) {
        EXPECT_TRUE(left.empty());
        continue;
      }
      ASSERT_EQ(left.size(), 1u);
      std::smatch parts;
      ASSERT_TRUE(std::regex_match(left[0], parts, std::regex("\\.(.+)\\.[0-9]+-[0-9]+\\.tmp"))) << left[0];
      EXPECT_EQ(name.compare(0, parts[1].length(), parts[1].str()), 0);
      EXPECT_LE(left[0].size(), 255u);
      EXPECT_EQ(QString::fromUtf8(left[0].c_str()).toUtf8().toStdString(), left[0]);  // valid UTF-8
      // Its process has ended: the next write of that file removes it.
      EXPECT_TRUE(fs::WriteFileAtomic(name, "new"));
      EXPECT_EQ(ReadFileBytes(name), "new");
      EXPECT_TRUE(HiddenNames(".").empty());
    }
  }
}

// A FIFO, a device or a directory in a file's place is refused without being
// opened (a FIFO without a reader would block the writer for good) and stays
// what it was, as an ordinary user and as root. A device is made only where the
// test may make one, and never over a system's own.
TEST(Fs, ReplacingWritersRefuseWhatIsNotARegularFile) {
  const bool root = geteuid() == 0;
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    for (const bool asUser : {true, false}) {
      SCOPED_TRACE(asUser ? "ordinary user" : "this user");
      TempCwd cwd;
      if (!asUser && root) {
        // The null device's numbers, on a node of the test's own.
        EXPECT_EQ(mknod("dev.VRD", S_IFCHR | 0666, makedev(1, 3)), 0);
      }
      const std::string done = InChild(asUser, [&w] {
        alarm(20);  // a writer blocked on the FIFO ends the child, not the test run
        if (mkfifo("pipe.VRD", 0644) != 0 || mkdir("folder.VRD", 0755) != 0 || symlink("pipe.VRD", "link.VRD") != 0)
          return std::string("no fixture");
        WriteFileBytes("folder.VRD/inside", "kept");
        std::string done;
        for (const char* name : {"pipe.VRD", "link.VRD", "folder.VRD", "dev.VRD"}) {
          struct stat st;
          if (lstat(name, &st) != 0) continue;
          done += w.write(name, "new") ? '1' : '0';
        }
        return done;
      });
      EXPECT_EQ(done, !asUser && root ? "0000" : "000");
      struct stat st;
      ASSERT_EQ(lstat("pipe.VRD", &st), 0);
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
      EXPECT_TRUE(IsLink("link.VRD"));
      ASSERT_EQ(lstat("folder.VRD", &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode));
      EXPECT_EQ(DirEntries("folder.VRD"), QStringList{"inside"});
      if (!asUser && root) {
        ASSERT_EQ(lstat("dev.VRD", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
      }
      EXPECT_TRUE(HiddenNames(".").empty());
    }
  }
}

namespace {

// The number of a process that has ended.
pid_t EndedProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return pid;
}

}  // namespace

// A writer killed between naming its temporary file and the rename leaves that
// file; the next write of the same file removes it, but never one of a process
// that still runs, one of another name or one that is not a regular file.
TEST(Fs, ReplacingWritersRemoveTheLeftoversOfEndedWriters) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    TempCwd cwd;
    const std::string dead = std::to_string(EndedProcess());
    const pid_t running = fork();
    ASSERT_GE(running, 0);
    if (running == 0) {
      pause();
      _exit(0);
    }
    const std::string alive = std::to_string(running);
    const std::vector<std::string> gone = {".model.VRD." + dead + "-1.tmp", ".model.VRD." + dead + "-27.tmp"};
    const std::vector<std::string> stay = {
        ".model.VRD." + alive + "-1.tmp",        // its writer runs
        ".other.VRD." + dead + "-1.tmp",         // another file's
        ".model.VRD." + dead + "-x.tmp",         // not of this naming
        ".model.VRD.0" + dead + "-1.tmp",        // no writer numbers itself so
        "model.VRD." + dead + "-1.tmp",          // not hidden
        ".model.VRD." + dead + "-1.tmp.bak",     // another ending
        ".model.VRD.sub." + dead + "-1.tmp",     // another file's: "model.VRD.sub"
    };
    for (const std::string& n : gone) WriteFileBytes(n, "left over");
    for (const std::string& n : stay) WriteFileBytes(n, "someone's");
    ASSERT_EQ(mkdir((".model.VRD." + dead + "-2.tmp").c_str(), 0755), 0);

    EXPECT_TRUE(w.write("model.VRD", "new"));
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    EXPECT_EQ(ReadFileBytes("model.VRD"), "new");
    for (const std::string& n : gone) EXPECT_FALSE(fs::ExistsNoCase(n)) << n;
    for (const std::string& n : stay) EXPECT_EQ(ReadFileBytes(n), "someone's") << n;
    EXPECT_TRUE(fs::ExistsNoCase(".model.VRD." + dead + "-2.tmp"));
  }
}
