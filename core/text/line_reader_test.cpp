#include "core/text/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <exception>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/text/code_page.h"
#include "tests/testing.h"

namespace core {
namespace {

using testing_util::expectError;
using testing_util::TempDir;
using testing_util::writeFile;

std::vector<std::string> readAll(LineReader& reader) {
  std::vector<std::string> lines;
  while (!reader.atEnd()) lines.emplace_back(reader.readLine());
  return lines;
}

std::vector<std::string> readAll(const std::string& path) {
  LineReader reader(path);
  return readAll(reader);
}

TEST(LineReader, LineBreaks) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"empty file", "", {}},
      {"CR LF with a final break", "a\r\nb\r\n", {"a", "b"}},
      {"no final break", "a\r\nb", {"a", "b"}},
      {"lone LF", "a\nb\n", {"a", "b"}},
      {"lone CRs are dropped, not breaks", "a\rb\rc\r", {"abc"}},
      {"LF CR", "a\n\rb", {"a", "b"}},
      {"CR CR LF", "a\r\r\nb", {"a", "b"}},
      {"empty lines inside", "\r\n\na\r\n\r\n", {"", "", "a", ""}},
      {"1A ends the file",
       "a\r\nb\x1A"
       "c\r\nd\r\n",
       {"a", "b"}},
      {"1A at the start",
       "\x1A"
       "a\r\n",
       {}},
      {"1A right after a break", "a\r\n\x1A\r\n", {"a"}},
      {"NUL stays in the line", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
      {"CP949 is decoded", "\xBC\xAD\xBF\xEF,1\r\n", {"\xEC\x84\x9C\xEC\x9A\xB8,1"}},
      {"CP949 with a lone CR", "\xBC\xAD\r\xBF\xEF\r\n", {"\xEC\x84\x9C\xEC\x9A\xB8"}},
      {"invalid byte", "a\xFF\n", {"a\xEF\xBF\xBD"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir.file("log.csv"), c.bytes);
    EXPECT_EQ(c.lines, readAll(dir.file("log.csv")));
  }
}

TEST(LineReader, CarriageReturnsAnywhere) {
  // A lone CR at every place of a 40-byte line is dropped; CR LF ends it.
  TempDir dir;
  for (std::size_t at = 0; at <= 40; ++at) {
    std::string line(40, 'x');
    for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<char>('a' + i % 26);
    const std::string expected = line;
    line.insert(at, 1, '\r');
    writeFile(dir.file("log.csv"), line + "\r\nz\r\n");
    EXPECT_EQ((std::vector<std::string>{expected, "z"}), readAll(dir.file("log.csv")))
        << "CR at " << at;
  }
  // CR LF and a lone CR on and around the end of the first 1 MiB block.
  for (std::size_t at : {1048574u, 1048575u, 1048576u}) {
    const std::string head(at, 'x');
    writeFile(dir.file("log.csv"), head + "\r\ny\r\n");
    EXPECT_EQ((std::vector<std::string>{head, "y"}), readAll(dir.file("log.csv")))
        << "CR LF at " << at;
    writeFile(dir.file("log.csv"), head + "\ry\r\n");
    EXPECT_EQ((std::vector<std::string>{head + "y"}), readAll(dir.file("log.csv")))
        << "lone CR at " << at;
  }
}

TEST(LineReader, MarkIsPartOfTheFirstLine) {
  TempDir dir;
  writeFile(dir.file("log.csv"),
            "\xEF\xBB\xBF"
            "A1,2\r\nB\r\n");
  const std::vector<std::string> lines = readAll(dir.file("log.csv"));
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(decodeLegacy("\xEF\xBB\xBF"
                         "A1,2"),
            lines[0]);
  EXPECT_NE("A1,2", lines[0]);
  EXPECT_EQ("B", lines[1]);
}

TEST(LineReader, LinesAcrossBlocks) {
  // Lines of every length up to past the 1 MiB block, so line ends fall on
  // and around block edges and one line outgrows the buffer.
  std::string bytes;
  std::vector<std::string> expected;
  for (std::size_t length : {0u, 1u, 100u, 1048574u, 1048575u, 1048576u, 3000000u, 7u}) {
    std::string line(length, 'x');
    for (std::size_t i = 0; i < length; i += 997) line[i] = static_cast<char>('a' + i % 26);
    expected.push_back(line);
    bytes += line + (length % 2 ? "\r\n" : "\n");
  }
  expected.push_back("\xEC\x84\x9C");
  bytes += "\xBC\xAD";
  TempDir dir;
  writeFile(dir.file("big.csv"), bytes);
  LineReader reader(dir.file("big.csv"));
  EXPECT_EQ(bytes.size(), reader.size());
  EXPECT_EQ(expected, readAll(reader));
  EXPECT_EQ(bytes.size(), reader.position());
  EXPECT_EQ("", reader.readLine()) << "past the end";
}

TEST(LineReader, KoreanLinesAmongPlainBlocks) {
  // A block is checked for bytes outside ASCII once; Korean lines in the
  // first block, in a later block and across a block edge must still be
  // decoded, and plain lines around them read as they are.
  const std::string seoul = "\xBC\xAD\xBF\xEF";  // 서울 in CP949
  std::string bytes;
  std::vector<std::string> expected;
  auto add = [&](const std::string& raw, const std::string& text) {
    bytes += raw + "\r\n";
    expected.push_back(text);
  };
  add(seoul, "\xEC\x84\x9C\xEC\x9A\xB8");
  while (bytes.size() < (1u << 20) - 3) add("plain,row", "plain,row");
  add("a" + seoul, "a\xEC\x84\x9C\xEC\x9A\xB8");  // across the first block's end
  for (int i = 0; i < 200000; ++i) add("plain,row", "plain,row");
  add(seoul, "\xEC\x84\x9C\xEC\x9A\xB8");
  add("last", "last");
  TempDir dir;
  writeFile(dir.file("mixed.csv"), bytes);
  LineReader reader(dir.file("mixed.csv"));
  std::vector<std::string> lines;
  while (!reader.atEnd()) {
    lines.emplace_back(reader.readLine());
    // Plain lines in a block with Korean text count as ASCII all the same.
    ASSERT_EQ(isAscii(lines.back()), reader.lastLineAscii()) << "line " << lines.size();
  }
  EXPECT_EQ(expected, lines);
}

TEST(LineReader, Utf8LinesAreHandedOutAsTheyAre) {
  const std::string seoul = "\xEC\x84\x9C\xEC\x9A\xB8";  // 서울 in UTF-8
  TempDir dir;
  writeFile(dir.file("utf8.csv"), seoul + ",a\r\nb\r" + seoul + "\nplain\r\n");
  LineReader reader(dir.file("utf8.csv"), LineEncoding::Utf8);
  EXPECT_EQ((std::vector<std::string>{seoul + ",a", "b" + seoul, "plain"}), readAll(reader));
  ASSERT_EQ(1u, reader.unreadWarnings().size());  // the lone CR, as in the legacy code page
}

TEST(LineReader, LineLongerThanTheLimitFails) {
  // With a limit of 8 bytes: a line of 8 is read, one of 9 fails with its
  // place, whatever ends it; lone CRs count, as they are in the line's bytes.
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t goodLines;  // read before the failure
    const char* message;    // nullptr: every line is read
  };
  const Case cases[] = {
      {"lines of 8", "12345678\r\nabcdefgh\n12345678", 3, nullptr},
      {"first line of 9", "123456789\r\n", 0, ":1: line longer than 8 bytes"},
      {"third line of 9", "a\r\nb\r\n123456789\r\nc\r\n", 2, ":3: line longer than 8 bytes"},
      {"last line of 9 without a break", "a\n123456789", 1, ":2: line longer than 8 bytes"},
      {"lone CRs in the bytes", "1234\r5678\r\n", 0, ":1: line longer than 8 bytes"},
  };
  TempDir dir;
  const std::string path = dir.file("log.csv");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path, c.bytes);
    LineReader reader(path, 8);
    for (std::size_t i = 0; i < c.goodLines; ++i) reader.readLine();
    if (c.message == nullptr) {
      EXPECT_TRUE(reader.atEnd());
    } else {
      expectError([&] { reader.readLine(); }, path + c.message);
    }
  }
}

