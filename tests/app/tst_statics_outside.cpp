// What the statistics view leaves to other programs: the files it writes,
// which it says where it put and opens on request, and the database, which
// others can read while the view is connected, also after a change.
#include <sqlite3.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/big_data.h"
#include "app/desktop_open.h"
#include "app/dialogs.h"
#include "app/saved_file_note.h"
#include "app/statics.h"
#include "core/text/paths.h"
#include "tests/big_data_fixture.h"
#include "tests/testing.h"

namespace {

// Runs `sql` as another program would: its own connection, no waiting.
int runElsewhere(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_busy_timeout(db, 0);
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc;
}

}  // namespace

class TstStaticsOutside : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void savedFileIsNamedAndOpened_data();
  void savedFileIsNamedAndOpened();
  void failedExportNamesNoFile();
  void databaseReadableAfterUpdate();

 private:
  template <typename T>
  T* child(const char* name) {
    T* widget = view_->findChild<T*>(QLatin1String(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
  }
  QStringList errors() const {
    QStringList texts;
    for (const auto& [kind, text] : boxes_) {
      if (kind == dialogs::Kind::Error) texts << text;
    }
    return texts;
  }
  std::string dbPath() const { return dir_->file("BigData.db"); }

  std::unique_ptr<testing_util::TempDir> dir_;
  std::unique_ptr<TdmBigData> dm_;
  std::unique_ptr<TfrmStatics> view_;
  std::vector<std::pair<dialogs::Kind, QString>> boxes_;
  QString chosen_;  // what the Save dialog answers
  QList<QUrl> opened_;
};

void TstStaticsOutside::init() {
  dir_ = std::make_unique<testing_util::TempDir>();
  core::setProgramFolder(dir_->path());
  using I = std::int64_t;
  testing_util::writeBigData(
      dbPath(), {testing_util::dayWith({{"No", I{1}}, {"CarNO", std::string("157.0101")}}),
                 testing_util::dayWith({{"No", I{2}}, {"CarNO", std::string("257.0212")}})});
  boxes_.clear();
  opened_.clear();
  dialogs::setHook([this](dialogs::Kind kind, const QString& text) {
    boxes_.emplace_back(kind, text);
    return true;
  });
  dialogs::setFileHook([this](const QString&, const QString&) { return chosen_; });
  desktop_open::setHook([this](const QUrl& url) {
    opened_ << url;
    return true;
  });
  dm_ = std::make_unique<TdmBigData>();
  dm_->DataModuleCreate();
  view_ = std::make_unique<TfrmStatics>(dm_.get(), core::MapSettings{}, nullptr);
  view_->resize(1024, 700);
}

void TstStaticsOutside::cleanup() {
  view_.reset();
  dm_.reset();
  dialogs::setHook(nullptr);
  dialogs::setFileHook(nullptr);
  desktop_open::setHook(nullptr);
  dir_.reset();
}

void TstStaticsOutside::savedFileIsNamedAndOpened_data() {
  QTest::addColumn<QString>("action");  // the menu action, or a button
  QTest::addColumn<QString>("name");
  QTest::newRow("table's rows, CSV") << "actExportTable"
                                     << "days.csv";
  QTest::newRow("table's rows, XLSX") << "actExportTable"
                                      << "days.xlsx";
  QTest::newRow("report") << "btnReport"
                          << "report.html";
}

// After an export or the report the bar names the file, and its buttons
// open the file and its folder.
void TstStaticsOutside::savedFileIsNamedAndOpened() {
  QFETCH(QString, action);
  QFETCH(QString, name);
  auto* note = child<SavedFileNote>("pnlSaved");
  QVERIFY(note->isHidden());
  chosen_ = QString::fromStdString(dir_->file(name.toStdString()));
  if (action == QStringLiteral("btnReport")) {
    child<QPushButton>("btnReport")->click();
  } else {
    child<QAction>(action.toLatin1().constData())->trigger();
  }
  QCOMPARE(errors(), QStringList());
  QVERIFY(QFileInfo::exists(chosen_));
  QVERIFY(!note->isHidden());
  QCOMPARE(note->path(), QDir::toNativeSeparators(chosen_));
  QCOMPARE(child<QLabel>("lblSavedPath")->toolTip(), QDir::toNativeSeparators(chosen_));
  QVERIFY(!child<QLabel>("lblSaved")->text().isEmpty());

  child<QToolButton>("btnOpenSaved")->click();
  child<QToolButton>("btnOpenSavedFolder")->click();
  QCOMPARE(opened_, QList<QUrl>({QUrl::fromLocalFile(chosen_),
                                 QUrl::fromLocalFile(QFileInfo(chosen_).absolutePath())}));
}

// An export that fails names no file: the note keeps the last one written.
void TstStaticsOutside::failedExportNamesNoFile() {
  auto* note = child<SavedFileNote>("pnlSaved");
  chosen_ = QString::fromStdString(dir_->file("days.csv"));
  child<QAction>("actExportTable")->trigger();
  QCOMPARE(note->path(), QDir::toNativeSeparators(chosen_));
  const QString written = note->path();

  chosen_ = QString::fromStdString(dir_->file("gone/days.csv"));
  child<QAction>("actExportTable")->trigger();
  QCOMPARE(errors().size(), 1);
  QVERIFY(!QFileInfo::exists(chosen_));
  QCOMPARE(note->path(), written);
}

// With DB 연결 ticked, another program reads the database before and after
// an UPDATE run in the SQL box, but writes only once the view lets go.
void TstStaticsOutside::databaseReadableAfterUpdate() {
  const std::string count = "SELECT count(*) FROM BigData";
  QCOMPARE(runElsewhere(dbPath(), count), SQLITE_OK);
  QCOMPARE(runElsewhere(dbPath(), "DELETE FROM BigData WHERE No = 1"), SQLITE_BUSY);

  child<QPlainTextEdit>("mmoSQL")->setPlainText(
      QStringLiteral("update BigData set MaxR = 5 where No = 2"));
  auto* run = child<QPushButton>("Button1");
  run->click();
  QTRY_COMPARE(run->text(), QStringLiteral("SQL Ex"));
  QCOMPARE(errors(), QStringList());
  QCOMPARE(boxes_.back().second, QStringLiteral("1개 행이 바뀌었습니다."));

  QCOMPARE(runElsewhere(dbPath(), count), SQLITE_OK);
  QCOMPARE(runElsewhere(dbPath(), "DELETE FROM BigData WHERE No = 1"), SQLITE_BUSY);
  child<QCheckBox>("cbDBcon")->click();
  QVERIFY(!child<QCheckBox>("cbDBcon")->isChecked());
  QCOMPARE(runElsewhere(dbPath(), "DELETE FROM BigData WHERE No = 1"), SQLITE_OK);
}

QTEST_MAIN(TstStaticsOutside)
#include "tst_statics_outside.moc"
