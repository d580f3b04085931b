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

// What a reader sees of the canvases under `selector`, as "drawn/all": a
// canvas counts as drawn when a live chart is on it and it holds drawn
// pixels (Chart.js leaves its background transparent). A chart destroyed
// later leaves a blank canvas behind, which this does not count.
inline QString drawnCanvases(const char* selector) {
  return QStringLiteral(
             "(function () { var all = Array.from(document.querySelectorAll('%1 canvas'));"
             " var drawn = all.filter(function (c) {"
             "  if (c.width === 0 || c.height === 0) return false;"
             "  if (c.closest('.chart') && !Chart.getChart(c)) return false;"
             "  var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
             "  var n = 0; for (var i = 3; i < d.length; i += 4) if (d[i] !== 0) ++n;"
             "  return n > 500; });"
             " return drawn.length + '/' + all.length; })()")
      .arg(QLatin1String(selector));
}

}  // namespace page_script

#endif  // VOLTARYN_TESTS_APP_PAGE_SCRIPT_H_