TEST(LineReader, EndlessLineFailsWithinItsLimit) {
  // /dev/zero has no line break and no end: without a limit the reader
  // would take all memory.
  LineReader reader("/dev/zero");
  expectError([&] { reader.readLine(); }, "/dev/zero:1: line longer than " +
                                              std::to_string(LineReader::kLongestLine) + " bytes");
}

TEST(LineReader, UnreadWarnings) {
  // Read to the end, the reader tells what it did not read as lines.
  const std::string crs = "CRs not followed by LF dropped from this line";
  const std::string rule = "; only LF and CR LF end a line";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> warnings;  // after "<path>:"
  };
  const Case cases[] = {
      {"plain lines", "a\r\nb\nc", {}},
      {"CR CR LF loses nothing", "a\r\r\nb\r\n", {}},
      {"CR at the file's end", "a\r\nb\r", {}},
      {"lines ended by lone CRs", "a\rb\rc\r\n", {"1: 2 " + crs + rule}},
      {"one lone CR",
       "a\r\nb\rc\r\n",
       {"2: 1 CR not followed by LF dropped from this line" + rule}},
      {"lone CRs in two lines",
       "a\r\nb\rc\r\nd\r\ne\rf\rg\r\n",
       {"2: 3 " + crs + " and 1 later one" + rule}},
      {"lone CRs in three lines",
       "\r\r\rx\r\n\ry\r\n\rz",
       {"1: 5 " + crs + " and 2 later ones" + rule}},
      {"1A at the start of a line",
       "a\r\nb\r\n\x1A"
       "c\r\nd\r\n",
       {"3: byte 1A ends the text here; 6 bytes after it not read"}},
      {"1A inside a line",
       "a\r\nb\x1A"
       "c\r\n",
       {"2: byte 1A ends the text here; 3 bytes after it not read"}},
      {"1A first",
       "\x1A"
       "abc",
       {"1: byte 1A ends the text here; 3 bytes after it not read"}},
      {"1A as the last byte", "a\r\n\x1A", {}},
      {"lone CR and 1A",
       "a\rb\r\n\x1A\x1A",
       {"1: 1 CR not followed by LF dropped from this line" + rule,
        "2: byte 1A ends the text here; 1 byte after it not read"}},
  };
  TempDir dir;
  const std::string path = dir.file("log.csv");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path, c.bytes);
    LineReader reader(path);
    readAll(reader);
    std::vector<std::string> expected;
    for (const std::string& w : c.warnings) expected.push_back(path + ":" + w);
    EXPECT_EQ(expected, reader.unreadWarnings());
    reader.reopen();
    EXPECT_TRUE(reader.unreadWarnings().empty()) << "after reopen";
    readAll(reader);
    EXPECT_EQ(expected, reader.unreadWarnings()) << "read again";
  }
}

