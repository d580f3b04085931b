/*
 * Tests LineList by loading byte strings and files and comparing lines, encodings and saved bytes
 * with expected ones. linesOf copies the lines out so whole lists compare at once, and listOf
 * builds a never-loaded list by appending. Table tests reuse one list, relying on each load
 * replacing the lines and encoding of the one before. FileSizeLimit makes a save fail partway, to
 * check that the earlier file survives.
 */
#include "core/text/line_list.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;
using testing_util::readFile;
using testing_util::TempDir;
using testing_util::writeFile;

// Each name's text in UTF-8 beside its bytes in the legacy code page; loading the legacy bytes
// must give the UTF-8 ones, and saving must give the reverse.
const std::string kSeoulUtf8 = "\xEC\x84\x9C\xEC\x9A\xB8";  // "서울"
const std::string kSeoulCp949 = "\xBC\xAD\xBF\xEF";
const std::string kTaxiUtf8 = "\xED\x83\x9D\xEC\x8B\x9C";  // "택시"
const std::string kTaxiCp949 = "\xC5\xC3\xBD\xC3";

std::vector<std::string> linesOf(const LineList& list) {
  std::vector<std::string> lines;
  // Copies each view into a string, since a view from operator[] is valid only until the list
  // changes.
  for (std::size_t i = 0; i < list.count(); ++i) lines.emplace_back(list[i]);
  return lines;
}

LineList listOf(const std::vector<std::string>& lines) {
  LineList list;
  for (const std::string& line : lines) list.append(line);
  return list;
}

TEST(LineList, LineBreaks) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // A final break adds no empty line, but each break before it does; in "a\r\r\nb" the first CR is
  // a break of its own.
  const Case cases[] = {
      {"empty file", "", {}},
      {"CR LF with a final break", "a\r\nb\r\n", {"a", "b"}},
      {"no final break", "a\r\nb", {"a", "b"}},
      {"lone LF", "a\nb\n", {"a", "b"}},
      {"lone CR", "a\rb\r", {"a", "b"}},
      {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"empty lines stay", "\r\n\r\na\r\n\r\n", {"", "", "a", ""}},
      {"only a break", "\r\n", {""}},
      {"tabs and controls stay", "a\tb\x01\r\n", {"a\tb\x01"}},
      {"mixed breaks", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
  };
  LineList list;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.loadFromBytes(c.bytes);
    EXPECT_EQ(c.lines, linesOf(list));
  }
}

TEST(LineList, Marks) {
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::vector<std::string> lines;
  };
  // The UTF-16 cases hold NUL bytes, so their strings are built with explicit lengths, marks
  // included.
  const Case cases[] = {
      {"no mark is CP949",
       kSeoulCp949 + "\r\n" + kTaxiCp949,
       TextEncoding::Legacy,
       {kSeoulUtf8, kTaxiUtf8}},
      {"UTF-8 mark", "\xEF\xBB\xBF" + kSeoulUtf8 + "\r\nA", TextEncoding::Utf8, {kSeoulUtf8, "A"}},
      {"UTF-16 LE mark",
       std::string("\xFF\xFE"
                   "A\0\r\0\n\0\x1C\xC1",
                   10),
       TextEncoding::Utf16LE,
       {"A", "\xEC\x84\x9C"}},
      {"UTF-16 BE mark",
       std::string("\xFE\xFF\0A\0\r\0\n\xC1\x1C", 10),
       TextEncoding::Utf16BE,
       {"A", "\xEC\x84\x9C"}},
      {"only a UTF-8 mark", "\xEF\xBB\xBF", TextEncoding::Utf8, {}},
  };
  LineList list;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.loadFromBytes(c.bytes);
    EXPECT_EQ(c.encoding, list.encoding());
    EXPECT_EQ(c.lines, linesOf(list));
  }
}

TEST(LineList, SaveRewritesTheMarkAndEncoding) {
  struct Case {
    const char* name;
    std::string loaded;
    std::string saved;
  };
  // Every saved line ends with CR LF, adding a final break where the load had none, and marked
  // encodings get their mark again.
  const Case cases[] = {
      {"CP949 without a final break", kSeoulCp949 + "\r\nA", kSeoulCp949 + "\r\nA\r\n"},
      {"lone LF becomes CR LF", "a\nb", "a\r\nb\r\n"},
      {"UTF-8 keeps its mark", "\xEF\xBB\xBF" + kSeoulUtf8, "\xEF\xBB\xBF" + kSeoulUtf8 + "\r\n"},
      {"UTF-16 LE keeps its mark",
       std::string("\xFF\xFE"
                   "A\0",
                   4),
       std::string("\xFF\xFE"
                   "A\0\r\0\n\0",
                   8)},
      {"UTF-16 BE keeps its mark", std::string("\xFE\xFF\0A", 4),
       std::string("\xFE\xFF\0A\0\r\0\n", 8)},
  };
  LineList list;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.loadFromBytes(c.loaded);
    EXPECT_EQ(c.saved, list.toBytes());
  }
}

