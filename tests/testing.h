#ifndef VOLTARYN_TESTS_TESTING_H_
#define VOLTARYN_TESTS_TESTING_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/progress.h"

namespace testing_util {

// A fresh folder under the system's temporary folder, removed with its
// content when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The folder with a trailing '/'.
  const std::string& path() const { return path_; }
  // path() + name.
  std::string file(std::string_view name) const { return path_ + std::string(name); }

 private:
  std::string path_;
};

// Whole-file bytes; readFile fails the test (and returns "") when missing.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view bytes);

// Runs `call` and checks that it throws core::Error with exactly `message`.
void expectError(const std::function<void()>& call, const std::string& message);

// The result of `sql` on the database file `dbPath`: cells joined by '|'
// (NULL as "NULL"), rows by '\n'; the engine's message when it fails.
std::string sqlText(const std::string& dbPath, const std::string& sql);

// The repository's folder (for tests/data and tests/golden), with '/'.
std::string sourceDir();

// A sink that keeps every line and can be told to request a stop.
class CollectingSink : public core::ProgressSink {
 public:
  std::vector<std::string> lines;
  // stopRequested() answers true once it has been asked this many times
  // (negative: never).
  int stopAfterQuestions = -1;
  int questions = 0;

  void line(std::string_view text) override { lines.emplace_back(text); }
  bool stopRequested() override;
};

}  // namespace testing_util

#endif  // VOLTARYN_TESTS_TESTING_H_