TEST(LineReader, CutShortTextNamesALineThatA1AEnds) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;  // after the last line is read
  };
  const Case cases[] = {
      {"1A inside a line",
       "a\r\nb\x1A"
       "c\r\n",
       "byte 1A (end of text) inside this line; 3 bytes after it not read"},
      {"1A inside the first line",
       "ab\x1A"
       "c",
       "byte 1A (end of text) inside this line; 1 byte after it not read"},
      {"1A at the start of a line",
       "a\r\nb\r\n\x1A"
       "c\r\n",
       ""},
      {"1A as the last byte", "a\r\nb\x1A", ""},
      {"no break at the end", "a\r\nb", ""},
  };
  TempDir dir;
  const std::string path = dir.file("log.csv");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path, c.bytes);
    LineReader reader(path);
    readAll(reader);
    EXPECT_EQ(c.text, reader.cutShortText());
  }
}

TEST(LineReader, ReopenAndClose) {
  TempDir dir;
  writeFile(dir.file("log.csv"), "a\r\nb\r\n");
  LineReader reader(dir.file("log.csv"));
  EXPECT_EQ("a", reader.readLine());
  reader.reopen();
  EXPECT_EQ(0u, reader.position());
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), readAll(reader));
  reader.reopen();
  EXPECT_FALSE(reader.atEnd());
  EXPECT_EQ("a", reader.readLine());
  reader.close();
  reader.close();  // closing twice is harmless
  expectError([&] { reader.readLine(); }, "I/O error 9");
  expectError([&] { reader.atEnd(); }, "I/O error 9");
}

TEST(LineReader, OpenFailures) {
  TempDir dir;
  writeFile(dir.file("file.csv"), "a");
  struct Case {
    const char* name;
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {"missing file", dir.file("none.csv"), "File not found"},
      {"missing folder", dir.file("nofolder/none.csv"), "Invalid filename"},
      {"file used as a folder", dir.file("file.csv/none.csv"), "Invalid filename"},
      {"a folder", dir.path(), "File access denied"},
      {"a folder without trailing slash", dir.file("."), "File access denied"},
      {"name too long", dir.file(std::string(300, 'n')), "I/O error 36"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectError([&] { LineReader reader(c.path); }, c.message);
  }
}

TEST(LineReader, TooManyOpenFiles) {
  TempDir dir;
  writeFile(dir.file("log.csv"), "a");
  // The sanitizers' type checks of an Error look up its type once, which
  // may open files: have them look it up while descriptors are free.
  EXPECT_FALSE(Error("warm").placed());
  rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &saved));
  rlimit limit = saved;
  limit.rlim_cur = 64;
  ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &limit));
  std::vector<int> held;
  for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) held.push_back(fd);
  std::exception_ptr failure;
  try {
    LineReader reader(dir.file("log.csv"));
  } catch (...) {
    failure = std::current_exception();
  }
  // Descriptors come back before the failure is looked at: the sanitizers'
  // type checks may need to open files.
  for (int fd : held) close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
  expectError(
      [&] {
        if (failure) std::rethrow_exception(failure);
      },
      "Too many open files");
}

}  // namespace
}  // namespace core
