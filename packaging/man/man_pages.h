#ifndef VOLTARYN_PACKAGING_MAN_MAN_PAGES_H_
#define VOLTARYN_PACKAGING_MAN_MAN_PAGES_H_

#include <string>
#include <string_view>

namespace man {

// `text` for a troff line: backslashes and minus signs escaped, and a
// leading '.' or '\'' kept from being read as a request.
std::string escape(std::string_view text);

// The man page voltaryn-cli(1) in troff: the commands and options of the
// command table (cli/command_table.h) and the notes of --help.
std::string cliPage(std::string_view version);

// The man page voltaryn(1): the desktop program's options (app/command_line.h).
std::string appPage(std::string_view version);

}  // namespace man

#endif  // VOLTARYN_PACKAGING_MAN_MAN_PAGES_H_
