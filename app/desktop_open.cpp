/*
 * Sends the address to the test hook when one is set, else to QDesktopServices::openUrl, and
 * returns its answer.
 */
#include "app/desktop_open.h"

#include <QDesktopServices>
#include <utility>

namespace desktop_open {
namespace {

Hook& hook() {
  static Hook h;
  return h;
}

}  // namespace

void setHook(Hook h) { hook() = std::move(h); }

bool openUrl(const QUrl& url) {
  if (hook()) return hook()(url);
  return QDesktopServices::openUrl(url);
}

}  // namespace desktop_open
