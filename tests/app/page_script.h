#ifndef VOLTARYN_TESTS_APP_PAGE_SCRIPT_H_
#define VOLTARYN_TESTS_APP_PAGE_SCRIPT_H_

// Running a script in a web page and waiting for its value, for the tests of
// the views that show pages.

#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <QtTest>
#include <memory>
#include <optional>

namespace page_script {

// The value of `script` in `page`, waited for up to 20 s; an invalid
// QVariant when the page did not answer in time (an answer that comes later
// goes nowhere).
inline QVariant evaluate(QWebEnginePage* page, const QString& script) {
  auto answer = std::make_shared<std::optional<QVariant>>();
  page->runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
  if (!QTest::qWaitFor([&] { return answer->has_value(); }, 20000)) return {};
  return **answer;
}

}  // namespace page_script

#endif  // VOLTARYN_TESTS_APP_PAGE_SCRIPT_H_
