// vork.ini: the "None" defaults written back, the advanced mode, stored
// directories with backslashes, the compiler section.
#include "document.h"
#include "settings.h"

#include "platform/ini.h"
#include "platform/message_box.h"
#include "test_fs_temp_dir.h"
#include "test_full_disk.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test starts from a reset editor state in its own current directory, with message boxes
// recorded by script; TearDown also clears any injected write failure, so one a test set up but
// never triggered cannot fail a later test's save.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEditorState();
    plat::msgscript::Begin();
  }
  void TearDown() override {
    plat::msgscript::End();
    plat::fs::FailNextWriteAt(plat::fs::WriteStep::None);
    ResetEditorState();
  }
  // The test's current directory: "vork.ini" is written by relative name, and the start directory
  // is expected to equal its path.
  TempCwd cwd_;
};

}  // namespace

// In basic mode only Vrd and Data are filled: "None" becomes the start directory plus "/Vrd/" or
// "/Csv/" (in /tmp/a, Vrd becomes /tmp/a/Vrd/). Par stays "None", and the comment, blank lines,
// CRLF endings and backslashed C line are kept byte for byte.
TEST_F(Settings, NoneDefaultsAreWrittenBackOnceAndOtherLinesKept) {
  const std::string before =
      "; shipped with the installation\r\n"
      "[Private]\r\nMode=Basic\r\n\r\n"
      "[Directory]\r\nVrd=None\r\nData=None\r\nPar=None\r\nC=C:\\old\\C\\\r\n\r\n"
      "[Compiler]\r\nType=0\r\nC_Command=gcc -o temp -Wl,--no-as-needed -lm\r\n";
  WriteFileBytes("vork.ini", before);
  InitDocumentAndSettings();
  EXPECT_EQ(g_startDirectory, cwd_.path());
  EXPECT_EQ(g_advanceMode, 0);
  const std::string& s = cwd_.path();
  const std::string after =
      "; shipped with the installation\r\n"
      "[Private]\r\nMode=Basic\r\n\r\n"
      "[Directory]\r\nVrd=" + s + "/Vrd/\r\nData=" + s + "/Csv/\r\nPar=None\r\nC=C:\\old\\C\\\r\n\r\n"
      "[Compiler]\r\nType=0\r\nC_Command=gcc -o temp -Wl,--no-as-needed -lm\r\n";
  EXPECT_EQ(ReadFileBytes("vork.ini"), after);
  // A second start finds no "None" and changes nothing.
  InitDocumentAndSettings();
  EXPECT_EQ(ReadFileBytes("vork.ini"), after);
  EXPECT_EQ(ReadDirectorySetting(SettingsPath(), "Data"), s + "/Csv/");
}

// Mode=Advance fills from another set of keys, under an Advance subdirectory. Key names are
// matched without regard to case: "vrk" in the file is read back as "Vrk".
TEST_F(Settings, AdvancedModeFillsItsDirectoriesInOrder) {
  WriteFileBytes("vork.ini", "[Private]\r\nMode=Advance\r\n[Directory]\r\nvrk=None\r\nF=None\r\nData=D:\\r\\\r\n");
  InitDocumentAndSettings();
  EXPECT_EQ(g_advanceMode, 1);
  const std::string& s = cwd_.path();
  // Existing keys keep their place and spelling; missing ones are not created.
  EXPECT_EQ(ReadFileBytes("vork.ini"), "[Private]\r\nMode=Advance\r\n[Directory]\r\nvrk=" + s +
                                           "/Advance/VRK/\r\nF=" + s + "/Advance/F/\r\nData=D:\\r\\\r\n");
  EXPECT_EQ(ReadDirectorySetting(SettingsPath(), "Vrk"), s + "/Advance/VRK/");
  EXPECT_EQ(ReadDirectorySetting(SettingsPath(), "Data"), "D:/r/");  // backslashes read as '/'
  // A key absent from the file reads as an empty string.
  EXPECT_EQ(ReadDirectorySetting(SettingsPath(), "Par"), "");
}

