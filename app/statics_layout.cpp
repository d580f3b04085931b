// The statistics view's parts and their placement: the filter bar above
// the table grid and its export bar; the SQL bar; the result grid and the
// charts as tabs beside the route pane. Also its remembered settings and
// captions.
#include <QEvent>
#include <QHideEvent>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/big_data.h"
#include "app/charts_panel.h"
#include "app/dialogs.h"
#include "app/events_tab.h"
#include "app/settings.h"
#include "app/statics.h"
#include "app/statics_export_bar.h"
#include "app/statics_filter_bar.h"
#include "app/statics_grids.h"
#include "app/statics_route_pane.h"
#include "app/statics_sql_pane.h"
#include "core/charts/chart_day.h"
#include "core/charts/event_charts.h"
#include "core/store/big_data_store.h"

namespace {

constexpr int kUpperHeight = 300;
constexpr int kBrowserWidth = 500;
// The least that still shows a pane's content however the splitters were
// left: a few rows of the table grid, a chart, the route.
constexpr int kLeastGridHeight = 100;
constexpr QSize kLeastLowerSize(360, 200);
constexpr int kLeastRouteWidth = 240;

// A pane of the view that stacks `parts` top to bottom without margins; a
// stretch of 1 goes to `stretched`.
QWidget* makeColumn(QWidget* parent, const char* name, const QList<QWidget*>& parts,
                    QWidget* stretched) {
  auto* pane = new QWidget(parent);
  pane->setObjectName(QLatin1String(name));
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (QWidget* part : parts) column->addWidget(part, part == stretched ? 1 : 0);
  return pane;
}

}  // namespace

TfrmStatics::TfrmStatics(TdmBigData* dm, const core::MapSettings& map, QWidget* owner)
    : QWidget(owner), dm_(dm) {
  setObjectName(QStringLiteral("frmStatics"));
  resize(1111, 730);
  auto* pnlMain = new QWidget(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(pnlMain);

  mapTimer_ = new QTimer(this);
  mapTimer_->setSingleShot(true);
  mapTimer_->setInterval(300);
  escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr,
                          Qt::WidgetWithChildrenShortcut);
  escape_->setEnabled(false);

  filterBar_ = new StaticsFilterBar(this);
  exportBar_ = new StaticsExportBar(this);
  routePane_ = new StaticsRoutePane(map.serverUrl, this);
  createParts();
  connectParts();
  placeParts(pnlMain);

  retranslateUi();
  FormCreate();
  restoreSettings();
}

TfrmStatics::~TfrmStatics() { saveSettings(); }

// The grids, the charts tab and the SQL bar (the bars and the route pane
// come first, in the order the focus moves through them).
void TfrmStatics::createParts() {
  dbgBigDataSource = new DayGrid(dm_->qryFD(), this);
  DBGrid1 = new ResultGrid(dm_->qryFDSQL(), this);
  // The result grid and the charts share the lower left pane as tabs.
  chartsPanel_ = new ChartsPanel(this);
  chartsPanel_->setObjectName(QStringLiteral("pnlCharts"));
  chartsPanel_->setDaysSource([this] {
    if (!dm_->conFD().connected()) return std::vector<core::ChartDay>();
    const core::SqlWhere where = core::dayWhere(filter_);
    return core::readChartDays(dm_->conFD(), where.sql, where.parameters);
  });
  // With the drives and charging sessions loaded, their charts follow; the
  // charging choice does not apply to them.
  chartsPanel_->setMoreChartsSource([this] {
    if (!dm_->conFD().connected()) return std::vector<core::Chart>();
    const std::vector<core::ChartSession> sessions = core::readChartSessions(dm_->conFD(), filter_);
    const std::vector<core::ChartDrive> drives = core::readChartDrives(dm_->conFD(), filter_);
    if (sessions.empty() && drives.empty()) return std::vector<core::Chart>();
    return core::eventCharts(sessions, drives, chartLanguage());
  });
  tabLower = new QTabWidget(this);
  tabLower->setObjectName(QStringLiteral("tabLower"));
  tabLower->addTab(DBGrid1, QString());
  tabLower->addTab(chartsPanel_, QString());
  eventsTab_ = new EventsTab(dm_->conFD(), this);
  tabLower->addTab(eventsTab_, QString());
  sqlPane_ = new StaticsSqlPane(dm_, this);
}

