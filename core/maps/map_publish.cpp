#include "core/maps/map_publish.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/error.h"
#include "core/records/file_names.h"
#include "core/text/staged_file.h"

namespace core {

namespace fs = std::filesystem;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool looksLikeMapPage(std::string_view name) {
  return name.starts_with(kMapPagePrefix) && name.ends_with(kMapPageSuffix);
}

// Map_<car>_<yyyy-mm-dd>.html, the car text not empty: true with `month`
// set to yyyy-mm.
bool monthOfPageName(std::string_view fileName, std::string_view& month) {
  const std::size_t suffix = kMapPageSuffix.size();
  if (!looksLikeMapPage(fileName) || fileName.size() < kMapPagePrefix.size() + 2 + 10 + suffix) {
    return false;
  }
  const std::string_view date = fileName.substr(fileName.size() - suffix - 10, 10);
  bool ok = fileName[fileName.size() - suffix - 11] == '_' && date[4] == '-' && date[7] == '-';
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) ok = ok && isDigit(date[i]);
  if (ok) month = date.substr(0, 7);
  return ok;
}

// A page file found below the source folder, and why it is not copied (empty
// when it is).
struct Found {
  fs::path path;
  std::string skipReason;
};

// The page of a day whose vehicle the index lacks: mapPageName of an empty
// car and a date of ten characters ("Map__2021-01-01.html").
bool isPageWithoutCar(std::string_view name) {
  constexpr std::size_t kDateChars = 10;  // yyyy-mm-dd
  const std::size_t dateAt = mapPageName({}, {}).size() - kMapPageSuffix.size();
  return name.size() == dateAt + kDateChars + kMapPageSuffix.size() &&
         name == mapPageName({}, name.substr(dateAt, kDateChars));
}

// Why a page name is not published, or "" for a good one.
std::string nameProblem(std::string_view name) {
  std::string_view month;
  if (monthOfPageName(name, month)) return {};
  if (isPageWithoutCar(name)) return "no car number";
  return "not a map page name";
}

std::vector<Found> findPages(const std::string& folder, const std::string& mapRoot) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) throw Error("Folder not found: " + folder);
  // Pages already published below the source folder are not taken again.
  const fs::path root = fs::weakly_canonical(fs::path(mapRoot), ec);
  std::vector<Found> pages;
  fs::recursive_directory_iterator it(folder, ec), end;  // never enters linked folders
  if (ec) throw Error("Cannot read folder " + folder + ": " + ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) throw Error("Cannot read folder " + folder + ": " + ec.message());
    const fs::file_status status = it->symlink_status(ec);
    if (fs::is_directory(status)) {
      if (fs::weakly_canonical(it->path(), ec) == root) it.disable_recursion_pending();
      continue;
    }
    // A linked folder (a month folder, say) is not entered; its pages would
    // be missing without a word, so it is reported.
    std::error_code linkError;
    if (fs::is_symlink(status) && fs::is_directory(it->status(linkError))) {
      pages.push_back({it->path(), "a symbolic link to a folder, not followed"});
      continue;
    }
    if (!looksLikeMapPage(it->path().filename().string())) continue;
    Found page{it->path(), {}};
    if (fs::is_symlink(status)) {
      page.skipReason = "a symbolic link";
    } else if (!fs::is_regular_file(status)) {
      page.skipReason = "not a regular file";
    } else {
      page.skipReason = nameProblem(page.path.filename().string());
    }
    pages.push_back(std::move(page));
  }
  std::sort(pages.begin(), pages.end(),
            [](const Found& a, const Found& b) { return a.path < b.path; });
  return pages;
}

// Reads a page without following a link (one may have taken its place since
// the folder was read). False with `reason` set when it cannot be read.
bool readPage(const fs::path& path, std::string& bytes, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info;
  int error = fd < 0 || fstat(fd, &info) != 0 ? errno : 0;
  if (error == 0 && !S_ISREG(info.st_mode)) error = EINVAL;
  char block[65536];
  bytes.clear();
  while (error == 0) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    bytes.append(block, static_cast<std::size_t>(n));
  }
  if (fd >= 0) ::close(fd);
  if (error == ELOOP)
    reason = "a symbolic link";
  else if (error == EINVAL)
    reason = "not a regular file";
  else if (error != 0)
    reason = std::strerror(error);
  return error == 0;
}

// The month folder of a page below the map root, created when missing.
// Empty with `reason` set when it, or Map above it, is a symbolic link.
fs::path monthFolder(const std::string& mapRoot, const std::string& month, std::string& reason) {
  const fs::path map = fs::path(mapRoot) / "Map";
  const fs::path folder = map / month;
  std::error_code ec;
  for (const fs::path& part : {map, folder}) {
    if (fs::is_symlink(fs::symlink_status(part, ec))) {
      reason = part.string() + " is a symbolic link";
      return {};
    }
  }
  fs::create_directories(folder, ec);
  if (ec) throw Error("Cannot create folder " + folder.string() + ": " + ec.message());
  return folder;
}

}  // namespace

std::string mapPageMonth(std::string_view fileName) {
  std::string_view month;
  if (!monthOfPageName(fileName, month)) {
    throw Error("Not a map page name: " + std::string(fileName));
  }
  return std::string(month);
}

PublishResult publishMapPages(const std::string& folder, const std::string& mapRoot) {
  PublishResult result;
  std::string bytes;
  for (Found& page : findPages(folder, mapRoot)) {
    std::string& reason = page.skipReason;
    fs::path target;
    if (reason.empty())
      target = monthFolder(mapRoot, mapPageMonth(page.path.filename().string()), reason);
    if (reason.empty()) readPage(page.path, bytes, reason);
    if (!reason.empty()) {
      result.skipped.push_back(page.path.string() + ": " + reason);
      continue;
    }
    StagedFile copy((target / page.path.filename()).string());
    copy.buffer().swap(bytes);
    copy.commit();
    copy.buffer().swap(bytes);
    ++result.published;
  }
  return result;
}

}  // namespace core
