#ifndef VOLTARYN_APP_DESKTOP_OPEN_H_
#define VOLTARYN_APP_DESKTOP_OPEN_H_

#include <QUrl>
#include <functional>

// Hands a file or folder to the desktop's own program for it
// (QDesktopServices::openUrl). Tests replace it by a hook that records the
// address, so that nothing is opened during a test.
namespace desktop_open {

// The hook gets the address and returns whether it was opened.
using Hook = std::function<bool(const QUrl& url)>;
void setHook(Hook hook);

// False when the desktop could not open it.
bool openUrl(const QUrl& url);

}  // namespace desktop_open

#endif  // VOLTARYN_APP_DESKTOP_OPEN_H_
