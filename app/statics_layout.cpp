// The statistics view's controls and their placement: the filter bar, the
// table grid, the SQL bar with the result grid, and the browser.
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>

#include "app/big_data.h"
#include "app/charts_panel.h"
#include "app/dialogs.h"
#include "app/least_size.h"
#include "app/settings.h"
#include "app/signal_widgets.h"
#include "app/statics.h"
#include "app/table_model.h"
#include "core/store/big_data_store.h"

namespace {

constexpr int kUpperHeight = 300;
constexpr int kBrowserWidth = 500;
constexpr int kUsageColumnWidth = 64;

// A grid column as wide as `displayWidth` digits or its title, whichever is
// wider, like the data-bound grids the users know.
int columnWidth(const QTableView* grid, const QString& title, int displayWidth) {
  const int cells = displayWidth * grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const int header = grid->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 12;
  return std::max(cells, header) + 4;
}

// A note in the middle of an empty grid ("no rows match", "no database").
QLabel* makeEmptyNote(QTableView* grid, const char* name) {
  auto* note = new QLabel(grid->viewport());
  note->setObjectName(QLatin1String(name));
  note->setAlignment(Qt::AlignCenter);
  note->setWordWrap(true);
  note->setTextInteractionFlags(Qt::TextSelectableByMouse);
  note->setAttribute(Qt::WA_TransparentForMouseEvents);
  note->hide();
  // The note fills the viewport, whatever its size.
  auto* fill = new QVBoxLayout(grid->viewport());
  fill->addWidget(note);
  return note;
}

void setUpGrid(QTableView* grid) {
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Several rows can be chosen for copying; the current row is the record.
  grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setShowGrid(true);
  grid->setWordWrap(false);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid->horizontalHeader()->setHighlightSections(false);
  grid->verticalHeader()->setVisible(true);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
}

// A box at least `width` pixels wide (see applyLeastSizes) that grows with
// its longest item.
QComboBox* makeCombo(QWidget* parent, const char* name, int width, int items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  for (int i = 0; i < items; ++i) box->addItem(QString());
  box->setProperty("designWidth", width);
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  box->setMaxVisibleItems(20);
  return box;
}

QLabel* makeLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

}  // namespace

