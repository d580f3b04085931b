// The program entry: the application, its language, the main window, the
// data module, then the event loop.
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>

#include "app/browser_sandbox.h"
#include "app/language.h"
#include "app/main_frame.h"
#include "app/run_command.h"
#include "core/collection/program_state.h"
#include "core/maps/map_settings.h"
#include "core/text/paths.h"

int main(int argc, char* argv[]) {
  // Before the application exists: the browser reads the environment once.
  if (turnOffBrowserSandboxForRoot(geteuid() == 0)) {
    std::fprintf(stderr, "%s\n", kBrowserSandboxNotice);
  }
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
  const QCommandLineOption lang(
      QStringLiteral("lang"),
      QStringLiteral("Language of the windows: ko or en; else Language in section [UI] of "
                     "Voltaryn.ini, else the system's language."),
      QStringLiteral("ko|en"));
  parser.addOption(home);
  parser.addOption(lang);
  parser.process(app);
  core::initProgramFolder(parser.value(home).toStdString());

  const QString folder = QString::fromStdString(core::programFolder());
  Language language = Language::Korean;
  if (!runCommand(nullptr, [&] {
        language = chooseLanguage(parser.value(lang), languageSetting(folder), QLocale::system());
      })) {
    return 2;
  }
  installLanguage(language);

  core::ProgramState shared;
  runCommand(nullptr, [&] { shared.map = core::loadMapSettings(core::programFolder()); });

  Program program;
  startProgram(program, shared);
  return QApplication::exec();
}
