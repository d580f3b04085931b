// The statistics view's controls and their placement: the filter bar, the
// table grid, the SQL bar with the result grid, and the browser.
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <algorithm>

#include "app/big_data.h"
#include "app/statics.h"
#include "app/table_model.h"
#include "core/store/big_data_store.h"
#include "core/store/filter_text.h"

namespace {

constexpr int kFilterBarHeight = 40;
constexpr int kUpperHeight = 300;
constexpr int kSqlBarHeight = 72;
constexpr int kBrowserWidth = 500;
constexpr int kDBconWidth = 64;
constexpr int kDBconRightGap = 8;
constexpr int kUsageColumnWidth = 64;

// A grid column as wide as `displayWidth` digits or its title, whichever is
// wider, like the data-bound grids the users know.
int columnWidth(const QTableView* grid, const QString& title, int displayWidth) {
  const int cells = displayWidth * grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const int header = grid->horizontalHeader()->fontMetrics().horizontalAdvance(title) + 12;
  return std::max(cells, header) + 4;
}

void setUpGrid(QTableView* grid) {
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setShowGrid(true);
  grid->setWordWrap(false);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grid->horizontalHeader()->setHighlightSections(false);
  grid->verticalHeader()->setVisible(true);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
}

QComboBox* makeCombo(QWidget* parent, const char* name, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->addItems(items);
  box->setMaxVisibleItems(items.size());
  return box;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

}  // namespace

TfrmStatics::TfrmStatics(TdmBigData* dm, const core::MapSettings& map, QWidget* owner)
    : QWidget(owner), dm_(dm), map_(map), clauses_(std::make_unique<core::FilterClauses>()) {
  setObjectName(QStringLiteral("frmStatics"));
  resize(1111, 730);

  pnlMain = new QWidget(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(pnlMain);

  createFilterBar();
  createGrids();
  createSqlBar();

  pnlUpper = new QWidget(pnlMain);
  pnlUpper->setObjectName(QStringLiteral("pnlUpper"));
  pnlUpper->setFixedHeight(kUpperHeight);
  auto* upper = new QVBoxLayout(pnlUpper);
  upper->setContentsMargins(0, 0, 0, 0);
  upper->setSpacing(0);
  upper->addWidget(pnlSub);
  upper->addWidget(dbgBigDataSource, 1);

  pnlBottom = new QWidget(pnlMain);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  auto* bottom = new QVBoxLayout(pnlBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->setSpacing(0);
  bottom->addWidget(pnlQry);
  bottom->addWidget(Splitter1, 1);

  auto* main = new QVBoxLayout(pnlMain);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addWidget(pnlUpper);
  main->addWidget(pnlBottom, 1);

  FormCreate();
}

TfrmStatics::~TfrmStatics() = default;

void TfrmStatics::createFilterBar() {
  pnlSub = new QWidget(this);
  pnlSub->setObjectName(QStringLiteral("pnlSub"));
  pnlSub->setFixedHeight(kFilterBarHeight);
  pnlSub->installEventFilter(this);

  Label1 = makeLabel(pnlSub, "Label1", QStringLiteral("세부과제별"));
  cbGroup = makeCombo(pnlSub, "cbGroup",
                      {QStringLiteral("전체"), QStringLiteral("1세부"), QStringLiteral("2세부"),
                       QStringLiteral("3세부"), QStringLiteral("4세부"), QStringLiteral("5세부"),
                       QStringLiteral("기타")});
  Label2 = makeLabel(pnlSub, "Label2", QStringLiteral("월별"));
  QStringList months{QStringLiteral("전체")};
  for (int month = 1; month <= 10; ++month) {
    months << QStringLiteral("2021-%1").arg(month, 2, 10, QLatin1Char('0'));
  }
  cbMonth = makeCombo(pnlSub, "cbMonth", months);
  Label3 = makeLabel(pnlSub, "Label3", QStringLiteral("지역별"));
  cbRegion = makeCombo(pnlSub, "cbRegion",
                       {QStringLiteral("전체"), QStringLiteral("광주"), QStringLiteral("군산"),
                        QStringLiteral("김해"), QStringLiteral("남양주"), QStringLiteral("당진"),
                        QStringLiteral("대전"), QStringLiteral("목포"), QStringLiteral("무안"),
                        QStringLiteral("보령"), QStringLiteral("서울"), QStringLiteral("순천"),
                        QStringLiteral("신안"), QStringLiteral("영광"), QStringLiteral("제주"),
                        QStringLiteral("천안")});
  // The region box starts with its text and no item selected, which only an
  // editable box can show. Typed text selects an item when it names one.
  cbRegion->setEditable(true);
  cbRegion->setInsertPolicy(QComboBox::NoInsert);
  cbRegion->setCurrentIndex(-1);
  cbRegion->setEditText(QStringLiteral("전체"));
  Label4 = makeLabel(pnlSub, "Label4", QStringLiteral("충전사용"));
  cbCharging =
      makeCombo(pnlSub, "cbCharging",
                {QStringLiteral("전체"), QStringLiteral("충전사용"), QStringLiteral("충전없음")});
  Label5 = makeLabel(pnlSub, "Label5", QStringLiteral("차량번호 4자리"));
  edCarNo = new QLineEdit(pnlSub);
  edCarNo->setObjectName(QStringLiteral("edCarNo"));
  edCarNo->installEventFilter(this);
  btnSearch = new QPushButton(QStringLiteral("검색"), pnlSub);
  btnSearch->setObjectName(QStringLiteral("btnSearch"));
  btnMap = new QPushButton(QStringLiteral("지도"), pnlSub);
  btnMap->setObjectName(QStringLiteral("btnMap"));
  cbDBcon = new QCheckBox(QStringLiteral("DB 연결"), pnlSub);
  cbDBcon->setObjectName(QStringLiteral("cbDBcon"));
  cbDBcon->setChecked(true);
  placeFilterBar();

  connect(cbGroup, &QComboBox::currentIndexChanged, this, &TfrmStatics::cbGroupChange);
  connect(cbMonth, &QComboBox::currentIndexChanged, this, &TfrmStatics::cbMonthChange);
  connect(cbRegion, &QComboBox::currentIndexChanged, this, &TfrmStatics::cbRegionChange);
  connect(cbCharging, &QComboBox::currentIndexChanged, this, &TfrmStatics::cbChargingChange);
  connect(btnMap, &QPushButton::clicked, this, &TfrmStatics::btnMapClick);
  connect(cbDBcon, &QCheckBox::clicked, this, &TfrmStatics::cbDBconClick);
}

// The filter bar keeps the design's left edges; only cbDBcon follows the
// right edge when the view widens. A combo box grows beyond its design width
// when its longest item would not fit, up to the next control.
void TfrmStatics::placeFilterBar() {
  const auto place = [](QWidget* widget, int left, int width, int nextLeft = 0) {
    const QSize hint = widget->sizeHint();
    if (width <= 0) width = hint.width();
    if (nextLeft > 0) width = std::clamp(hint.width(), width, nextLeft - left - 4);
    widget->setGeometry(left, (kFilterBarHeight - hint.height()) / 2, width, hint.height());
  };
  place(Label1, 8, 0);
  place(cbGroup, 74, 59, 152);
  place(Label2, 152, 0);
  place(cbMonth, 182, 68, 268);
  place(Label3, 268, 0);
  place(cbRegion, 310, 67, 396);
  place(Label4, 396, 0);
  place(cbCharging, 450, 71, 540);
  place(Label5, 540, 0);
  place(edCarNo, 627, 81);
  place(btnSearch, 732, 97);
  place(btnMap, 855, 75);
  place(cbDBcon, pnlSub->width() - kDBconWidth - kDBconRightGap, kDBconWidth);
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
  dbgBigDataSource->installEventFilter(this);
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
  DBGrid1->installEventFilter(this);

  WebBrowser1 = new QWebEngineView(this);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));

  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(5);
  Splitter1->setChildrenCollapsible(false);
  Splitter1->addWidget(DBGrid1);
  Splitter1->addWidget(WebBrowser1);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  Splitter1->setSizes({width() - kBrowserWidth - Splitter1->handleWidth(), kBrowserWidth});
}

void TfrmStatics::createSqlBar() {
  pnlQry = new QWidget(this);
  pnlQry->setObjectName(QStringLiteral("pnlQry"));
  pnlQry->setFixedHeight(kSqlBarHeight);
  Button1 = new QPushButton(QStringLiteral("SQL Ex"), pnlQry);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setFixedSize(75, 28);
  mmoSQL = new QPlainTextEdit(pnlQry);
  mmoSQL->setObjectName(QStringLiteral("mmoSQL"));
  mmoSQL->setFixedHeight(70);
  auto* bar = new QHBoxLayout(pnlQry);
  bar->setContentsMargins(8, 1, 1, 1);
  bar->setSpacing(8);
  bar->addWidget(Button1, 0, Qt::AlignVCenter);
  bar->addWidget(mmoSQL, 1);
  connect(Button1, &QPushButton::clicked, this, &TfrmStatics::Button1Click);
}