// Section and key names match without regard to case ("[private]", "MODE"). The Mode value counts
// only when it is exactly "Advance", and only the exact marker "None" is replaced.
TEST_F(Settings, OnlyExactValuesCount) {
  struct Case {
    const char* mode;
    int advance;
  } cases[] = {{"Advance", 1}, {"advance", 0}, {"ADVANCE", 0}, {"Advanced", 0}, {"", 0}};
  for (const Case& c : cases) {
    WriteFileBytes("vork.ini", std::string("[private]\r\nMODE=") + c.mode + "\r\n[Directory]\r\nData=none\r\nVrd=\r\n");
    InitDocumentAndSettings();
    EXPECT_EQ(g_advanceMode, c.advance) << c.mode;
    // "none" is not "None", and an empty value stays empty.
    EXPECT_EQ(plat::Ini("vork.ini").GetString("Directory", "Data"), "none");
    // The "<missing>" default tells an absent key from an empty one, so this shows the empty Vrd
    // is neither filled nor removed.
    EXPECT_EQ(plat::Ini("vork.ini").GetString("Directory", "Vrd", "<missing>"), "");
  }
}

// With no settings file, start-up creates none. The compiler type reads as 0 and the command as
// empty.
TEST_F(Settings, MissingFileStaysMissing) {
  InitDocumentAndSettings();
  EXPECT_EQ(g_advanceMode, 0);
  EXPECT_FALSE(QFileInfo::exists("vork.ini"));
  EXPECT_EQ(ReadCompilerType(SettingsPath()), 0);
  EXPECT_EQ(ReadCompilerCommand(SettingsPath(), 0), "");
}

// SettingsPath returns the name as it is spelled on disk. The fill writes back to that file rather
// than creating a lower-case one beside it.
TEST_F(Settings, TheSettingsFileIsFoundWithoutRegardToCase) {
  WriteFileBytes("VORK.INI", "[DIRECTORY]\r\nDATA=None\r\n");
  EXPECT_EQ(SettingsPath(), cwd_.path() + "/VORK.INI");
  InitDocumentAndSettings();
  EXPECT_EQ(ReadFileBytes("VORK.INI"), "[DIRECTORY]\r\nDATA=" + cwd_.path() + "/Csv/\r\n");
  EXPECT_FALSE(QFileInfo::exists("vork.ini"));
}

// The section is rewritten in place: its header keeps its own spelling, the keys are written as
// Type, C_Command and F_Command, other keys such as Extra are dropped, and the sections around it
// keep their position.
TEST_F(Settings, CompilerSectionIsReplacedByTypeAndBothCommands) {
  WriteFileBytes("vork.ini",
                 "[Directory]\r\nData=x\r\n\r\n[compiler]\r\nTYPE=1\r\nc_command=old\r\nExtra=1\r\n\r\n[Private]\r\nMode=Advance\r\n");
  const std::string path = SettingsPath();
  EXPECT_EQ(ReadCompilerType(path), 1);
  EXPECT_EQ(ReadCompilerCommand(path, 0), "old");
  ASSERT_TRUE(WriteCompilerSettings(path, 0, "gcc -o temp -Wl,--no-as-needed -lm", "f77 -o temp C:\\lib"));
  EXPECT_EQ(ReadFileBytes("vork.ini"),
            "[Directory]\r\nData=x\r\n\r\n[compiler]\r\nType=0\r\nC_Command=gcc -o temp -Wl,--no-as-needed -lm\r\n"
            "F_Command=f77 -o temp C:\\lib\r\n\r\n[Private]\r\nMode=Advance\r\n");
  EXPECT_EQ(ReadCompilerType(path), 0);
  EXPECT_EQ(ReadCompilerCommand(path, 1), "f77 -o temp C:\\lib");  // commands are left as typed
  // Any type other than 0 is stored as 1.
  ASSERT_TRUE(WriteCompilerSettings(path, 7, "a", "b"));
  EXPECT_EQ(ReadCompilerType(path), 1);
  // Index 3, like 1, reads F_Command; index 0 reads C_Command.
  EXPECT_EQ(ReadCompilerCommand(path, 3), "b");
}

// A missing file is created holding only the compiler section.
TEST_F(Settings, CompilerSettingsCreateAMissingFile) {
  ASSERT_TRUE(WriteCompilerSettings(SettingsPath(), 1, "cc", "fc"));
  EXPECT_EQ(ReadFileBytes("vork.ini"), "[Compiler]\r\nType=1\r\nC_Command=cc\r\nF_Command=fc\r\n");
}

