#ifndef VOLTARYN_APP_STATICS_H_
#define VOLTARYN_APP_STATICS_H_

#include <QUrl>
#include <QWidget>
#include <memory>

#include "core/maps/map_settings.h"
#include "core/store/day_query.h"

QT_BEGIN_NAMESPACE
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class QWebEngineView;
QT_END_NAMESPACE

class ChartsPanel;
class TdmBigData;
class BigDataTableModel;
class SqlResultModel;

// The statistics view frmStatics: the table grid of qryFD narrowed by five
// filters, the free-SQL box with its result grid, the database connect
// toggle, the map browser that follows the selected day, and the exports.
// `dm` must outlive the view. Every handler runs as one command: a failure
// shows the error box and the view stays usable. Its SQL text, splitter
// sizes and window size are remembered between runs (app/settings.h).
class TfrmStatics : public QWidget {
  Q_OBJECT

 public:
  TfrmStatics(TdmBigData* dm, const core::MapSettings& map, QWidget* owner);
  ~TfrmStatics() override;

  // Handlers, connected to their controls; public so that tests can call
  // the ones that have no widget event of their own.
  void FormCreate();
  void cbGroupChange();
  void cbMonthChange();
  void cbRegionChange();
  void cbChargingChange();
  void edCarNoKeyUp();
  void Button1Click();
  void cbDBconClick();
  void btnMapClick();
  void dbgBigDataSourceDblClick();
  // "검색": reads all five boxes and applies them now.
  void btnSearchClick();

  // Opens qryFD anew with the view's filter and order (while connected) and
  // shows its first rows; the row count follows.
  void FilterSearch();
  // Sends WebBrowser1 to the map page of the grid's current row; does
  // nothing while qryFD is closed or shows no row.
  void DrawMap();

  // The map page the route pane was last sent to (the browser shows the
  // view's own page instead when it failed to load).
  const QUrl& mapAddress() const { return mapTried_; }

  // The filter and order of the table grid (one set for the program: there
  // is one statistics view).
  const core::DayFilter& dayFilter() const { return filter_; }
  const core::DaySort& daySort() const { return sort_; }

  // Exports; each writes the whole file or nothing and reports a failure in
  // the error box, in the format the name asks for (core::tableFormatOfName:
  // ".xlsx" XLSX, ".tsv" TSV, ".json" JSON, any other CSV, that one UTF-8
  // with a byte-order mark). The table's rows are those of the
  // current filter and order; the result's those the result grid shows.
  void exportTable(const QString& path);
  void exportResult(const QString& path);
  // The route of the grid's current day from its GPS file, as GPX or (path
  // ending in ".geojson" or ".json") GeoJSON.
  void exportRoute(const QString& path);
  // The GPS file of the grid's current day where it can be found without
  // asking: see gpsFileCandidates in statics_export.cpp. Empty otherwise.
  QString findGpsFile() const;

  // The SQL box's text when the view is first made.
  static QString defaultSql();

  // The fleet report of the current filter (core::writeFleetReport), the
  // same page the charts tab draws, saved whole as one offline HTML file.
  void saveReport(const QString& path);
  // The charts tab, which follows the current filter while it is shown.
  ChartsPanel* chartsPanel() const { return chartsPanel_; }

  // Remembers the SQL text, splitter sizes and window size.
  void saveSettings() const;

 protected:
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void createFilterBar();
  void createGrids();
  void createSqlBar();
  void createGridBar();
  void createMapPane();
  void restoreSettings();
  // The filter as the five boxes show it.
  core::DayFilter filterFromBoxes() const;
  // Opens qryFD with the view's filter and order and shows its rows with
  // row `currentRow` current (read as far as needed).
  void reopenTable(int currentRow = 0);
  // Runs the SQL box: a statement that would change data asks first.
  void runSql();
  void updateRowCount();
  void updateEmptyNotes();
  void scheduleMap();
  void showMapFailure(const QUrl& tried);
  void chooseExport(bool table);
  void chooseRouteExport();
  void chooseReport();
  // Draws the charts of the current filter when the charts tab is shown;
  // otherwise marks them for the next time it is.
  void refreshCharts();
  // The boxes' choices in words, "전체" when none narrows the days.
  QString filterDescription() const;
  void copySelection(QTableView* grid);
  // Sets every caption in the program's language.
  void retranslateUi();
  // Gives the controls their design sizes, or more where their texts need it.
  void applyLeastSizes();
  // Fills the month and region boxes with "전체" and the months and regions
  // that the table holds, keeping the chosen item where it is still offered.
  void loadChoices();
  // Show the query's rows anew with row `currentRow` (clamped) current.
  void reloadTableGrid(int currentRow = 0);
  void reloadResultGrid(int currentRow = 0);
  int currentTableRow() const;
  void deleteCurrentRecord(QTableView* grid);
  // "car · day" of the table grid's row, or of the result's row when it has
  // CarNO and Dates columns; empty when neither names one.
  QString recordName(QTableView* grid, int row) const;

  QWidget* pnlMain = nullptr;
  QWidget* pnlUpper = nullptr;
  QWidget* pnlSub = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* cbGroup = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* cbMonth = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* cbRegion = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* cbCharging = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* edCarNo = nullptr;  // a KeyUpLineEdit
  QPushButton* btnSearch = nullptr;
  QPushButton* btnMap = nullptr;
  QCheckBox* cbDBcon = nullptr;
  QTableView* dbgBigDataSource = nullptr;
  QWidget* pnlGridBar = nullptr;
  QLabel* lblRowCount = nullptr;
  QToolButton* btnExport = nullptr;
  QPushButton* btnRouteExport = nullptr;
  QPushButton* btnReport = nullptr;
  QTabWidget* tabLower = nullptr;  // the SQL result and the charts
  ChartsPanel* chartsPanel_ = nullptr;
  bool chartsStale_ = true;
  QLabel* lblTableEmpty = nullptr;
  QLabel* lblResultEmpty = nullptr;
  QWidget* pnlBottom = nullptr;
  QWidget* pnlQry = nullptr;
  QPushButton* Button1 = nullptr;
  QPlainTextEdit* mmoSQL = nullptr;
  QSplitter* Splitter1 = nullptr;
  QSplitter* upperSplitter_ = nullptr;  // between pnlUpper and pnlBottom
  QTableView* DBGrid1 = nullptr;
  QWidget* pnlMap = nullptr;
  QLabel* lblMapCaption = nullptr;
  QWebEngineView* WebBrowser1 = nullptr;
  QTimer* mapTimer_ = nullptr;

  TdmBigData* dm_;
  core::MapSettings map_;
  core::DayFilter filter_;
  core::DaySort sort_;
  QUrl mapTried_;  // the page the browser was last sent to
  bool showingMapFailure_ = false;
  qint64 allDays_ = -1;  // rows of the table, counted at each open
  BigDataTableModel* dsBigData = nullptr;
  SqlResultModel* dsSQL = nullptr;
};

#endif  // VOLTARYN_APP_STATICS_H_