TEST(LineList, FreshListIsLegacyWithoutMark) {
  // A list never loaded writes no mark: no lines give no bytes, and one empty line gives only CR
  // LF.
  EXPECT_EQ("", LineList().toBytes());
  EXPECT_EQ("\r\n", listOf({""}).toBytes());
  EXPECT_EQ(kSeoulCp949 + "," + kTaxiCp949 + "\r\nA123\r\n",
            listOf({kSeoulUtf8 + "," + kTaxiUtf8, "A123"}).toBytes());
  EXPECT_EQ("a?b\r\n", listOf({"a\xF0\x9F\x98\x80"
                               "b"})
                           .toBytes())
      << "emoji is not in CP949";
}

TEST(LineList, ExtendedListKeepsLoadedEncoding) {
  LineList list;
  list.loadFromBytes(
      "\xEF\xBB\xBF"
      "head\r\n");
  // The line appended after a UTF-8 load is written in UTF-8 behind the loaded mark.
  list.append(kTaxiUtf8);
  EXPECT_EQ(
      "\xEF\xBB\xBF"
      "head\r\n" +
          kTaxiUtf8 + "\r\n",
      list.toBytes());
}

TEST(LineList, FileRoundTrip) {
  TempDir dir;
  const std::string path = dir.file("list.txt");
  LineList saved = listOf({kSeoulUtf8, "", "A123,37.5,127.0", kTaxiUtf8});
  saved.saveToFile(path);
  // The never-loaded list saves in the legacy code page, and loading that file gives the same
  // lines back.
  EXPECT_EQ(kSeoulCp949 + "\r\n\r\nA123,37.5,127.0\r\n" + kTaxiCp949 + "\r\n", readFile(path));
  LineList loaded;
  loaded.loadFromFile(path);
  EXPECT_EQ(linesOf(saved), linesOf(loaded));

  LineList().saveToFile(path);  // replaces the file with an empty one
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(0u, std::filesystem::file_size(path));
  // A zero-byte file loads as an empty list, not as one empty line.
  loaded.loadFromFile(path);
  EXPECT_TRUE(loaded.empty());
}

TEST(LineList, IndexAndAppend) {
  LineList list = listOf({"a", "", "c"});
  EXPECT_EQ(3u, list.count());
  EXPECT_EQ("", list.at(1));
  EXPECT_EQ("c", list.at(2));
  expectError([&] { list.at(3); }, "List index out of bounds (3)");
  expectError([&] { list.at(-1); }, "List index out of bounds (-1)");
  list.clear();
  EXPECT_TRUE(list.empty());
  expectError([&] { list.at(0); }, "List index out of bounds (0)");
}

TEST(LineList, OpenAndCreateFailures) {
  TempDir dir;
  LineList list;
  expectError([&] { list.loadFromFile(dir.file("none.txt")); },
              "Cannot open file \"" + dir.file("none.txt") + "\". No such file or directory");
  expectError([&] { list.loadFromFile(dir.path()); },
              "Cannot open file \"" + dir.path() + "\". Is a directory");
  // Saving fails when a folder on the path is missing, and when the target itself is a directory.
  expectError([&] { listOf({"a"}).saveToFile(dir.file("no/x.txt")); },
              "Cannot create file \"" + dir.file("no/x.txt") + "\". No such file or directory");
  std::filesystem::create_directory(dir.file("sub"));
  expectError([&] { listOf({"a"}).saveToFile(dir.file("sub")); },
              "Cannot create file \"" + dir.file("sub") + "\". Is a directory");
  // After these failures the only entry left in dir is the directory "sub".
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()),
                             std::filesystem::directory_iterator()))
      << "no temporary file left behind";
}

// A file-size limit makes the write fail after part of the text is on disk,
// as a full disk would.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored so that a write past the limit fails with EFBIG (File too large) instead of
  // ending the test process; only the soft limit is lowered.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST(LineList, FailedSaveLeavesEarlierFileIntact) {
  TempDir dir;
  const std::string path = dir.file("A123_Out.txt");
  listOf({"old header", "old record"}).saveToFile(path);
  const std::string before = readFile(path);

  LineList big;
  // 1000 lines of 40 bytes plus CR LF make 42000 bytes, far past the 4096-byte limit.
  for (int i = 0; i < 1000; ++i) big.append("2021-03-15,12:00:00,37.5012,127.0321,0.0");
  {
    FileSizeLimit limit(4096);
    expectError([&] { big.saveToFile(path); },
                "Cannot create file \"" + path + "\". File too large");
  }
  // The limit was lifted at the end of the block above, so these checks and the second save run
  // without it.
  EXPECT_EQ(before, readFile(path));
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()),
                             std::filesystem::directory_iterator()))
      << "no temporary file left behind";

  big.saveToFile(path);  // without the limit the same save goes through
  EXPECT_EQ(big.toBytes(), readFile(path));
}

}  // namespace
}  // namespace core
