#ifndef VOLTARYN_APP_STATICS_H_
#define VOLTARYN_APP_STATICS_H_

#include <QUrl>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>

#include "core/export/gps_file_search.h"
#include "core/export/route_export.h"
#include "core/maps/map_settings.h"
#include "core/store/day_query.h"

QT_BEGIN_NAMESPACE
class QShortcut;
class QSplitter;
class QTabWidget;
class QTimer;
QT_END_NAMESPACE

class ChartsPanel;
class EventsTab;
class DayGrid;
class RecordGrid;
class ResultGrid;
class StaticsExportBar;
class StaticsFilterBar;
class StaticsRoutePane;
class StaticsSqlPane;
class TdmBigData;

// The statistics view frmStatics: the table grid of qryFD narrowed by the
// filter bar, the free-SQL bar with its result grid, the charts tab, the
// route pane that follows the selected day, and the exports. Each of those
// is a widget of its own; the view composes them and carries the data
// between them and the data module. `dm` must outlive the view. Every
// handler runs as one command: a failure shows the error box and the view
// stays usable. SQL Ex runs on a thread of its own and can be cancelled;
// meanwhile the view answers, and what would read the database waits for
// the end of the run. Its SQL text, filter, order, lower tab, splitter sizes
// and window size are remembered between runs (app/settings.h).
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
  // "SQL Ex" runs the SQL box; while SQL runs the button cancels it.
  void Button1Click();
  void cbDBconClick();
  void btnMapClick();
  void dbgBigDataSourceDblClick();
  // "검색": reads all five boxes and applies them now.
  void btnSearchClick();

  // Opens qryFD anew with the view's filter and order (while connected) and
  // shows its first rows; the row count follows.
  void FilterSearch();
  // Sends the route pane to the map page of the grid's current row; does
  // nothing while qryFD is closed or shows no row.
  void DrawMap();

  // The map page the route pane was last sent to (the browser shows the
  // view's own page instead when it failed to load).
  const QUrl& mapAddress() const;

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
  // The current filter's days, drives (each the line of its GPS rows, the
  // files found as the route pane finds them) and charging sessions as a
  // GeoPackage (core::exportGis); the speed threshold is the collection
  // view's speed box.
  void exportGis(const QString& path);
  // The GPS file of the grid's current day where it can be found without
  // asking (searchGpsFile). Empty otherwise. Throws the engine's message
  // when table Sources cannot be read.
  QString findGpsFile() const;

  // The SQL box's text when the view is first made.
  static QString defaultSql();

  // The fleet report of the current filter (core::writeFleetReport), the
  // same page the charts tab draws, saved whole as one offline HTML file.
  void saveReport(const QString& path);
  // The charts tab, which follows the current filter while it is shown.
  ChartsPanel* chartsPanel() const { return chartsPanel_; }

  // Remembers the SQL text, the filter and order, the lower tab, the
  // splitter sizes and the window size.
  void saveSettings() const;

 protected:
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void createParts();
  void connectParts();
  void placeParts(QWidget* pnlMain);
  // Sets every caption of the view's own in the program's language.
  void retranslateUi();
  void restoreSettings();
  void restoreFilterAndSort();
  // Opens qryFD with the view's filter and order and shows its rows with
  // row `currentRow` current (read as far as needed).
  void reopenTable(int currentRow = 0);
  bool sqlRunning() const;
  void sqlStarted(bool changing);
  // Where the GPS file of the GPS-File field `listed` lies
  // (core::searchGpsFile): in the folders that load-db recorded for it in
  // table Sources, then in the folders where the user found GPS files for
  // route exports, most recent first, then in the program folder.
  core::GpsFileSearch searchGpsFile(const std::string& listed) const;
  // The route `read` gives of the first of the search's paths that it reads
  // without a failure and says fits; when none does, or there is only one,
  // the route of search.path (or its failure).
  static core::DayRoute readFirstFitting(
      const core::GpsFileSearch& search,
      const std::function<std::pair<core::DayRoute, bool>(const std::string&)>& read);
  // What the route pane says when the search found no file: the file and
  // the folders tried.
  static QStringList missingGpsFileText(const core::GpsFileSearch& search);
  // Draws the GPS-file lines of a drive or session that starts on
  // `startDate` on the route pane: a drive as a route, a charging session as
  // the `place` where it was. Of GPS files of the same name in several
  // folders, the first whose line `firstLine` lies on that day is taken.
  void showEventRoute(const QString& caption, const QString& gpsFile, qint64 firstLine,
                      qint64 lastLine, const QString& startDate, bool place);
  void sqlEnded(bool changing, bool cancelled);
  // Marks the result grid's tab while its rows are those of an earlier
  // statement (while SQL runs, and after a cancel).
  void showResultIsOld(bool old);
  void updateRowCount();
  void updateEmptyNotes();
  // "No day matches the filter.", in the grid and in the route pane.
  static QString noDaysText();
  void chooseRouteExport();
  // Offers the months and regions that the table holds.
  void loadChoices();
  // Shows the query's rows anew with row `currentRow` (clamped) current.
  void reloadTableGrid(int currentRow = 0);
  void reloadResultGrid(int currentRow = 0);
  int currentTableRow() const;
  void deleteCurrentRecord(RecordGrid* grid);
  // "car · day" of the table grid's row, or of the result's row when it has
  // CarNO and Dates columns; empty when neither names one.
  QString recordName(RecordGrid* grid, int row) const;

  StaticsFilterBar* filterBar_ = nullptr;  // pnlSub
  StaticsExportBar* exportBar_ = nullptr;  // pnlGridBar
  StaticsRoutePane* routePane_ = nullptr;  // pnlMap
  DayGrid* dbgBigDataSource = nullptr;     // the table grid
  ResultGrid* DBGrid1 = nullptr;           // the SQL result grid
  ChartsPanel* chartsPanel_ = nullptr;     // pnlCharts
  EventsTab* eventsTab_ = nullptr;         // pnlEvents, the drives and charging sessions
  QTabWidget* tabLower = nullptr;          // the SQL result and the charts
  StaticsSqlPane* sqlPane_ = nullptr;      // pnlQry
  QSplitter* Splitter1 = nullptr;          // between tabLower and pnlMap
  QSplitter* upperSplitter_ = nullptr;     // between pnlUpper, pnlQry and pnlBottom
  QTimer* mapTimer_ = nullptr;
  QShortcut* escape_ = nullptr;  // cancels the running SQL

  TdmBigData* dm_;
  core::DayFilter filter_;
  core::DaySort sort_;
  qint64 allDays_ = -1;  // rows of the table, counted at each open
  // What waits for the end of a SQL run: the table grid's and row count's
  // refresh asked for meanwhile; the grid's row before a change.
  bool tablePending_ = false;
  bool rowCountPending_ = false;
  int changedTableRow_ = 0;
  bool resultOld_ = false;
};

#endif  // VOLTARYN_APP_STATICS_H_
