// The statistics view's exports over a small BigData table: the table's rows
// and the SQL result in the format the name asks for, and the route of the
// current day from its GPS file, found or asked for.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QtTest>
#include <string>

#include "app/dialogs.h"
#include "app/statics.h"
#include "tests/app/statics_fixture.h"
#include "tests/testing.h"

class TstStaticsExport : public QObject, public statics_fixture::StaticsTest {
  Q_OBJECT

 private slots:
  void init() { initView(); }
  void cleanup() { cleanupView(); }

  void exports();
};

void TstStaticsExport::exports() {
  child<QComboBox>("cbGroup")->setCurrentIndex(2);
  const QString csv = QString::fromStdString(dir_->file("days.csv"));
  view_->exportTable(csv);
  const std::string bytes = testing_util::readFile(csv.toStdString());
  QVERIFY(bytes.rfind("\xEF\xBB\xBFNo,Groups,CarNO,Dates,", 0) == 0);
  // Two days of group 2, each a CRLF line, under the header.
  QCOMPARE(QString::fromStdString(bytes).count(QStringLiteral("\r\n")), 3);
  QVERIFY(bytes.find("257.0212") != std::string::npos);

  const QString xlsx = QString::fromStdString(dir_->file("days.xlsx"));
  view_->exportTable(xlsx);
  QVERIFY(testing_util::readFile(xlsx.toStdString()).rfind("PK", 0) == 0);
  // The name's extension chooses the format whatever its case.
  const QString tableJson = QString::fromStdString(dir_->file("days.JSON"));
  view_->exportTable(tableJson);
  QVERIFY(testing_util::readFile(tableJson.toStdString()).rfind("[\n{\"No\":", 0) == 0);

  // The result grid's rows; nothing to export before a run is an error.
  const QString result = QString::fromStdString(dir_->file("result.csv"));
  view_->exportResult(result);
  QCOMPARE(errors().size(), 1);
  QVERIFY(!QFileInfo::exists(result));
  child<QPlainTextEdit>("mmoSQL")->setPlainText(
      QStringLiteral("select CarNO, count(*) as n from BigData group by CarNO order by CarNO"));
  clickSqlEx();
  view_->exportResult(result);
  QCOMPARE(testing_util::readFile(result.toStdString()),
           std::string("\xEF\xBB\xBF"
                       "CarNO,n\r\n157.0101,2\r\n257.0212,2\r\n357'0312,1\r\n"
                       "957.0236,1\r\n"));

  // The route of the current day (257.0212, 2021-03-02) from A123_GPS.csv;
  // the file is looked for in the program folder, else asked for.
  testing_util::writeFile(dir_->file("A123_GPS.csv"),
                          "A,2021-03-02,08:00:00,37.500000,127.000000,0,0,0,0\r\n"
                          "A,2021-03-02,08:00:01,37.500100,127.000100,0,0,0,0\r\n");
  QCOMPARE(view_->findGpsFile(), QString::fromStdString(dir_->file("A123_GPS.csv")));
  const QString gpx = QString::fromStdString(dir_->file("route.gpx"));
  view_->exportRoute(gpx);
  const std::string track = testing_util::readFile(gpx.toStdString());
  QVERIFY(track.find("2021-03-02T08:00:01+09:00") != std::string::npos);
  const QString json = QString::fromStdString(dir_->file("route.geojson"));
  QFile::remove(QString::fromStdString(dir_->file("A123_GPS.csv")));
  testing_util::TempDir elsewhere;
  testing_util::writeFile(elsewhere.file("A123_GPS.csv"),
                          "A,2021-03-02,08:00:00,37.500000,127.000000,0,0,0,0\r\n");
  QStringList asked;
  dialogs::setFileHook([&](const QString& caption, const QString& start) {
    asked << caption << start;
    return QString::fromStdString(elsewhere.file("A123_GPS.csv"));
  });
  view_->exportRoute(json);
  dialogs::setFileHook(nullptr);
  QCOMPARE(asked.size(), 2);
  QCOMPARE(QDir(QFileInfo(asked[1]).absolutePath()), QDir(QString::fromStdString(dir_->path())));
  QVERIFY(testing_util::readFile(json.toStdString()).find("\"Point\"") != std::string::npos);
  // The folder is remembered for the next day.
  QCOMPARE(view_->findGpsFile(), QString::fromStdString(elsewhere.file("A123_GPS.csv")));
  // A file found in another folder (another month) adds that folder; the
  // earlier one stays remembered.
  testing_util::TempDir nextMonth;
  testing_util::writeFile(nextMonth.file("A123_GPS.csv"),
                          "A,2021-03-02,08:00:00,37.500000,127.000000,0,0,0,0\r\n");
  QFile::rename(QString::fromStdString(elsewhere.file("A123_GPS.csv")),
                QString::fromStdString(elsewhere.file("kept.csv")));
  dialogs::setFileHook([&](const QString&, const QString&) {
    return QString::fromStdString(nextMonth.file("A123_GPS.csv"));
  });
  view_->exportRoute(json);
  dialogs::setFileHook(nullptr);
  QCOMPARE(view_->findGpsFile(), QString::fromStdString(nextMonth.file("A123_GPS.csv")));
  QFile::remove(QString::fromStdString(nextMonth.file("A123_GPS.csv")));
  QFile::rename(QString::fromStdString(elsewhere.file("kept.csv")),
                QString::fromStdString(elsewhere.file("A123_GPS.csv")));
  QCOMPARE(view_->findGpsFile(), QString::fromStdString(elsewhere.file("A123_GPS.csv")));
  QCOMPARE(errors().size(), 1);
}

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  TstStaticsExport test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_statics_export.moc"
