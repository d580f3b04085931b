#include "app/browser_sandbox.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

const char kBrowserSandboxNotice[] =
    "voltaryn: running as root: the embedded browser's sandbox is off"
    " (QTWEBENGINE_DISABLE_SANDBOX=1); run as an ordinary user to keep it";

namespace {

bool sandboxAlreadyOff() {
  if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return true;
  const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  for (const QByteArray& flag : flags.split(' ')) {
    if (flag == "--no-sandbox") return true;
  }
  return false;
}

}  // namespace

bool turnOffBrowserSandboxForRoot(bool root) {
  if (!root || sandboxAlreadyOff()) return false;
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  return true;
}
