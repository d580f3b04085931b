#include "app/charts_panel.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/language.h"
#include "app/run_command.h"
#include "core/charts/chart_json.h"
#include "core/charts/charts.h"

namespace {

// A page that hands its script console's warnings and errors to the panel.
class ChartsPage : public QWebEnginePage {
 public:
  ChartsPage(QStringList* messages, QObject* parent)
      : QWebEnginePage(parent), messages_(messages) {}

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override {
    if (level == InfoMessageLevel) return;
    messages_->append(QStringLiteral("%1:%2: %3").arg(source).arg(line).arg(message));
  }

 private:
  QStringList* messages_;
};

}  // namespace

core::ChartLanguage chartLanguage() {
  return currentLanguage() == Language::English ? core::ChartLanguage::English
                                                : core::ChartLanguage::Korean;
}

// Resources of a static library are registered by hand.
static void initChartsResources() { Q_INIT_RESOURCE(charts); }

ChartsPanel::ChartsPanel(QWidget* parent) : QWidget(parent), view_(new QWebEngineView(this)) {
  initChartsResources();
  setObjectName(QStringLiteral("ChartsPanel"));
  view_->setObjectName(QStringLiteral("wbCharts"));
  view_->setPage(new ChartsPage(&scriptMessages_, view_));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
    loaded_ = ok;
    if (!ok) return;
    if (pending_.empty()) {
      showPlaceholder();
    } else {
      draw();
    }
  });
  view_->setUrl(QUrl(QStringLiteral("qrc:/charts/chart_page.html")));
}

void ChartsPanel::showCharts(const std::string& json) {
  pending_ = json;
  if (loaded_) draw();
}

void ChartsPanel::showDays(std::span<const core::ChartDay> days) {
  showCharts(core::chartsJson(core::fleetCharts(days, chartLanguage())));
}

void ChartsPanel::showPlaceholder() {
  // The page is the same in every language: its one text comes from here.
  QString text = tr("필터의 날이 아직 없습니다.");
  text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
      .replace(QLatin1Char('\''), QLatin1String("\\'"));
  view_->page()->runJavaScript(
      QStringLiteral("(function () { var p = document.querySelector('#charts .empty');"
                     " if (p) p.textContent = '%1'; })()")
          .arg(text));
}

void ChartsPanel::draw() {
  // The JSON is a JavaScript expression as it stands (chart_json.h).
  const QString script = QStringLiteral(
                             "(function (doc) { var c = document.getElementById('charts');"
                             " VoltarynCharts.draw(c, doc); return Number(c.dataset.drawn); })(") +
                         QString::fromStdString(pending_) + QStringLiteral(")");
  pending_.clear();
  QPointer<ChartsPanel> panel(this);
  view_->page()->runJavaScript(script, [panel](const QVariant& drawn) {
    if (panel) emit panel->chartsDrawn(drawn.toInt());
  });
}

void ChartsPanel::setDaysSource(std::function<std::vector<core::ChartDay>()> source) {
  source_ = std::move(source);
}

void ChartsPanel::setMoreChartsSource(std::function<std::vector<core::Chart>()> source) {
  moreSource_ = std::move(source);
}

void ChartsPanel::daysChanged() {
  stale_ = true;
  refresh();
}

void ChartsPanel::refresh() {
  if (!stale_ || held_ || !source_ || !isVisible()) return;
  stale_ = false;
  runCommand(this, [this] {
    const std::vector<core::ChartDay> days = source_();
    std::vector<core::Chart> charts = core::fleetCharts(days, chartLanguage());
    if (moreSource_) {
      for (core::Chart& chart : moreSource_()) charts.push_back(std::move(chart));
    }
    showCharts(core::chartsJson(charts));
  });
}

void ChartsPanel::changeEvent(QEvent* event) {
  // The titles and axes are in the language: drawn anew in the new one.
  if (event->type() == QEvent::LanguageChange) daysChanged();
  QWidget::changeEvent(event);
}

void ChartsPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
}

void ChartsPanel::setHeld(bool held) {
  held_ = held;
  refresh();
}
