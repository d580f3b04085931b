#ifndef VOLTARYN_CORE_TEXT_PATHS_H_
#define VOLTARYN_CORE_TEXT_PATHS_H_

#include <string>
#include <string_view>

namespace core {

// Path helpers. '/' separates folders. Character counts are UTF-16 code units.

// The path up to and including its last '/'; empty when it has none.
std::string folderOf(std::string_view path);
// The path less its last four characters (the base name that derived files
// are named after); empty for four characters or fewer.
std::string withoutLastFourCharacters(std::string_view path);
// The extension of the file name in `path`, from its last dot ("r.tar.gz"
// gives ".gz"); empty when the name has no dot.
std::string_view extensionOf(std::string_view path);
// A name read from a list file, with '\' between folders turned into '/'.
std::string listNameToPath(std::string_view name);

// The program folder, with its trailing '/': the folder named by
// setProgramFolder (from --home or VOLTARYN_HOME) or else the executable's.
const std::string& programFolder();
// Sets the program folder; a missing trailing '/' is added.
void setProgramFolder(const std::string& folder);
// Resolves the program folder once at start: `home` when not empty, else the
// environment variable VOLTARYN_HOME when set, else the executable's folder.
void initProgramFolder(const std::string& home);
// What to do when initProgramFolder chose the executable's folder (no `home`,
// no VOLTARYN_HOME) and this user may not write there, as in an installed
// /usr/bin; empty otherwise.
std::string programFolderAdvice();

// True for an existing file; false for a folder and for a missing path.
bool fileExists(const std::string& path);

}  // namespace core

#endif  // VOLTARYN_CORE_TEXT_PATHS_H_
