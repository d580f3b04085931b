#ifndef VOLTARYN_APP_RUN_COMMAND_H_
#define VOLTARYN_APP_RUN_COMMAND_H_

#include <functional>

class QWidget;

// Runs one user command. A core::Error (or any std::exception) ends the
// command and its message is shown in the standard error box; the window
// stays usable. No exception leaves this function. Returns false when the
// command failed.
bool runCommand(QWidget* parent, const std::function<void()>& command);

#endif  // VOLTARYN_APP_RUN_COMMAND_H_