TfrmStatics::TfrmStatics(TdmBigData* dm, const core::MapSettings& map, QWidget* owner)
    : QWidget(owner), dm_(dm), map_(map) {
  setObjectName(QStringLiteral("frmStatics"));
  resize(1111, 730);

  pnlMain = new QWidget(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(pnlMain);

  mapTimer_ = new QTimer(this);
  mapTimer_->setSingleShot(true);
  mapTimer_->setInterval(300);
  connect(mapTimer_, &QTimer::timeout, this, &TfrmStatics::btnMapClick);

  createFilterBar();
  createGridBar();
  createMapPane();
  createGrids();
  createSqlBar();

  pnlUpper = new QWidget(pnlMain);
  pnlUpper->setObjectName(QStringLiteral("pnlUpper"));
  auto* upper = new QVBoxLayout(pnlUpper);
  upper->setContentsMargins(0, 0, 0, 0);
  upper->setSpacing(0);
  upper->addWidget(pnlSub);
  upper->addWidget(dbgBigDataSource, 1);

  upper->addWidget(pnlGridBar);

  pnlBottom = new QWidget(pnlMain);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  auto* bottom = new QVBoxLayout(pnlBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->setSpacing(0);
  bottom->addWidget(Splitter1, 1);

  // Grid, SQL bar and result pane, each border movable. The table grid
  // starts 300 pixels high; the result pane takes what the view gains.
  upperSplitter_ = new QSplitter(Qt::Vertical, pnlMain);
  upperSplitter_->setObjectName(QStringLiteral("splUpper"));
  upperSplitter_->setChildrenCollapsible(false);
  upperSplitter_->setHandleWidth(5);
  upperSplitter_->addWidget(pnlUpper);
  upperSplitter_->addWidget(pnlQry);
  upperSplitter_->addWidget(pnlBottom);
  upperSplitter_->setStretchFactor(0, 0);
  upperSplitter_->setStretchFactor(1, 0);
  upperSplitter_->setStretchFactor(2, 1);
  const int sqlHeight = pnlQry->minimumSizeHint().height();
  upperSplitter_->setSizes(
      {kUpperHeight, sqlHeight,
       height() - kUpperHeight - sqlHeight - 2 * upperSplitter_->handleWidth()});
  auto* main = new QVBoxLayout(pnlMain);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addWidget(upperSplitter_);

  retranslateUi();
  FormCreate();
  restoreSettings();
}

TfrmStatics::~TfrmStatics() { saveSettings(); }

void TfrmStatics::restoreSettings() {
  const QVariant sql = app_settings::value(QStringLiteral("Statics/SQL"));
  if (sql.isValid()) mmoSQL->setPlainText(sql.toString());
  app_settings::restoreSplitter(QStringLiteral("Statics/Splitter"), upperSplitter_);
  app_settings::restoreSplitter(QStringLiteral("Statics/MapSplitter"), Splitter1);
  app_settings::restoreWindowSize(QStringLiteral("Statics/Size"), this);
}

void TfrmStatics::saveSettings() const {
  app_settings::setValue(QStringLiteral("Statics/SQL"), mmoSQL->toPlainText());
  app_settings::saveSplitter(QStringLiteral("Statics/Splitter"), upperSplitter_);
  app_settings::saveSplitter(QStringLiteral("Statics/MapSplitter"), Splitter1);
  app_settings::saveWindowSize(QStringLiteral("Statics/Size"), this);
}

void TfrmStatics::hideEvent(QHideEvent* event) {
  saveSettings();
  QWidget::hideEvent(event);
}

// Below the table grid: the row count at the left, the exports at the right.
void TfrmStatics::createGridBar() {
  pnlGridBar = new QWidget(this);
  pnlGridBar->setObjectName(QStringLiteral("pnlGridBar"));
  lblRowCount = new QLabel(pnlGridBar);
  lblRowCount->setObjectName(QStringLiteral("lblRowCount"));
  btnExport = new QToolButton(pnlGridBar);
  btnExport->setObjectName(QStringLiteral("btnExport"));
  btnExport->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(btnExport);
  menu->setObjectName(QStringLiteral("mnuExport"));
  QAction* table = menu->addAction(QString());
  table->setObjectName(QStringLiteral("actExportTable"));
  QAction* result = menu->addAction(QString());
  result->setObjectName(QStringLiteral("actExportResult"));
  connect(table, &QAction::triggered, this, [this] { chooseExport(true); });
  connect(result, &QAction::triggered, this, [this] { chooseExport(false); });
  btnExport->setMenu(menu);
  btnRouteExport = new QPushButton(pnlGridBar);
  btnRouteExport->setObjectName(QStringLiteral("btnRouteExport"));
  connect(btnRouteExport, &QPushButton::clicked, this, &TfrmStatics::chooseRouteExport);
  btnReport = new QPushButton(pnlGridBar);
  btnReport->setObjectName(QStringLiteral("btnReport"));
  connect(btnReport, &QPushButton::clicked, this, &TfrmStatics::chooseReport);
  auto* bar = new QHBoxLayout(pnlGridBar);
  bar->setContentsMargins(8, 2, 8, 2);
  bar->setSpacing(6);
  bar->addWidget(lblRowCount);
  bar->addStretch(1);
  bar->addWidget(btnExport);
  bar->addWidget(btnRouteExport);
  bar->addWidget(btnReport);
}

// The route pane: a caption naming the day above the browser.
void TfrmStatics::createMapPane() {
  pnlMap = new QWidget(this);
  pnlMap->setObjectName(QStringLiteral("pnlMap"));
  lblMapCaption = new QLabel(pnlMap);
  lblMapCaption->setObjectName(QStringLiteral("lblMapCaption"));
  // A long caption must not widen the pane; it is cut at the right instead.
  lblMapCaption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  WebBrowser1 = new QWebEngineView(pnlMap);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  WebBrowser1->setMinimumWidth(200);
  WebBrowser1->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
  connect(WebBrowser1, &QWebEngineView::loadFinished, this, [this](bool ok) {
    if (!ok && !showingMapFailure_ && !mapTried_.isEmpty()) showMapFailure(mapTried_);
  });
  auto* pane = new QVBoxLayout(pnlMap);
  pane->setContentsMargins(0, 0, 0, 0);
  pane->setSpacing(2);
  pane->addWidget(lblMapCaption);
  pane->addWidget(WebBrowser1, 1);
}

// The filter bar in the order of the design, each box at least its design
// width; cbDBcon stays at the right edge when the view widens.
void TfrmStatics::createFilterBar() {
  pnlSub = new QWidget(this);
  pnlSub->setObjectName(QStringLiteral("pnlSub"));
  pnlSub->setMinimumHeight(40);

  Label1 = makeLabel(pnlSub, "Label1");
  cbGroup = makeCombo(pnlSub, "cbGroup", 59, 7);
  Label2 = makeLabel(pnlSub, "Label2");
  cbMonth = makeCombo(pnlSub, "cbMonth", 68, 1);
  Label3 = makeLabel(pnlSub, "Label3");
  cbRegion = makeCombo(pnlSub, "cbRegion", 67, 1);
  // The region box starts with its text and no item selected, which only an
  // editable box can show. Typed text selects an item when it names one.
  cbRegion->setEditable(true);
  cbRegion->setInsertPolicy(QComboBox::NoInsert);
  cbRegion->setCurrentIndex(-1);
  Label4 = makeLabel(pnlSub, "Label4");
  cbCharging = makeCombo(pnlSub, "cbCharging", 71, 3);
  Label5 = makeLabel(pnlSub, "Label5");
  auto* carNo = new KeyUpLineEdit(pnlSub);
  edCarNo = carNo;
  edCarNo->setObjectName(QStringLiteral("edCarNo"));
  btnSearch = new QPushButton(pnlSub);
  btnSearch->setObjectName(QStringLiteral("btnSearch"));
  btnMap = new QPushButton(pnlSub);
  btnMap->setObjectName(QStringLiteral("btnMap"));
  cbDBcon = new QCheckBox(pnlSub);
  cbDBcon->setObjectName(QStringLiteral("cbDBcon"));
  cbDBcon->setChecked(true);

  auto* bar = new QHBoxLayout(pnlSub);
  bar->setContentsMargins(8, 4, 8, 4);
  bar->setSpacing(6);
  const QList<QPair<QWidget*, QWidget*>> pairs = {{Label1, cbGroup},
                                                  {Label2, cbMonth},
                                                  {Label3, cbRegion},
                                                  {Label4, cbCharging},
                                                  {Label5, edCarNo}};
  for (const auto& [label, box] : pairs) {
    bar->addWidget(label);
    bar->addWidget(box);
    bar->addSpacing(6);
  }
  bar->addWidget(btnSearch);
  bar->addWidget(btnMap);
  bar->addStretch(1);
  bar->addWidget(cbDBcon);

  connect(cbGroup, &QComboBox::currentIndexChanged, this, &TfrmStatics::cbGroupChange);
  connect(cbMonth, &QComboBox::currentIndexChanged, this, &TfrmStatics::cbMonthChange);
  connect(cbRegion, &QComboBox::currentIndexChanged, this, &TfrmStatics::cbRegionChange);
  connect(cbCharging, &QComboBox::currentIndexChanged, this, &TfrmStatics::cbChargingChange);
  connect(carNo, &KeyUpLineEdit::keyReleased, this, &TfrmStatics::edCarNoKeyUp);
  connect(btnMap, &QPushButton::clicked, this, &TfrmStatics::btnMapClick);
  connect(btnSearch, &QPushButton::clicked, this, &TfrmStatics::btnSearchClick);
  // Typed text counts when the user leaves the box or presses Return.
  connect(cbRegion->lineEdit(), &QLineEdit::editingFinished, this, &TfrmStatics::cbRegionChange);
  connect(cbDBcon, &QCheckBox::clicked, this, &TfrmStatics::cbDBconClick);
}

void TfrmStatics::retranslateUi() {
  Label1->setText(tr("세부과제별"));
  const QString all = tr("전체");
  const QString groups[] = {all,         tr("1세부"), tr("2세부"), tr("3세부"),
                            tr("4세부"), tr("5세부"), tr("기타")};
  for (int i = 0; i < cbGroup->count(); ++i) cbGroup->setItemText(i, groups[i]);
  Label2->setText(tr("월별"));
  // The first item is "all"; the others are the table's months and regions.
  cbMonth->setItemText(0, all);
  Label3->setText(tr("지역별"));
  const bool regionShowsAll = cbRegion->currentIndex() <= 0;
  cbRegion->setItemText(0, all);
  if (regionShowsAll) cbRegion->setEditText(all);
  Label4->setText(tr("충전사용"));
  const QString charging[] = {all, tr("충전사용", "days with charging"), tr("충전없음")};
  for (int i = 0; i < cbCharging->count(); ++i) cbCharging->setItemText(i, charging[i]);
  Label5->setText(tr("차량번호 4자리"));
  btnSearch->setText(tr("검색"));
  btnMap->setText(tr("지도"));
  cbDBcon->setText(tr("DB 연결"));
  Button1->setText(tr("SQL Ex"));
  btnExport->setText(tr("내보내기"));
  btnExport->menu()->actions()[0]->setText(tr("표의 행 (현재 필터)…"));
  btnExport->menu()->actions()[1]->setText(tr("SQL 결과…"));
  btnRouteExport->setText(tr("경로 내보내기"));
  btnReport->setText(tr("보고서"));
  tabLower->setTabText(0, tr("SQL 결과"));
  tabLower->setTabText(1, tr("차트"));
  lblMapCaption->setToolTip(tr("차량 · 날짜 · km · 주행 h · 충전 h"));
  updateRowCount();
  updateEmptyNotes();
  applyLeastSizes();
}

void TfrmStatics::applyLeastSizes() {
  for (QComboBox* box : {cbGroup, cbMonth, cbRegion, cbCharging})
    setLeastSize(box, QSize(box->property("designWidth").toInt(), 0));
  setLeastSize(edCarNo, QSize(81, 0));
  setLeastSize(btnSearch, QSize(97, 0));
  setLeastSize(btnMap, QSize(75, 0));
  setLeastSize(cbDBcon, QSize(64, 0));
  setLeastSize(Button1, QSize(75, 28));
  // Place the bar's controls at their new sizes now, not at the next pass
  // of the event loop, so no control overlaps its neighbour meanwhile.
  if (pnlSub->layout()) pnlSub->layout()->activate();
}

void TfrmStatics::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslateUi();
  QWidget::changeEvent(event);
}

void TfrmStatics::createGrids() {
  dbgBigDataSource = new QTableView(this);
  dbgBigDataSource->setObjectName(QStringLiteral("dbgBigDataSource"));
  setUpGrid(dbgBigDataSource);
  // The selected row stays marked while the focus is elsewhere.
  QPalette palette = dbgBigDataSource->palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  dbgBigDataSource->setPalette(palette);
  dsBigData = new BigDataTableModel(dm_->qryFD(), this);
  dbgBigDataSource->setModel(dsBigData);
  // A click on a column title orders by it; the first order is the table's.
  dbgBigDataSource->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  dbgBigDataSource->setSortingEnabled(true);
  connect(dsBigData, &BigDataTableModel::sortRequested, this, [this](int field, bool descending) {
    sort_ = core::DaySort{field, descending};
    FilterSearch();
  });
  connect(dsBigData, &BigDataTableModel::fetchFailed, this,
          [this](const QString& message) { dialogs::showError(this, message); });
  connect(dbgBigDataSource->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TfrmStatics::scheduleMap);
  lblTableEmpty = makeEmptyNote(dbgBigDataSource, "lblTableEmpty");
  const auto& fields = core::bigDataFields();
  for (int column = 0; column < BigDataTableModel::kColumnCount; ++column) {
    const core::FieldDef& field = fields[dsBigData->fieldOfColumn(column)];
    const QString title = dsBigData->headerData(column, Qt::Horizontal).toString();
    dbgBigDataSource->setColumnWidth(
        column, field.name == "Usage" ? kUsageColumnWidth
                                      : columnWidth(dbgBigDataSource, title, field.displayWidth));
  }
  connect(dbgBigDataSource, &QTableView::doubleClicked, this,
          &TfrmStatics::dbgBigDataSourceDblClick);

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  setUpGrid(DBGrid1);
  dsSQL = new SqlResultModel(dm_->qryFDSQL(), this);
  DBGrid1->setModel(dsSQL);
  lblResultEmpty = makeEmptyNote(DBGrid1, "lblResultEmpty");

  // Ctrl+Delete in either grid deletes its current row after a question;
  // Ctrl+C copies the chosen rows as tab-separated text.
  for (QTableView* grid : {dbgBigDataSource, DBGrid1}) {
    auto* remove = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), grid, nullptr, nullptr,
                                 Qt::WidgetWithChildrenShortcut);
    connect(remove, &QShortcut::activated, this, [this, grid] { deleteCurrentRecord(grid); });
    auto* copy =
        new QShortcut(QKeySequence::Copy, grid, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, [this, grid] { copySelection(grid); });
  }

  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(5);
  Splitter1->setChildrenCollapsible(false);
  // The result grid and the charts share the lower left pane as tabs.
  chartsPanel_ = new ChartsPanel(this);
  chartsPanel_->setObjectName(QStringLiteral("pnlCharts"));
  tabLower = new QTabWidget(this);
  tabLower->setObjectName(QStringLiteral("tabLower"));
  tabLower->addTab(DBGrid1, QString());
  tabLower->addTab(chartsPanel_, QString());
  connect(tabLower, &QTabWidget::currentChanged, this, [this] {
    if (chartsStale_) refreshCharts();
  });
  Splitter1->addWidget(tabLower);
  Splitter1->addWidget(pnlMap);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  Splitter1->setSizes({width() - kBrowserWidth - Splitter1->handleWidth(), kBrowserWidth});
}

// The SQL bar: "SQL Ex" at the left, the statement box filling the rest; the
// bar is as high as the box (at least 70 pixels) and no higher.
void TfrmStatics::createSqlBar() {
  pnlQry = new QWidget(this);
  pnlQry->setObjectName(QStringLiteral("pnlQry"));
  pnlQry->setMinimumHeight(72);
  Button1 = new QPushButton(pnlQry);
  Button1->setObjectName(QStringLiteral("Button1"));
  mmoSQL = new QPlainTextEdit(pnlQry);
  mmoSQL->setObjectName(QStringLiteral("mmoSQL"));
  mmoSQL->setMinimumHeight(70);
  mmoSQL->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  auto* bar = new QHBoxLayout(pnlQry);
  bar->setContentsMargins(8, 1, 1, 1);
  bar->setSpacing(8);
  bar->addWidget(Button1, 0, Qt::AlignVCenter);
  bar->addWidget(mmoSQL, 1);
  connect(Button1, &QPushButton::clicked, this, &TfrmStatics::Button1Click);
}
