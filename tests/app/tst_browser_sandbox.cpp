// The embedded browser as root: the program turns its sandbox off before
// the application starts, so the statistics view opens its pages instead of
// ending the program. Runs without the sandbox settings the other desktop
// tests get (main clears them), so that the start-up decides as it does for
// a user.
#include <unistd.h>

#include <QSignalSpy>
#include <QToolButton>
#include <QWebEngineView>
#include <QtTest>
#include <memory>

#include "app/browser_sandbox.h"
#include "app/charts_panel.h"
#include "app/main_frame.h"
#include "app/statics.h"
#include "core/collection/program_state.h"
#include "tests/app/fleet_fixture.h"

namespace {

// Sets or clears an environment variable while it lives, then restores it.
class EnvironmentValue {
 public:
  EnvironmentValue(const char* name, const char* value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    if (value == nullptr) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }
  ~EnvironmentValue() {
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }
  EnvironmentValue(const EnvironmentValue&) = delete;
  EnvironmentValue& operator=(const EnvironmentValue&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

}  // namespace

class TestBrowserSandbox : public QObject {
  Q_OBJECT

 public:
  explicit TestBrowserSandbox(bool turnedOffAtStart) : turnedOffAtStart_(turnedOffAtStart) {}

 private slots:
  void decision_data();
  void decision();
  void statisticsViewOpensAsRoot();

 private:
  bool turnedOffAtStart_;
};

void TestBrowserSandbox::decision_data() {
  QTest::addColumn<bool>("root");
  QTest::addColumn<QByteArray>("disable");  // QTWEBENGINE_DISABLE_SANDBOX; "-": unset
  QTest::addColumn<QByteArray>("flags");    // QTWEBENGINE_CHROMIUM_FLAGS
  QTest::addColumn<bool>("turnsOff");
  QTest::newRow("root") << true << QByteArray("-") << QByteArray("--disable-gpu") << true;
  QTest::newRow("ordinary user") << false << QByteArray("-") << QByteArray() << false;
  QTest::newRow("root, already off") << true << QByteArray("1") << QByteArray() << false;
  QTest::newRow("root, --no-sandbox")
      << true << QByteArray("-") << QByteArray("--disable-gpu --no-sandbox") << false;
  QTest::newRow("root, another flag")
      << true << QByteArray("-") << QByteArray("--no-sandboxes") << true;
}

void TestBrowserSandbox::decision() {
  QFETCH(bool, root);
  QFETCH(QByteArray, disable);
  QFETCH(QByteArray, flags);
  QFETCH(bool, turnsOff);
  const EnvironmentValue disableValue("QTWEBENGINE_DISABLE_SANDBOX",
                                      disable == "-" ? nullptr : disable.constData());
  const EnvironmentValue flagsValue("QTWEBENGINE_CHROMIUM_FLAGS", flags.constData());
  QCOMPARE(turnOffBrowserSandboxForRoot(root), turnsOff);
  const bool offNow = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
  QCOMPARE(offNow, turnsOff || disable != "-");
  if (turnsOff) QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
}

// As root the view opens and its chart page loads: the program lives on.
void TestBrowserSandbox::statisticsViewOpensAsRoot() {
  if (geteuid() != 0) QSKIP("the browser refuses its sandbox only to root");
  QVERIFY(turnedOffAtStart_);
  fixture::Fleet fleet;
  fleet.writeDatabase();
  fixture::Boxes boxes;
  core::ProgramState shared;
  Program program;
  startProgram(program, shared);
  QTest::mouseClick(program.frmMain->btnStatics, Qt::LeftButton);
  TfrmStatics* statics = program.frmMain->frmStatics;
  QVERIFY(statics != nullptr);
  QSignalSpy loaded(statics->chartsPanel()->view(), &QWebEngineView::loadFinished);
  QVERIFY(loaded.wait(60000));
  QCOMPARE(loaded.first().at(0).toBool(), true);
  QVERIFY(statics->isVisible());
  QVERIFY(boxes.shown.isEmpty());
}

int main(int argc, char* argv[]) {
  // Start as a user does, whatever the environment of the tests says.
  qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  // Where the program's main decides it: before the application exists.
  const bool turnedOff = turnOffBrowserSandboxForRoot(geteuid() == 0);
  QApplication app(argc, argv);
  TestBrowserSandbox test(turnedOff);
  return QTest::qExec(&test, argc, argv);
}

#include "tst_browser_sandbox.moc"
