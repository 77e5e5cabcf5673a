// Entries that are not regular files, made where the editor expects a file of
// its own: what it may refuse to write but must never remove or open.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <vector>

struct SpecialEntry {
  const char* what;
  // Makes the entry at path (a link's target beside it); false when it cannot be
  // made here (a device needs root).
  bool (*make)(const std::string& path);
};

inline const std::vector<SpecialEntry>& SpecialEntries() {
  static const std::vector<SpecialEntry> entries = {
      {"FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }},
      {"directory", [](const std::string& p) { return mkdir(p.c_str(), 0755) == 0; }},
      {"link to a FIFO",
       [](const std::string& p) { return mkfifo((p + ".fifo").c_str(), 0644) == 0 && symlink((p + ".fifo").c_str(), p.c_str()) == 0; }},
      {"link into a missing folder", [](const std::string& p) { return symlink("no-such-folder/x", p.c_str()) == 0; }},
      // The null device's numbers, on a node of the test's own.
      {"device", [](const std::string& p) { return geteuid() == 0 && mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
  };
  return entries;
}

// What is at path, a link not followed: "file", "FIFO", "directory", "link",
// "device", "other", or "" when nothing is.
inline std::string EntryType(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "";
  if (S_ISREG(st.st_mode)) return "file";
  if (S_ISFIFO(st.st_mode)) return "FIFO";
  if (S_ISDIR(st.st_mode)) return "directory";
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISCHR(st.st_mode)) return "device";
  return "other";
}
