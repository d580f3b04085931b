#ifndef VOLTARYN_TESTS_APP_FLEET_FIXTURE_H_
#define VOLTARYN_TESTS_APP_FLEET_FIXTURE_H_

// A tiny fleet for the desktop tests, written into a fresh temporary folder
// that also serves as the program folder:
//   Index_ID_Num_ANSI.txt           vehicles 18..20, Korean texts in CP949
//   2021-03/Idata_1_List.csv        Car18, Car19, Car20 (all three logs exist)
//   2021-03/Car18.csv ... Car20.csv short logs crossing midnight
//   2021-04/Idata_1_List.csv        Car18 (log exists), Ghost (no log)
//   2021-04/Car18.csv
//   Auto_Collect.txt                the two month lists
//   Result_Merge.txt                two group result files
//   Empty_List.csv                  a month list without lines
// and on request BigData.db with an empty table.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "core/records/day_record_format.h"
#include "core/store/load_big_data.h"
#include "core/text/line_list.h"
#include "core/text/paths.h"
#include "tests/log_records.h"
#include "tests/testing.h"

namespace fixture {

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A list file in the legacy code page, as the users' tools write them.
inline void writeList(const std::string& path, const std::vector<std::string>& lines) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  core::LineList list;
  for (const std::string& line : lines) list.append(line);
  list.saveToFile(path);
}

// One logger record of 28 fields at `second` seconds after midnight of
// 2021-03-01 (seconds past 86400 fall on the next day).
inline std::string logRecord(int vehicle, int second, double lon, double lat, double speed) {
  const int day = 1 + second / 86400;
  const int s = second % 86400;
  char text[6][32];
  std::snprintf(text[0], sizeof text[0], "VLT-EV-A-%04d", vehicle);
  std::snprintf(text[1], sizeof text[1], "2021-03-%02d", day);
  std::snprintf(text[2], sizeof text[2], "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  std::snprintf(text[3], sizeof text[3], "%.7f", lon);
  std::snprintf(text[4], sizeof text[4], "%.7f", lat);
  std::snprintf(text[5], sizeof text[5], "%.4f", speed);
  char kmh[32];
  std::snprintf(kmh, sizeof kmh, "%.1f", speed * 3.6);
  return testing_util::logLine(
      {text[0], text[1], text[2], text[3], text[4], text[5], "80", kmh, "NONE"});
}

// Twenty seconds of driving around midnight.
inline std::string vehicleLog(int vehicle) {
  std::string log;
  for (int i = 0; i < 20; ++i)
    log += logRecord(vehicle, 86390 + i, 126.85 + i * 0.0001, 35.16 + i * 0.0001, 10.0);
  return log;
}

class Fleet {
 public:
  Fleet() {
    core::setProgramFolder(dir_.path());
    writeList(file("Index_ID_Num_ANSI.txt"),
              {"18,157.0018,광주,택시", "19,257.0019,서울,자가용", "20,357.0020,제주,업무용"});
    writeList(file("2021-03/Idata_1_List.csv"), {"Car18", "Car19", "Car20"});
    for (int v : {18, 19, 20})
      writeBytes(file("2021-03/Car" + std::to_string(v) + ".csv"), vehicleLog(v));
    writeList(file("2021-04/Idata_1_List.csv"), {"Car18", "Ghost"});
    writeBytes(file("2021-04/Car18.csv"), vehicleLog(18));
    writeList(file("Auto_Collect.txt"), {"2021-03/Idata_1_List.csv", "2021-04/Idata_1_List.csv"});
    writeList(file("Result_Merge.txt"),
              {"2021-03/Idata_1_List_Result.txt", "2021-03/Idata_2_List_Result.txt"});
    writeList(file("Empty_List.csv"), {});
  }

  // "BigData.db" in the program folder with an empty table BigData.
  void writeDatabase() const {
    writeList(file("BigData_ANSI.csv"), {"   No," + std::string(core::kOutHeader)});
    core::loadBigData(file("BigData_ANSI.csv"), file("BigData.db"));
  }

  std::string file(const std::string& name) const { return dir_.file(name); }
  QString path(const std::string& name) const { return QString::fromStdString(file(name)); }

 private:
  testing_util::TempDir dir_;
};

// Replaces the blocking boxes while it lives: records every box and answers
// questions with `answer`.
class Boxes {
 public:
  Boxes() {
    dialogs::setHook([this](dialogs::Kind kind, const QString& text) {
      shown.append({kind, text});
      return answer;
    });
  }
  ~Boxes() { dialogs::setHook(nullptr); }
  Boxes(const Boxes&) = delete;
  Boxes& operator=(const Boxes&) = delete;

  QStringList texts(dialogs::Kind kind) const {
    QStringList result;
    for (const auto& box : shown)
      if (box.first == kind) result.append(box.second);
    return result;
  }

  QList<QPair<dialogs::Kind, QString>> shown;
  bool answer = true;
};

}  // namespace fixture

#endif  // VOLTARYN_TESTS_APP_FLEET_FIXTURE_H_