// Once the current directory is removed, it cannot be resolved. The settings path falls back to
// the bare relative name and the start directory to "", rather than a root path such as "/Vrd/".
TEST_F(Settings, AnUnreadableCurrentDirectoryNeverGivesARootPath) {
  ASSERT_EQ(mkdir("gone", 0755), 0);
  ASSERT_EQ(chdir("gone"), 0);
  // Removed by absolute path, because the process now stands inside it.
  ASSERT_EQ(rmdir((cwd_.path() + "/gone").c_str()), 0);
  EXPECT_EQ(SettingsPath(), "vork.ini");
  InitDocumentAndSettings();
  EXPECT_EQ(g_startDirectory, "");
  EXPECT_EQ(g_advanceMode, 0);
}

// A default that cannot be written is not noticed: the file keeps every byte, no
// temporary file is left, nothing is shown, and the next start fills the value.
TEST_F(Settings, AFailedFillKeepsTheFileAndIsDoneAtTheNextStart) {
  const std::string before =
      "[Private]\r\nMode=Basic\r\n[Directory]\r\nVrd=C:\\vrd\\\r\nData=None\r\n"
      "[Compiler]\r\nType=0\r\nC_Command=gcc -o temp -Wl,--no-as-needed -lm\r\nF_Command=\r\n";
  // The four steps of the save at which a failure is injected.
  for (plat::fs::WriteStep step : {plat::fs::WriteStep::Write, plat::fs::WriteStep::Flush,
                                   plat::fs::WriteStep::Close, plat::fs::WriteStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    WriteFileBytes("vork.ini", before);
    plat::fs::FailNextWriteAt(step, "vork.ini");
    InitDocumentAndSettings();
    EXPECT_EQ(ReadFileBytes("vork.ini"), before);
    // A single entry shows no temporary file from the failed save was left behind.
    EXPECT_EQ(DirEntries(cwd_.path()), QStringList{"vork.ini"});
    EXPECT_TRUE(plat::msgscript::Records().empty());
    InitDocumentAndSettings();
    EXPECT_EQ(ReadDirectorySetting(SettingsPath(), "Data"), cwd_.path() + "/Csv/");
  }
}

// A settings file of nearly one page on a full disk, whose fill would make it grow
// past the page: the fill fails and the file stays whole, C_Command included.
TEST_F(Settings, AFillOnAFullDiskKeepsTheFileWhole) {
  FullDisk disk(cwd_.path() + "/disk", 16);
  SKIP_WITHOUT(disk);
  std::string before = "[Private]\r\nMode=Basic\r\n[Directory]\r\nVrd=C:\\vrd\\\r\nData=None\r\n"
                       "[Compiler]\r\nType=0\r\nC_Command=gcc -o temp -Wl,--no-as-needed -lm ";
  const std::string tail = "\r\nF_Command=g77\r\n";
  // The padding sits inside the C_Command value, so a cut-off write would show there. Filling Data
  // replaces the 4 bytes of "None" with the disk directory plus "/Csv/", at least 11 bytes. The
  // 4090-byte file would then grow to 4097 or more.
  before += std::string(4090 - before.size() - tail.size(), 'x') + tail;
  ASSERT_EQ(before.size(), 4090u);
  WriteFileBytes(disk.Path("vork.ini"), before);
  // Fill takes the remaining space with a file named "filler", as the directory listing below
  // shows.
  ASSERT_TRUE(disk.Fill());
  // The disk directory becomes the start directory, so the fill is attempted on the full disk.
  CurrentDirScope inDisk(disk.Path(""));
  ASSERT_TRUE(inDisk.Entered());

  InitDocumentAndSettings();
  EXPECT_EQ(ReadFileBytes(disk.Path("vork.ini")), before);
  EXPECT_EQ(DirEntries(disk.Path("")), (QStringList{"filler", "vork.ini"}));
  EXPECT_TRUE(plat::msgscript::Records().empty());

  // With room again the next start fills it.
  ASSERT_TRUE(plat::fs::RemoveFile(disk.Path("filler")));
  InitDocumentAndSettings();
  // Compared with g_startDirectory, the disk directory entered above, not with cwd_.
  EXPECT_EQ(ReadDirectorySetting(SettingsPath(), "Data"), g_startDirectory + "/Csv/");
}
