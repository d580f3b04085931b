/*
 * Shows a day's map page from the map server in an embedded browser under a caption naming the
 * day, or puts the pane's own HTML in the browser instead. showDay records the car, the date and
 * the address asked for in mapTried_. loadingChanged compares each finished load with mapTried_;
 * on a failed load or an HTTP error status it replaces the page with a note built by
 * showMapFailure through showNote. showPage, showMessage and clearRoute empty mapTried_ first, so
 * loads of the pane's own pages are never judged as map failures.
 */
#include "app/statics_route_pane.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cstdint>
#include <utility>
#include <variant>

#include "app/map_viewer.h"
#include "core/store/big_data_store.h"
#include "core/store/day_query.h"
#include "core/values/format.h"

StaticsRoutePane::StaticsRoutePane(std::string serverUrl, QWidget* parent)
    : QWidget(parent), serverUrl_(std::move(serverUrl)) {
  setObjectName(QStringLiteral("pnlMap"));
  lblMapCaption = new QLabel(this);
  lblMapCaption->setObjectName(QStringLiteral("lblMapCaption"));
  // A long caption must not widen the pane; it is cut at the right instead.
  lblMapCaption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lblMapCaption->setToolTip(tr("차량 · 날짜 · km · 주행 h · 충전 h"));
  WebBrowser1 = new QWebEngineView(this);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  WebBrowser1->setMinimumWidth(200);
  // With the engine's own error page off, a failed load leaves the browser free for the note
  // showMapFailure writes.
  WebBrowser1->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  connect(WebBrowser1->page(), &QWebEnginePage::loadingChanged, this,
          &StaticsRoutePane::loadingChanged);
  auto* pane = new QVBoxLayout(this);
  pane->setContentsMargins(0, 0, 0, 0);
  pane->setSpacing(2);
  pane->addWidget(lblMapCaption);
  pane->addWidget(WebBrowser1, 1);
}

void StaticsRoutePane::showDay(const core::DayQuery& query, std::size_t row) {
  const auto field = [&](const char* name) {
    return query.text(row, core::TableQuery::fieldIndex(name));
  };
  const std::string carNo = field("CarNO");
  const std::string dates = field("Dates");
  const QLocale locale;
  // Run and charge times are stored as fractions of a day, so they are multiplied by 24; a value
  // that is not a real counts as 0. For example 0.25 shows as 6.0 h.
  const auto hours = [&](const char* name) {
    const core::Value& v = query.value(row, core::TableQuery::fieldIndex(name));
    const double days = std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0;
    return locale.toString(core::roundDecimal(days * 24.0, 1), 'f', 1);
  };
  // DistGPS holds whole metres; 12345 becomes 12.345 and shows as 12.3 km, and a value that is not
  // an integer shows as 0.0 km.
  const core::Value& metres = query.value(row, core::TableQuery::fieldIndex("DistGPS"));
  const double km =
      std::holds_alternative<std::int64_t>(metres) ? std::get<std::int64_t>(metres) / 1000.0 : 0.0;
  carNo_ = QString::fromStdString(carNo);
  dates_ = QString::fromStdString(dates);
  lblMapCaption->setText(tr("%1 · %2 · %3 km · 주행 %4 h · 충전 %5 h")
                             .arg(carNo_, dates_,
                                  locale.toString(core::roundDecimal(km, 1), 'f', 1),
                                  hours("fRuntime"), hours("fChrTime")));
  // mapTried_ is set before the load starts, so loadingChanged can match this load's signals
  // against it.
  mapTried_ = mapPageUrl(serverUrl_, carNo, dates);
  WebBrowser1->setUrl(mapTried_);
}

void StaticsRoutePane::showPage(const QString& caption, const QString& html) {
  lblMapCaption->setText(caption);
  // Emptying mapTried_ makes loadingChanged ignore this HTML load, and also a late failure of the
  // map page shown before.
  mapTried_ = QUrl();
  WebBrowser1->setHtml(html);
}

void StaticsRoutePane::showMessage(const QString& caption, const QString& heading,
                                   const QStringList& paragraphs) {
  lblMapCaption->setText(caption);
  mapTried_ = QUrl();
  showNote(heading, paragraphs);
}

void StaticsRoutePane::clearRoute(const QString& reason) {
  lblMapCaption->clear();
  mapTried_ = QUrl();
  showNote(tr("표시할 경로가 없습니다"), {reason});
}

// A page of the map server counts as loaded only when the server sent it
// with a success status: a missing page (404) and a server that does not
// answer get the same page of ours. Loads of our own pages, and of a page
// asked for before the current one, are not looked at.
void StaticsRoutePane::loadingChanged(const QWebEngineLoadingInfo& info) {
  if (mapTried_.isEmpty() || info.url() != mapTried_) return;
  // An HTTP error reaches the page as a load that succeeded, carrying the status in the HTTP
  // domain; any status of 400 or more counts as a failure.
  const bool httpError =
      info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() >= 400;
  if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus ||
      (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && httpError)) {
    showMapFailure(info);
  }
}

void StaticsRoutePane::showMapFailure(const QWebEngineLoadingInfo& info) {
  const QString server = QString::fromStdString(serverUrl_);
  QStringList lines;
  // 404 and 410 mean the page does not exist; other HTTP statuses are quoted by number; errors
  // outside the HTTP domain give the engine's own error text.
  if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
    const int status = info.errorCode();
    lines << (status == 404 || status == 410
                  ? tr("지도 서버에 %1 차량의 %2 지도 페이지가 없습니다.").arg(carNo_, dates_)
                  : tr("지도 서버가 %1 차량의 %2 지도 페이지 대신 HTTP %3 오류로 답했습니다.")
                        .arg(carNo_, dates_, QString::number(status)));
  } else {
    lines << tr("지도 서버가 응답하지 않아 %1 차량의 %2 지도 페이지를 불러오지 못했습니다 (%3).")
                 .arg(carNo_, dates_, info.errorString());
  }
  lines << mapTried_.toString()
        << tr("지도 페이지는 데이터 수집 화면의 \"Map file\" 단계가 만들고, "
              "voltaryn-cli publish-maps 가 지도 서버의 폴더로 복사합니다.")
        << tr("설정된 지도 서버 주소 (Voltaryn.ini 의 [Map] ServerUrl): %1").arg(server);
  // mapTried_ stays set here, so mapAddress still names the page that failed; the note's own load
  // has a different URL, which loadingChanged skips.
  showNote(tr("지도 페이지를 불러오지 못했습니다"), lines);
}

void StaticsRoutePane::showNote(const QString& heading, const QStringList& paragraphs) {
  QString body;
  for (const QString& paragraph : paragraphs) {
    // The heading and every paragraph are HTML-escaped, so addresses and error texts containing <
    // or & show as written.
    body += QStringLiteral("<p>") + paragraph.toHtmlEscaped() + QStringLiteral("</p>");
  }
  WebBrowser1->setHtml(QStringLiteral("<html><head><meta charset=\"utf-8\"></head>"
                                      "<body style=\"font:13px sans-serif;margin:10px;"
                                      "overflow-wrap:anywhere\"><h3 style=\"font-size:15px\">"
                                      "%1</h3>%2</body></html>")
                           .arg(heading.toHtmlEscaped(), body));
}

void StaticsRoutePane::changeEvent(QEvent* event) {
  // Only the tooltip follows the language; the caption holds data and keeps its text until the
  // next page is shown.
  if (event->type() == QEvent::LanguageChange)
    lblMapCaption->setToolTip(tr("차량 · 날짜 · km · 주행 h · 충전 h"));
  QWidget::changeEvent(event);
}
