#ifndef VOLTARYN_APP_STATICS_H_
#define VOLTARYN_APP_STATICS_H_

#include <QWidget>
#include <memory>

#include "core/maps/map_settings.h"

QT_BEGIN_NAMESPACE
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QWebEngineView;
QT_END_NAMESPACE

namespace core {
struct FilterClauses;
}  // namespace core

class TdmBigData;
class BigDataTableModel;
class SqlResultModel;

// The statistics view frmStatics: the table grid of qryFD narrowed by five
// filters, the free-SQL box with its result grid, the database connect
// toggle and the map browser. `dm` must outlive the view. Every handler runs
// as one command: a failure shows the error box and the view stays usable.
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

  // Composes the filter text from the five clauses and applies it to qryFD.
  void FilterSearch();
  // Sends WebBrowser1 to the map page of qryFD's current row; does nothing
  // while qryFD is closed or shows no row.
  void DrawMap();

  // The five clauses of the view (one set for the program: there is one
  // statistics view).
  const core::FilterClauses& filterClauses() const { return *clauses_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void createFilterBar();
  void createGrids();
  void createSqlBar();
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
  QWidget* pnlBottom = nullptr;
  QWidget* pnlQry = nullptr;
  QPushButton* Button1 = nullptr;
  QPlainTextEdit* mmoSQL = nullptr;
  QSplitter* Splitter1 = nullptr;
  QSplitter* upperSplitter_ = nullptr;  // between pnlUpper and pnlBottom
  QTableView* DBGrid1 = nullptr;
  QWebEngineView* WebBrowser1 = nullptr;

  TdmBigData* dm_;
  core::MapSettings map_;
  std::unique_ptr<core::FilterClauses> clauses_;
  BigDataTableModel* dsBigData = nullptr;
  SqlResultModel* dsSQL = nullptr;
};

#endif  // VOLTARYN_APP_STATICS_H_