void TfrmStatics::connectParts() {
  connect(mapTimer_, &QTimer::timeout, this, &TfrmStatics::btnMapClick);
  connect(filterBar_, &StaticsFilterBar::groupChanged, this, &TfrmStatics::cbGroupChange);
  connect(filterBar_, &StaticsFilterBar::monthChanged, this, &TfrmStatics::cbMonthChange);
  connect(filterBar_, &StaticsFilterBar::regionChanged, this, &TfrmStatics::cbRegionChange);
  connect(filterBar_, &StaticsFilterBar::chargingChanged, this, &TfrmStatics::cbChargingChange);
  connect(filterBar_, &StaticsFilterBar::carNoKeyReleased, this, &TfrmStatics::edCarNoKeyUp);
  connect(filterBar_, &StaticsFilterBar::mapClicked, this, &TfrmStatics::btnMapClick);
  connect(filterBar_, &StaticsFilterBar::searchClicked, this, &TfrmStatics::btnSearchClick);
  connect(filterBar_, &StaticsFilterBar::connectClicked, this, &TfrmStatics::cbDBconClick);
  connect(exportBar_, &StaticsExportBar::tableExportChosen, this, &TfrmStatics::exportTable);
  connect(exportBar_, &StaticsExportBar::resultExportChosen, this, &TfrmStatics::exportResult);
  connect(exportBar_, &StaticsExportBar::routeExportRequested, this,
          &TfrmStatics::chooseRouteExport);
  connect(exportBar_, &StaticsExportBar::reportChosen, this, &TfrmStatics::saveReport);
  connect(exportBar_, &StaticsExportBar::gisExportChosen, this, &TfrmStatics::exportGis);
  connect(dbgBigDataSource, &DayGrid::sortRequested, this, [this](const core::DaySort& sort) {
    sort_ = sort;
    FilterSearch();
  });
  connect(dbgBigDataSource, &DayGrid::fetchFailed, this,
          [this](const QString& message) { dialogs::showError(this, message); });
  // Moving through the rows with the keys shows only the row that stays.
  connect(dbgBigDataSource->selectionModel(), &QItemSelectionModel::currentRowChanged, mapTimer_,
          qOverload<>(&QTimer::start));
  connect(dbgBigDataSource, &QTableView::doubleClicked, this,
          &TfrmStatics::dbgBigDataSourceDblClick);
  for (RecordGrid* grid :
       {static_cast<RecordGrid*>(dbgBigDataSource), static_cast<RecordGrid*>(DBGrid1)}) {
    connect(grid, &RecordGrid::deleteRequested, this, [this, grid] { deleteCurrentRecord(grid); });
  }
  connect(tabLower, &QTabWidget::currentChanged, chartsPanel_, &ChartsPanel::refresh);
  connect(eventsTab_, &EventsTab::routeRequested, this,
          [this](const QString& caption, const QString& gpsFile, qint64 first, qint64 last,
                 const QString& startDate) {
            showEventRoute(caption, gpsFile, first, last, startDate, false);
          });
  connect(eventsTab_, &EventsTab::placeRequested, this,
          [this](const QString& caption, const QString& gpsFile, qint64 first, qint64 last,
                 const QString& startDate) {
            showEventRoute(caption, gpsFile, first, last, startDate, true);
          });
  connect(eventsTab_, &EventsTab::readFailed, this,
          [this](const QString& message) { dialogs::showError(this, message); });
  connect(sqlPane_, &StaticsSqlPane::runClicked, this, &TfrmStatics::Button1Click);
  connect(sqlPane_, &StaticsSqlPane::runStarted, this, &TfrmStatics::sqlStarted);
  connect(sqlPane_, &StaticsSqlPane::resultReplaced, this,
          [this] { DBGrid1->setQuery(dm_->qryFDSQL()); });
  connect(sqlPane_, &StaticsSqlPane::runEnded, this, &TfrmStatics::sqlEnded);
  connect(escape_, &QShortcut::activated, sqlPane_, &StaticsSqlPane::cancel);
  // While a collection run also takes Escape, the key is shared.
  connect(escape_, &QShortcut::activatedAmbiguously, sqlPane_, &StaticsSqlPane::cancel);
}

// Grid, SQL bar and result pane, each border movable. The table grid
// starts 300 pixels high; the result pane takes what the view gains. The
// browser keeps its width when the view widens.
void TfrmStatics::placeParts(QWidget* pnlMain) {
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(5);
  Splitter1->setChildrenCollapsible(false);
  tabLower->setMinimumSize(kLeastLowerSize);
  routePane_->setMinimumWidth(kLeastRouteWidth);
  dbgBigDataSource->setMinimumHeight(kLeastGridHeight);
  Splitter1->addWidget(tabLower);
  Splitter1->addWidget(routePane_);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  Splitter1->setSizes({width() - kBrowserWidth - Splitter1->handleWidth(), kBrowserWidth});

  QWidget* pnlUpper =
      makeColumn(pnlMain, "pnlUpper", {filterBar_, dbgBigDataSource, exportBar_}, dbgBigDataSource);
  QWidget* pnlBottom = makeColumn(pnlMain, "pnlBottom", {Splitter1}, Splitter1);
  upperSplitter_ = new QSplitter(Qt::Vertical, pnlMain);
  upperSplitter_->setObjectName(QStringLiteral("splUpper"));
  upperSplitter_->setChildrenCollapsible(false);
  upperSplitter_->setHandleWidth(5);
  upperSplitter_->addWidget(pnlUpper);
  upperSplitter_->addWidget(sqlPane_);
  upperSplitter_->addWidget(pnlBottom);
  upperSplitter_->setStretchFactor(0, 0);
  upperSplitter_->setStretchFactor(1, 0);
  upperSplitter_->setStretchFactor(2, 1);
  const int sqlHeight = sqlPane_->minimumSizeHint().height();
  upperSplitter_->setSizes(
      {kUpperHeight, sqlHeight,
       height() - kUpperHeight - sqlHeight - 2 * upperSplitter_->handleWidth()});
  auto* main = new QVBoxLayout(pnlMain);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addWidget(upperSplitter_);
}

