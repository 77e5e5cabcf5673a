/*
 * Each function opens a fresh plat::Ini on the path it is given and keeps no state between calls;
 * SettingsPath supplies that path, built from the current directory.
 */
#include "settings.h"

#include "document.h"
#include "platform/fs.h"
#include "platform/ini.h"

// Resolve is given the joined path; the header states that it picks the on-disk spelling that
// matches without regard to case.
std::string SettingsPath() { return plat::fs::Resolve(plat::fs::Join(plat::fs::CurrentDir(), "vork.ini")); }

void FillDefaultDirectory(const std::string& section, const std::string& key, const std::string& subdir,
                          const std::string& path) {
  plat::Ini ini(path);
  // Only the exact text "None" is replaced. A missing key reads as something else and is kept.
  if (ini.GetString(section, key) != "None") return;
  // A failing write is not noticed: the value stays "None" and is replaced at the next start.
  ini.WriteString(section, key, plat::fs::Join(g_startDirectory, subdir) + "/");
}

int ReadAdvanceMode(const std::string& path) {
  // The match is exact, so "advance" or "ADVANCE" gives 0.
  return plat::Ini(path).GetString("Private", "Mode") == "Advance" ? 1 : 0;
}

std::string ReadDirectorySetting(const std::string& path, const std::string& key) {
  // FromWinPath turns each '\' into '/'.
  return plat::fs::FromWinPath(plat::Ini(path).GetString("Directory", key));
}

int ReadCompilerType(const std::string& path) { return plat::Ini(path).GetInt("Compiler", "Type", 0); }

std::string ReadCompilerCommand(const std::string& path, int language) {
  // Language 0 reads C_Command; any other value, 1 or 2 alike, reads F_Command.
  return plat::Ini(path).GetString("Compiler", language == 0 ? "C_Command" : "F_Command");
}

bool WriteCompilerSettings(const std::string& path, int type, const std::string& cCommand,
                           const std::string& fCommand) {
  // Type 0 writes "Type=0" and any other value writes "Type=1", so for example a type of 5 reads
  // back as 1.
  return plat::Ini(path).WriteSection(
      "Compiler", {type == 0 ? "Type=0" : "Type=1", "C_Command=" + cCommand, "F_Command=" + fCommand});
}
