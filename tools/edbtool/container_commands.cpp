/*
 * Implements the container-level commands. Except check, which hands the path to CheckContainer,
 * and backup, which goes through the TPFSManager instance, each one opens the container as a
 * TVSingleFileSystem for the one call and works through its directory and file handles; the
 * unique_ptr closes the container when the command returns. Every command returns 0 on success and
 * 1 after writing its reason, either to the error stream or, for check, to the output.
 */
#include "container_commands.h"

#include <istream>
#include <iterator>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/container/container_check.h"
#include "engine/container/database_file_mode.h"
#include "engine/container/pfs_manager.h"
#include "engine/container/single_file_system.h"
#include "platform/file.h"

namespace ombrel::edbtool {
namespace {

using engine::TVSingleFileSystem;

// write selects kModeContainer, used by rm and put; ls and cat open it read-only.
std::unique_ptr<TVSingleFileSystem> OpenContainer(const std::string& path, bool write) {
  return std::make_unique<TVSingleFileSystem>(path, -1, 8, 4096, "", "", "", false,
                                              write ? engine::kModeContainer : engine::kModeContainerReadOnly);
}

// Splits at the last slash or backslash: "data/JOUR.dat" gives "data", "note.txt" gives "", and
// "\a" (cut at 0) also gives "", so put creates no folder for names in the root.
std::string FolderPart(const std::string& name) {
  size_t cut = name.find_last_of("\\/");
  return cut == std::string::npos || cut == 0 ? std::string() : name.substr(0, cut);
}

}  // namespace

int CheckCommand(const Invocation& call) {
  engine::CheckReport report = engine::CheckContainer(call.args[0]);
  for (const std::string& problem : report.problems) call.out << problem << "\n";
  for (const std::string& line : report.summary) call.out << line << "\n";
  // After the problems and summary lines, the last line is "healthy" or, for example, "2 problems"
  // with exit 1.
  call.out << (report.problems.empty() ? "healthy" : std::to_string(report.problems.size()) + " problems") << "\n";
  return report.problems.empty() ? 0 : 1;
}

int ListCommand(const Invocation& call) {
  auto fs = OpenContainer(call.args[0], false);
  engine::TDIRManager& dir = fs->Directory();
  for (int i = 0; i < dir.Count(); ++i) {
    const engine::FileRec& item = dir.ReadItem(i);
    // Deleted entries stay in the directory and are skipped, so indices that are printed can have
    // gaps.
    if (item.deleted) continue;
    call.out << dir.GetPath(i) << "\t" << item.size << "\t" << (item.isFolder ? "folder" : "file")
             << (item.hasPassword ? ",password" : "") << "\n";
  }
  return 0;
}

int CatCommand(const Invocation& call) {
  auto fs = OpenContainer(call.args[0], false);
  int handle = fs->FileOpen(call.args[1], engine::kModeRead);
  if (handle < 0) {
    call.err << "edbtool cat: cannot open '" << call.args[1] << "' (" << handle << ")\n";
    return 1;
  }
  std::vector<char> block(1 << 20);
  while (true) {
    int64_t got = fs->FileRead(handle, block.data(), int64_t(block.size()));
    // Stops at end of file (0) or on a read error (negative); the size check below tells the two
    // apart.
    if (got <= 0) break;
    call.out.write(block.data(), got);
  }
  int64_t size = fs->FileGetSize(handle);
  // Seeking 0 from here gives the position the reads reached; below the file size means reading
  // stopped early, which is exit 1.
  int64_t position = fs->FileSeek(handle, 1, 0);
  if (position < size) {
    call.err << "edbtool cat: read stopped at byte " << position << " of " << size << " (" << fs->LastError() << ")\n";
    return 1;
  }
  return 0;
}

int PutCommand(const Invocation& call) {
  const std::string& path = call.args[0];
  std::unique_ptr<TVSingleFileSystem> fs;
  // An existing container is opened for writing; otherwise a new one is created with the geometry
  // of dfmNormal.
  if (platform::File::Exists(path)) {
    fs = OpenContainer(path, true);
  } else {
    engine::PageGeometry geometry = engine::GeometryOf(engine::dfmNormal);
    fs = std::make_unique<TVSingleFileSystem>(path, -1, geometry.extentPageCount, geometry.pageSize, "", "", "",
                                              false, engine::kModeCreate);
  }
  const std::string& name = call.args[1];
  if (!FolderPart(name).empty()) fs->ForceDirectories(FolderPart(name));
  int handle = fs->FileCreate(name);
  if (handle < 0) {
    call.err << "edbtool put: cannot create '" << name << "' (" << handle << ")\n";
    return 1;
  }
  std::vector<char> block(1 << 20);
  while (call.in) {
    call.in.read(block.data(), std::streamsize(block.size()));
    // The last read at end of input is short and sets failbit; gcount still returns the bytes it
    // got, so they are written before the loop ends.
    int64_t got = call.in.gcount();
    if (got <= 0) break;
    // A short write aborts put with exit 1.
    if (fs->FileWrite(handle, block.data(), got) != got) {
      call.err << "edbtool put: write failed (" << fs->LastError() << ")\n";
      return 1;
    }
  }
  fs->FileClose(handle);
  return 0;
}

int RemoveCommand(const Invocation& call) {
  auto fs = OpenContainer(call.args[0], true);
  if (!fs->DeleteFile(call.args[1])) {
    call.err << "edbtool rm: cannot delete '" << call.args[1] << "'\n";
    return 1;
  }
  return 0;
}

int BackupCommand(const Invocation& call) {
  // Refuses an existing target rather than overwrite it.
  if (platform::File::Exists(call.args[1])) {
    call.err << "edbtool backup: '" << call.args[1] << "' exists\n";
    return 1;
  }
  engine::TPFSManager::Instance().BackupPFS(call.args[0], false, call.args[1]);
  return 0;
}

}  // namespace ombrel::edbtool
