#include "core/text/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace core {

namespace {

inline bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// UTF-16 units of the UTF-8 character whose lead byte is `c`.
inline std::size_t unitsOf(char c) { return static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1; }

std::mutex& programFolderMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& programFolderValue() {
  static std::string folder;
  return folder;
}

// True when the last initProgramFolder fell back to the executable's folder.
bool& programFolderIsExecutables() {
  static bool fallback = false;
  return fallback;
}

std::string withTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

std::string executableFolder() {
  std::string target(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", target.data(), target.size());
  if (n <= 0) return "./";
  target.resize(static_cast<std::size_t>(n));
  const std::string folder = folderOf(target);
  return folder.empty() ? "./" : folder;
}

// A folder given relative to the working folder is made absolute, so the
// paths the message log shows read the same as the ones the Open dialog gives.
std::string absoluteFolder(const std::string& folder) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ignored);
  return withTrailingSlash(absolute.empty() ? folder : absolute.string());
}

std::string resolveProgramFolder(const std::string& home) {
  if (!home.empty()) return absoluteFolder(home);
  const char* env = std::getenv("VOLTARYN_HOME");
  if (env != nullptr && *env != '\0') return absoluteFolder(env);
  return executableFolder();
}

}  // namespace

std::string_view extensionOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string folderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash + 1));
}

std::string withoutLastFourCharacters(std::string_view path) {
  // Walk back over four UTF-16 units. A surrogate pair cut in half by the
  // count cannot be kept in UTF-8, so its character goes as a whole.
  std::size_t end = path.size();
  std::size_t units = 0;
  while (end > 0 && units < 4) {
    std::size_t start = end - 1;
    while (start > 0 && isContinuation(path[start])) --start;
    units += unitsOf(path[start]);
    end = start;
  }
  if (units < 4) return {};
  return std::string(path.substr(0, end));
}

std::string listNameToPath(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

const std::string& programFolder() {
  std::lock_guard<std::mutex> lock(programFolderMutex());
  std::string& folder = programFolderValue();
  if (folder.empty()) folder = resolveProgramFolder("");
  return folder;
}

void setProgramFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(programFolderMutex());
  programFolderValue() = withTrailingSlash(folder);
  programFolderIsExecutables() = false;
}

void initProgramFolder(const std::string& home) {
  const char* env = std::getenv("VOLTARYN_HOME");
  const bool fallback = home.empty() && (env == nullptr || *env == '\0');
  setProgramFolder(resolveProgramFolder(home));
  std::lock_guard<std::mutex> lock(programFolderMutex());
  programFolderIsExecutables() = fallback;
}

std::string programFolderAdvice() {
  std::lock_guard<std::mutex> lock(programFolderMutex());
  const std::string& folder = programFolderValue();
  if (!programFolderIsExecutables() || access(folder.c_str(), W_OK) == 0) return {};
  return "The program folder " + folder +
         " (the executable's folder) is not writable. Name a folder for "
         "Index_ID_Num_ANSI.txt, BigData.db and Voltaryn.ini with --home DIR or with the "
         "environment variable VOLTARYN_HOME.";
}

bool fileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace core
