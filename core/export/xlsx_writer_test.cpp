#include "core/export/xlsx_writer.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(XlsxWriter, DatesAndTimesOfText) {
  using Kind = XlsxWriter::TextKind;
  struct Case {
    const char* text;
    Kind kind;
    double serial;  // Excel's day count, when not text
  };
  const Case cases[] = {
      {"2021-03-01", Kind::Date, 44256},
      {"1900-03-01", Kind::Date, 61},  // after Excel's 29 February 1900
      {"1900-01-01", Kind::Date, 1},
      {"9999-12-31", Kind::Date, 2958465},
      {"2024-02-29", Kind::Date, 45351},
      {"00:00:00", Kind::Time, 0},
      {"12:00:00", Kind::Time, 0.5},
      {"23:59:59", Kind::Time, 86399.0 / 86400},
      {"2021-03-01 06:00:00", Kind::DateTime, 44256.25},
      {"2023-02-29", Kind::Text, 0},
      {"1900-02-29", Kind::Text, 0},
      {"1899-12-31", Kind::Text, 0},
      {"2021-13-01", Kind::Text, 0},
      {"2021-03-00", Kind::Text, 0},
      {"2021-3-1", Kind::Text, 0},
      {" 2021-03-01", Kind::Text, 0},
      {"24:00:00", Kind::Text, 0},
      {"12:60:00", Kind::Text, 0},
      {"12:00:60", Kind::Text, 0},
      {"8:00:00", Kind::Text, 0},
      {"2021-03-01T06:00:00", Kind::Text, 0},
      {"2021-03-01 24:00:00", Kind::Text, 0},
      {"101.0021", Kind::Text, 0},
      {"305.0020", Kind::Text, 0},
      {"=DATE(2021,3,1)", Kind::Text, 0},
      {"", Kind::Text, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double serial = -1;
    EXPECT_EQ(c.kind, XlsxWriter::kindOfText(c.text, serial));
    if (c.kind != Kind::Text) {
      EXPECT_DOUBLE_EQ(c.serial, serial);
    }
  }
}

}  // namespace
}  // namespace core
