#include "core/export/table_writer.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/testing.h"

namespace core {
namespace {

// The bytes of one result set written in `format`.
std::string written(TableFormat format, bool bom, const std::vector<std::string>& columns,
                    const std::vector<std::vector<Value>>& rows) {
  std::string out;
  TableWriter writer(format, bom, [&](std::string_view bytes) { out += bytes; });
  writer.begin(columns);
  for (const auto& row : rows) writer.row(RowView(row));
  writer.end();
  return out;
}

const std::vector<std::string> kColumns = {"No", "CarNO", "fRuntime", "Region"};
const std::vector<std::vector<Value>> kRows = {
    {std::int64_t{1}, std::string("305.0020"), 0.04309028, std::string("광주")},
    {std::int64_t{-2}, std::string("a,\"b\"\nc"), std::monostate{}, std::string("x\ty\\z")},
};

TEST(TableWriter, FormatOfAFileName) {
  struct Case {
    const char* path;
    TableFormat format;
  };
  const Case cases[] = {
      {"t.csv", TableFormat::Csv},
      {"t.CSV", TableFormat::Csv},
      {"t.tsv", TableFormat::Tsv},
      {"out/t.Tsv", TableFormat::Tsv},
      {"t.json", TableFormat::Json},
      {"t.JSON", TableFormat::Json},
      {"t.xlsx", TableFormat::Xlsx},
      {"t.XLSX", TableFormat::Xlsx},
      {"a.b/t.xlsx", TableFormat::Xlsx},
      {"t", TableFormat::Csv},
      {"t.txt", TableFormat::Csv},
      {"t.xlsx.txt", TableFormat::Csv},
      {"a.xlsx/t", TableFormat::Csv},
      {"t.geojson", TableFormat::Csv},
      {"", TableFormat::Csv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.format, tableFormatOfName(c.path));
  }
}

TEST(TableWriter, Formats) {
  struct Case {
    const char* name;
    std::string expected;
    std::string actual;
  };
  const Case cases[] = {
      {"csv quotes only what needs it, CR LF",
       "No,CarNO,fRuntime,Region\r\n1,305.0020,0.04309028,광주\r\n"
       "-2,\"a,\"\"b\"\"\nc\",,x\ty\\z\r\n",
       written(TableFormat::Csv, false, kColumns, kRows)},
      {"csv with byte-order mark", "\xEF\xBB\xBFNo\r\n",
       written(TableFormat::Csv, true, {"No"}, {})},
      {"tsv escapes tab, line ends and backslash",
       "No\tCarNO\tfRuntime\tRegion\n1\t305.0020\t0.04309028\t광주\n"
       "-2\ta,\"b\"\\nc\t\tx\\ty\\\\z\n",
       written(TableFormat::Tsv, true, kColumns, kRows)},
      {"json numbers, texts and null",
       "[\n{\"No\":1,\"CarNO\":\"305.0020\",\"fRuntime\":0.04309028,\"Region\":\"광주\"},\n"
       "{\"No\":-2,\"CarNO\":\"a,\\\"b\\\"\\nc\",\"fRuntime\":null,\"Region\":"
       "\"x\\ty\\\\z\"}"
       "\n]\n",
       written(TableFormat::Json, false, kColumns, kRows)},
      {"json of no rows", "[\n]\n", written(TableFormat::Json, false, kColumns, {})},
      {"json real that is not finite", "[\n{\"x\":null}\n]\n",
       written(TableFormat::Json, false, {"x"}, {{std::numeric_limits<double>::infinity()}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, c.actual);
  }
}

TEST(TableWriter, FormulaGuard) {
  struct Case {
    const char* text;
    bool guarded;
  };
  const Case cases[] = {
      {"=1+2", true},      {"+82 10 1234", true}, {"-2+3", true},        {"@SUM(A1:A9)", true},
      {"\tx", true},       {"\r=x", true},        {"=", true},           {"+", true},
      {"--", true},        {"-1-", true},         {"-.", true},          {"-1e", true},
      {"-3.5", false},     {"+12", false},        {"-1e-5", false},      {"-.5", false},
      {"-", false},        {"", false},           {"a=b", false},        {" =1", false},
      {"305.0020", false}, {"광주", false},       {"2021-03-01", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.guarded, needsFormulaGuard(c.text));
  }
}

TEST(TableWriter, GuardedCellsAreText) {
  const std::vector<std::string> columns = {"=h", "n", "t"};
  const std::vector<std::vector<Value>> rows = {
      {std::string("=HYPERLINK(\"x\",\"y\")"), -3.5, std::string("-")},
      {std::string("@a,b"), std::int64_t{-4}, std::string("-2+3\t")},
  };
  EXPECT_EQ("'=h,n,t\r\n\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\",-3.5,-\r\n\"'@a,b\",-4,'-2+3\t\r\n",
            written(TableFormat::Csv, false, columns, rows));
  EXPECT_EQ("'=h\tn\tt\n'=HYPERLINK(\"x\",\"y\")\t-3.5\t-\n'@a,b\t-4\t'-2+3\\t\n",
            written(TableFormat::Tsv, false, columns, rows));
  // JSON carries texts as strings; nothing to guard.
  EXPECT_EQ("[\n{\"=h\":\"@a,b\",\"n\":-4,\"t\":\"-2+3\\t\"}\n]\n",
            written(TableFormat::Json, false, columns, {rows[1]}));
}

TEST(TableWriter, ParseFormat) {
  EXPECT_EQ(TableFormat::Csv, parseTableFormat("csv"));
  EXPECT_EQ(TableFormat::Xlsx, parseTableFormat("xlsx"));
  testing_util::expectError([] { parseTableFormat("CSV"); },
                            "Unknown format 'CSV' (csv, tsv, json or xlsx)");
}

}  // namespace
}  // namespace core
