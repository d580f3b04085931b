// The program entry: the command line, the application, its language, the
// main window, the data module, then the event loop.
#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/browser_sandbox.h"
#include "app/command_line.h"
#include "app/language.h"
#include "app/main_frame.h"
#include "app/program_folder.h"
#include "app/run_command.h"
#include "core/collection/program_state.h"
#include "core/maps/map_settings.h"
#include "core/text/paths.h"

namespace {

// Adds kAppOptions, --help and --version to `parser`; returns the options of
// kAppOptions in their order.
std::vector<QCommandLineOption> addOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(QString::fromUtf8(kAppDescription));
  parser.addHelpOption();
  parser.addVersionOption();
  std::vector<QCommandLineOption> options;
  for (const AppOption& option : kAppOptions) {
    options.emplace_back(QString::fromUtf8(option.name), QString::fromUtf8(option.help),
                         QString::fromUtf8(option.value));
    parser.addOption(options.back());
  }
  return options;
}

// True when an argument asks for the help or the version, which are answered
// before the window system is reached, so that they work without a display.
bool asksForHelpOrVersion(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") return false;
    if (arg == "-h" || arg == "-?" || arg == "--help" || arg == "--help-all" || arg == "-v" ||
        arg == "--version") {
      return true;
    }
  }
  return false;
}

// The installed program started as the menu starts it (no --home, no
// VOLTARYN_HOME, an executable's folder it may not write): the folder the
// user chose at the first such start, or one offered now, in the language
// of --lang or the system. False when the user declined or --lang names no
// language.
bool chooseUserProgramFolder(const QString& langOption) {
  Language language = Language::Korean;
  if (!runCommand(nullptr,
                  [&] { language = chooseLanguage(langOption, QString(), QLocale::system()); })) {
    return false;
  }
  installLanguage(language);
  const QString folder = program_folder::chooseForUser();
  if (folder.isEmpty()) return false;
  core::setProgramFolder(folder.toStdString());
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication::setApplicationName(QStringLiteral("Voltaryn"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VOLTARYN_VERSION));
  if (asksForHelpOrVersion(argc, argv)) {
    const QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    addOptions(parser);
    parser.process(app);  // prints the help or the version and exits
  }

  // Before the application exists: the browser reads the environment once.
  if (turnOffBrowserSandboxForRoot(geteuid() == 0)) {
    std::fprintf(stderr, "%s\n", kBrowserSandboxNotice);
  }
  QApplication app(argc, argv);

  QCommandLineParser parser;
  const std::vector<QCommandLineOption> options = addOptions(parser);
  const QCommandLineOption& home = options[0];
  const QCommandLineOption& lang = options[1];
  parser.process(app);
  core::initProgramFolder(parser.value(home).toStdString());
  if (!core::programFolderAdvice().empty() && !chooseUserProgramFolder(parser.value(lang))) {
    return 2;
  }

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
