#ifndef VOLTARYN_APP_COMMAND_LINE_H_
#define VOLTARYN_APP_COMMAND_LINE_H_

// The desktop program's command line, without Qt, so that the man page
// generator (packaging/man) lists the options --help shows. Besides these,
// the parser adds --help and --version.

// What --help says the program is.
inline constexpr const char kAppDescription[] = "Fleet study of electric vehicles";

// One option: its long name without the dashes, the value's name and the text
// --help shows.
struct AppOption {
  const char* name;
  const char* value;
  const char* help;
};

inline constexpr AppOption kAppOptions[] = {
    {"home", "DIR",
     "Program folder (index file, BigData.db, Voltaryn.ini); else VOLTARYN_HOME, else the "
     "executable's folder where it is writable, else the folder chosen at the first start."},
    {"lang", "ko|en",
     "Language of the windows: ko or en; else Language in section [UI] of Voltaryn.ini, else "
     "the system's language."},
};

#endif  // VOLTARYN_APP_COMMAND_LINE_H_
