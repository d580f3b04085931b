#ifndef VOLTARYN_APP_BROWSER_SANDBOX_H_
#define VOLTARYN_APP_BROWSER_SANDBOX_H_

// The embedded browser (Chromium inside Qt WebEngine) will not start its
// sandbox for the root user: the first web view then ends the whole program
// with exit code 1 and no message. For root (`root` true: the effective
// user id is 0) this turns the sandbox off through the environment
// (QTWEBENGINE_DISABLE_SANDBOX=1), unless QTWEBENGINE_DISABLE_SANDBOX or
// --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS has already done so, and
// returns true: the caller says so once. Call before the QApplication
// exists; the browser reads the environment when it starts.
bool turnOffBrowserSandboxForRoot(bool root);

// The line the program prints on stderr when it has turned the sandbox off.
extern const char kBrowserSandboxNotice[];

#endif  // VOLTARYN_APP_BROWSER_SANDBOX_H_
