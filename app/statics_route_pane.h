#ifndef VOLTARYN_APP_STATICS_ROUTE_PANE_H_
#define VOLTARYN_APP_STATICS_ROUTE_PANE_H_

#include <QUrl>
#include <QWidget>
#include <cstddef>
#include <string>

QT_BEGIN_NAMESPACE
class QLabel;
class QWebEngineLoadingInfo;
class QWebEngineView;
QT_END_NAMESPACE

namespace core {
class DayQuery;
}  // namespace core

// The route pane pnlMap of the statistics view: a caption naming the day
// (car · date · km · driving h · charging h) above the browser WebBrowser1,
// which shows the day's map page from the map server at `serverUrl`
// (MapServerUrl). Every page that fails to load, whether the server answers
// with an error status or does not answer at all, is replaced by the pane's
// own page: which page is missing for which car and day, what makes it and
// the configured server address.
class StaticsRoutePane : public QWidget {
  Q_OBJECT

 public:
  StaticsRoutePane(std::string serverUrl, QWidget* parent);

  // Shows the map page of row `row` of `query` and names the day in the
  // caption. Throws core::Error when the page's address cannot be made.
  void showDay(const core::DayQuery& query, std::size_t row);
  // Shows a page of our own (a drive's or a session's route over the offline
  // map) with `caption` above it.
  void showPage(const QString& caption, const QString& html);
  // Shows `caption` above a note of the pane's own in place of a route:
  // `heading` above `paragraphs`, both plain text.
  void showMessage(const QString& caption, const QString& heading, const QStringList& paragraphs);
  // Shows no route, and `reason` in its place.
  void clearRoute(const QString& reason);
  // The map page the pane was last sent to; empty after showPage,
  // showMessage and clearRoute.
  const QUrl& mapAddress() const { return mapTried_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void loadingChanged(const QWebEngineLoadingInfo& info);
  void showMapFailure(const QWebEngineLoadingInfo& info);
  // The pane's own page: `heading` above `paragraphs`, both plain text.
  void showNote(const QString& heading, const QStringList& paragraphs);

  QLabel* lblMapCaption;
  QWebEngineView* WebBrowser1;
  std::string serverUrl_;
  QUrl mapTried_;
  QString carNo_;  // the day of mapTried_
  QString dates_;
};

#endif  // VOLTARYN_APP_STATICS_ROUTE_PANE_H_
