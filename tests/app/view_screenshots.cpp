// Usage: view_screenshots OUT_DIR [ko|en]
// Starts the program on a tiny fleet, shows each view in the main window at
// 1024x700 and at 2560x1440 and saves what the screen shows as
// OUT_DIR/<view>_<width>x<height>_<language>.png. Run it on a real display
// server, e.g. under xvfb-run (scripts/screenshots does).
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <cstdio>

#include "app/collection_view.h"
#include "app/language.h"
#include "app/main_frame.h"
#include "core/collection/program_state.h"
#include "tests/app/fleet_fixture.h"

namespace {

// A few day records so that the grids and boxes show something.
void addDayRecords(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  const char* const rows[] = {
      "(1, 1, '157.0018', '2021-03-01', 1200, 1150, 800, '00:40:00', '08:00:00', '00:00:00',"
      " '00:00:00', 0.0277, 0, 90, 70, 'Car18', 1, 30, 35.16, 126.85, '광주', '택시')",
      "(2, 2, '257.0019', '2021-03-02', 5400, 5300, 2100, '01:35:00', '07:10:00', '01:10:00',"
      " '18:20:00', 0.066, 0.0486, 80, 95, 'Car19', 1, 60, 37.56, 126.97, '서울', '자가용')",
      "(3, 3, '357.0020', '2021-04-05', 800, 790, 400, '00:20:00', '09:00:00', '00:00:00',"
      " '00:00:00', 0.0138, 0, 70, 64, 'Car20', 1, 20, 33.49, 126.53, '제주', '업무용')",
  };
  for (const char* row : rows)
    sqlite3_exec(db, (std::string("INSERT INTO BigData VALUES ") + row).c_str(), nullptr, nullptr,
                 nullptr);
  sqlite3_close(db);
}

bool shoot(TfrmMain& frm, QToolButton* button, const QSize& size, const QString& file) {
  button->click();
  frm.setWindowState(Qt::WindowNoState);
  frm.setGeometry(QRect(QPoint(0, 0), size));
  QTest::qWait(1500);  // let the window manager-less server map and paint it
  const QPixmap shot = frm.screen()->grabWindow(frm.winId());
  return !shot.isNull() && shot.save(file);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Voltaryn"));
  if (argc < 2) {
    std::fprintf(stderr, "Usage: view_screenshots OUT_DIR [ko|en]\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString code = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("ko");
  QDir().mkpath(out);
  installLanguage(parseLanguage(code).value_or(Language::Korean));

  fixture::Fleet fleet;
  fleet.writeDatabase();
  addDayRecords(fleet.file("BigData.db"));
  core::ProgramState shared;
  Program program;
  startProgram(program, shared);
  TfrmMain& frm = *program.frmMain;
  frm.btnCollection->click();
  frm.frmCollection->cbGPSfile->setChecked(true);
  const auto ended = [&] {
    return QTest::qWaitFor([&] { return !frm.frmCollection->running(); }, 60000);
  };
  frm.frmCollection->openPath(fleet.path("2021-03/Idata_1_List.csv"));
  ended();
  frm.frmCollection->btnAutoClick();
  ended();

  bool ok = true;
  for (const QSize size : {QSize(1024, 700), QSize(2560, 1440)}) {
    const QString suffix =
        QStringLiteral("_%1x%2_%3.png").arg(size.width()).arg(size.height()).arg(code);
    ok = shoot(frm, frm.btnCollection, size, out + "/collection" + suffix) && ok;
    ok = shoot(frm, frm.btnStatics, size, out + "/statistics" + suffix) && ok;
  }
  // The statistics view on a common full-HD screen as well.
  ok = shoot(frm, frm.btnStatics, QSize(1920, 1080),
             out + QStringLiteral("/statistics_1920x1080_%1.png").arg(code)) &&
       ok;
  return ok ? 0 : 1;
}
