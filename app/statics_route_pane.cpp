#include "app/statics_route_pane.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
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
  WebBrowser1->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  connect(WebBrowser1, &QWebEngineView::loadFinished, this, [this](bool ok) {
    if (!ok && !showingMapFailure_ && !mapTried_.isEmpty()) showMapFailure(mapTried_);
  });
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
  const auto hours = [&](const char* name) {
    const core::Value& v = query.value(row, core::TableQuery::fieldIndex(name));
    const double days = std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0;
    return locale.toString(core::roundDecimal(days * 24.0, 1), 'f', 1);
  };
  const core::Value& metres = query.value(row, core::TableQuery::fieldIndex("DistGPS"));
  const double km =
      std::holds_alternative<std::int64_t>(metres) ? std::get<std::int64_t>(metres) / 1000.0 : 0.0;
  lblMapCaption->setText(tr("%1 · %2 · %3 km · 주행 %4 h · 충전 %5 h")
                             .arg(QString::fromStdString(carNo), QString::fromStdString(dates),
                                  locale.toString(core::roundDecimal(km, 1), 'f', 1),
                                  hours("fRuntime"), hours("fChrTime")));
  mapTried_ = mapPageUrl(serverUrl_, carNo, dates);
  showingMapFailure_ = false;
  WebBrowser1->setUrl(mapTried_);
}

void StaticsRoutePane::showPage(const QString& caption, const QString& html) {
  lblMapCaption->setText(caption);
  mapTried_ = QUrl();
  showingMapFailure_ = false;
  WebBrowser1->setHtml(html);
}

// The browser's own error page tells nothing about this program: say which
// address failed and how the map server is started.
void StaticsRoutePane::showMapFailure(const QUrl& tried) {
  showingMapFailure_ = true;
  const QString address = tried.toString().toHtmlEscaped();
  const QString html =
      QStringLiteral(
          "<html><head><meta charset=\"utf-8\"></head>"
          "<body style=\"font-family:sans-serif;margin:16px\"><h3>%1</h3>"
          "<p><code>%2</code></p><p>%3</p></body></html>")
          .arg(tr("지도 페이지를 불러오지 못했습니다"), address,
               tr("지도 서버가 실행 중인지 확인하세요. scripts/run 이 http://127.0.0.1:8000/ 에 "
                  "지도 서버를 시작합니다. 서버 주소는 Voltaryn.ini 의 MapServerUrl 입니다."));
  WebBrowser1->setHtml(html);
}

void StaticsRoutePane::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange)
    lblMapCaption->setToolTip(tr("차량 · 날짜 · km · 주행 h · 충전 h"));
  QWidget::changeEvent(event);
}
