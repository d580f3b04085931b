// The program entry: the application, the main window, the data module, then
// the event loop.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <memory>

#include "app/big_data.h"
#include "app/escape_state.h"
#include "app/main_frame.h"
#include "app/run_command.h"
#include "core/maps/map_settings.h"
#include "core/shared_values.h"
#include "core/text/paths.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Voltaryn"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Fleet study of electric vehicles"));
  parser.addHelpOption();
  const QCommandLineOption home(
      QStringLiteral("home"),
      QStringLiteral("Program folder (index file, BigData.db, Voltaryn.ini); "
                     "else VOLTARYN_HOME, else the executable's folder."),
      QStringLiteral("DIR"));
  parser.addOption(home);
  parser.process(app);
  core::initProgramFolder(parser.value(home).toStdString());

  applyProgramFont();
  escape_state::install();

  core::SharedValues shared;
  runCommand(nullptr, [&] { shared.map = core::loadMapSettings(core::programFolder()); });

  // Declared first so that it goes last: the views of the window use it.
  std::unique_ptr<TdmBigData> dmBigData;
  TfrmMain frmMain(shared);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/voltaryn.svg")));
  dmBigData = std::make_unique<TdmBigData>();
  dmBigData->setObjectName(QStringLiteral("dmBigData"));
  // A database that cannot be opened is reported before the window appears;
  // the program goes on and the statistics view shows an empty table.
  runCommand(nullptr, [&] { dmBigData->DataModuleCreate(); });
  frmMain.setDataModule(dmBigData.get());

  frmMain.show();
  return QApplication::exec();
}
