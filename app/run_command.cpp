/*
 * Turns any exception escaping `command` into an error box, using a translated generic message for
 * exceptions that are not std::exception.
 */
#include "app/run_command.h"

#include <QCoreApplication>
#include <QString>
#include <exception>

#include "app/dialogs.h"

bool runCommand(QWidget* parent, const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const std::exception& e) {
    dialogs::showError(parent, QString::fromUtf8(e.what()));
  } catch (...) {
    dialogs::showError(parent, QCoreApplication::translate("runCommand", "알 수 없는 오류"));
  }
  return false;
}
