// The installed program started from the menu, without --home and
// VOLTARYN_HOME: at the first start it offers a program folder under the
// user's data directory, makes it usable and says so; later starts go
// straight to the folder it remembers.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "app/dialogs.h"
#include "app/language.h"
#include "app/program_folder.h"
#include "core/maps/map_settings.h"
#include "tests/app/fleet_fixture.h"
#include "tests/testing.h"

using dialogs::Kind;

namespace {

// Answers the dialog that the next call opens, once it is on screen:
// `answer` gets the dialog. A call that opens none leaves `answered` false.
// Nothing is answered once `scope` is gone.
void answerDialog(QObject& scope, bool& answered, const std::function<void(QDialog*)>& answer) {
  answered = false;
  QTimer::singleShot(0, &scope, [&answered, answer] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    answered = true;
    answer(dialog);
  });
}

QPushButton* button(QDialog* dialog, QDialogButtonBox::StandardButton which) {
  return dialog->findChild<QDialogButtonBox*>()->button(which);
}

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

class TestProgramFolder : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void firstStartOffersAFolder_data();
  void firstStartOffersAFolder();
  void declinedLeavesNothing();
  void laterStartsUseTheRememberedFolder();
  void aRememberedFolderThatWentIsOfferedAgain();

 private:
  // The folder QStandardPaths gives for the program's data.
  QString dataFolder() const { return QDir::cleanPath(fromStd(user_->path()) + "data/Voltaryn"); }

  std::unique_ptr<testing_util::TempDir> user_;  // the user's home: data and settings
};

void TestProgramFolder::init() {
  user_ = std::make_unique<testing_util::TempDir>();
  qputenv("XDG_DATA_HOME", (fromStd(user_->path()) + "data").toLocal8Bit());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     fromStd(user_->path()) + "config");
}

void TestProgramFolder::cleanup() { user_.reset(); }

void TestProgramFolder::firstStartOffersAFolder_data() {
  QTest::addColumn<bool>("elsewhere");     // the user types another folder
  QTest::addColumn<bool>("hasIndex");      // it holds a vehicle index already
  QTest::addColumn<QString>("indexLine");  // what the message says of the index
  QTest::newRow("the folder offered")
      << false << false
      << "Index_ID_Num_ANSI.txt: 새로 만든 빈 차량 색인입니다. 차량마다 한 줄을 넣으세요.";
  QTest::newRow("another folder with an index")
      << true << true << "Index_ID_Num_ANSI.txt: 있던 차량 색인을 그대로 씁니다.";
}

// The dialog offers the folder under the data directory; the folder chosen
// is made with an empty index and settings that change nothing, the user is
// told what it holds, and it is remembered.
void TestProgramFolder::firstStartOffersAFolder() {
  QFETCH(bool, elsewhere);
  QFETCH(bool, hasIndex);
  QFETCH(QString, indexLine);
  const QString other = fromStd(user_->path()) + "fleet";
  const QByteArray index = "18,101.0001,서울,택시\n";
  if (hasIndex) {
    QDir().mkpath(other);
    testing_util::writeFile((other + "/Index_ID_Num_ANSI.txt").toStdString(), index.toStdString());
  }
  const QString chosen = elsewhere ? other : dataFolder();
  fixture::Boxes boxes;
  QString offered;
  bool answered = false;
  QObject scope;
  answerDialog(scope, answered, [&](QDialog* dialog) {
    auto* path = dialog->findChild<QLineEdit*>(QStringLiteral("edProgramFolder"));
    offered = QDir::fromNativeSeparators(path->text());
    if (const QByteArray shots = qgetenv("VOLTARYN_SCREENSHOTS"); !shots.isEmpty()) {
      dialog->grab().save(QString::fromUtf8(shots) + "/program_folder.png");
    }
    if (elsewhere) path->setText(QDir::toNativeSeparators(other));
    QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
  });

  QCOMPARE(program_folder::chooseForUser(), chosen);

  QVERIFY(answered);
  QCOMPARE(offered, dataFolder());
  QCOMPARE(QFileInfo(chosen + "/Index_ID_Num_ANSI.txt").size(), hasIndex ? index.size() : 0);
  // The settings file reads as no settings: every key keeps its default.
  const core::MapSettings map = core::loadMapSettings((chosen + '/').toStdString());
  QCOMPARE(fromStd(map.sdkHost), fromStd(core::MapSettings{}.sdkHost));
  QCOMPARE(fromStd(map.serverUrl), fromStd(core::MapSettings{}.serverUrl));
  QVERIFY(QFileInfo(chosen + "/Voltaryn.ini").size() > 0);
  QCOMPARE(languageSetting(chosen + '/'), QString());
  const QStringList told = boxes.texts(Kind::Information);
  QCOMPARE(told.size(), 1);
  QVERIFY2(told.first().contains(QDir::toNativeSeparators(chosen)), qPrintable(told.first()));
  QVERIFY2(told.first().contains(indexLine), qPrintable(told.first()));
  QVERIFY2(told.first().contains(QStringLiteral("Voltaryn.ini: 새로 만든 설정 파일입니다.")),
           qPrintable(told.first()));
  QCOMPARE(program_folder::remembered(), chosen);
  QVERIFY(boxes.texts(Kind::Error).isEmpty());
}

// 종료 in the dialog: no folder, nothing made, nothing remembered.
void TestProgramFolder::declinedLeavesNothing() {
  fixture::Boxes boxes;
  bool answered = false;
  QObject scope;
  answerDialog(scope, answered, [](QDialog* dialog) {
    QCOMPARE(button(dialog, QDialogButtonBox::Cancel)->text(), QStringLiteral("종료"));
    QTest::mouseClick(button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
  });
  QCOMPARE(program_folder::chooseForUser(), QString());
  QVERIFY(answered);
  QVERIFY(!QFileInfo::exists(dataFolder()));
  QCOMPARE(program_folder::remembered(), QString());
  QVERIFY(boxes.shown.isEmpty());
}

void TestProgramFolder::laterStartsUseTheRememberedFolder() {
  fixture::Boxes boxes;
  bool answered = false;
  QObject scope;
  answerDialog(scope, answered, [](QDialog* dialog) {
    QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
  });
  QCOMPARE(program_folder::chooseForUser(), dataFolder());
  QVERIFY(answered);
  boxes.shown.clear();
  // The next start: a dialog, if one came, would be declined.
  answerDialog(scope, answered, [](QDialog* dialog) { dialog->reject(); });
  QCOMPARE(program_folder::chooseForUser(), dataFolder());
  QVERIFY(!answered);
  QVERIFY(boxes.shown.isEmpty());
}

// A remembered folder that was removed is offered again, and made anew.
void TestProgramFolder::aRememberedFolderThatWentIsOfferedAgain() {
  fixture::Boxes boxes;
  const QString gone = fromStd(user_->path()) + "gone";
  QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Voltaryn"),
            QStringLiteral("Voltaryn"))
      .setValue(QStringLiteral("ProgramFolder"), gone);
  QString offered;
  bool answered = false;
  QObject scope;
  answerDialog(scope, answered, [&](QDialog* dialog) {
    offered = dialog->findChild<QLineEdit*>(QStringLiteral("edProgramFolder"))->text();
    QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
  });
  QCOMPARE(program_folder::chooseForUser(), gone);
  QCOMPARE(QDir::fromNativeSeparators(offered), gone);
  QVERIFY(QFileInfo::exists(gone + "/Index_ID_Num_ANSI.txt"));
}

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Voltaryn"));
  TestProgramFolder test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_program_folder.moc"