void TfrmStatics::restoreSettings() {
  const QVariant sql = app_settings::value(QStringLiteral("Statics/SQL"));
  if (sql.isValid()) sqlPane_->setSql(sql.toString());
  restoreFilterAndSort();
  tabLower->setCurrentIndex(app_settings::value(QStringLiteral("Statics/Tab"), 0).toInt());
  app_settings::restoreSplitter(QStringLiteral("Statics/Splitter"), upperSplitter_);
  app_settings::restoreSplitter(QStringLiteral("Statics/MapSplitter"), Splitter1);
  app_settings::restoreWindowSize(QStringLiteral("Statics/Size"), this);
}

// The filter and order in force when the view closed come back, and apply
// at once; the table's own order without a filter stays the start state.
void TfrmStatics::restoreFilterAndSort() {
  using app_settings::value;
  core::DayFilter saved;
  saved.group = value(QStringLiteral("Statics/Group"), 0).toInt();
  saved.month = value(QStringLiteral("Statics/Month")).toString().toStdString();
  saved.region = value(QStringLiteral("Statics/Region")).toString().toStdString();
  saved.charging = value(QStringLiteral("Statics/Charging"), 0).toInt();
  saved.carNo = value(QStringLiteral("Statics/CarNo")).toString().toStdString();
  core::DaySort sort;
  const std::string column = value(QStringLiteral("Statics/SortColumn")).toString().toStdString();
  const auto& fields = core::columns::kBigData;
  for (int field = 0; field < static_cast<int>(fields.size()); ++field) {
    if (!column.empty() && column == fields[field].name) sort.field = field;
  }
  sort.descending = sort.field >= 0 && value(QStringLiteral("Statics/SortDescending")).toBool();
  filterBar_->setBoxes(saved);
  // A month the table no longer holds is not offered, and filters nothing.
  const core::DayFilter shown = filterBar_->filterFromBoxes();
  const bool narrows = shown.group >= 1 || !shown.month.empty() || !shown.region.empty() ||
                       shown.charging >= 1 || !shown.carNo.empty();
  if (!narrows && sort.field < 0) return;
  filter_ = shown;
  sort_ = sort;
  dbgBigDataSource->showSort(sort);
  FilterSearch();
}

void TfrmStatics::saveSettings() const {
  app_settings::setValue(QStringLiteral("Statics/SQL"), sqlPane_->sql());
  app_settings::setValue(QStringLiteral("Statics/Group"), filter_.group);
  app_settings::setValue(QStringLiteral("Statics/Month"), QString::fromStdString(filter_.month));
  app_settings::setValue(QStringLiteral("Statics/Region"), QString::fromStdString(filter_.region));
  app_settings::setValue(QStringLiteral("Statics/Charging"), filter_.charging);
  app_settings::setValue(QStringLiteral("Statics/CarNo"), QString::fromStdString(filter_.carNo));
  const std::string_view column =
      sort_.field >= 0 ? core::columns::kBigData[static_cast<std::size_t>(sort_.field)].name : "";
  app_settings::setValue(QStringLiteral("Statics/SortColumn"),
                         QString::fromUtf8(column.data(), static_cast<qsizetype>(column.size())));
  app_settings::setValue(QStringLiteral("Statics/SortDescending"), sort_.descending);
  app_settings::setValue(QStringLiteral("Statics/Tab"), tabLower->currentIndex());
  app_settings::saveSplitter(QStringLiteral("Statics/Splitter"), upperSplitter_);
  app_settings::saveSplitter(QStringLiteral("Statics/MapSplitter"), Splitter1);
  app_settings::saveWindowSize(QStringLiteral("Statics/Size"), this);
}

void TfrmStatics::hideEvent(QHideEvent* event) {
  saveSettings();
  QWidget::hideEvent(event);
}

// The parts set their own captions; the view's are its tabs and the texts
// that say what the grids show.
void TfrmStatics::retranslateUi() {
  showResultIsOld(resultOld_);
  tabLower->setTabText(1, tr("차트"));
  tabLower->setTabText(2, tr("주행 · 충전"));
  updateRowCount();
  updateEmptyNotes();
}

void TfrmStatics::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslateUi();
  QWidget::changeEvent(event);
}
