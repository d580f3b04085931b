#ifndef VOLTARYN_APP_STATICS_EXPORT_BAR_H_
#define VOLTARYN_APP_STATICS_EXPORT_BAR_H_

#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QPushButton;
class QToolButton;
QT_END_NAMESPACE

class SavedFileNote;

// The bar pnlGridBar below the table grid: the row count lblRowCount at the
// left, the export actions at the right ("내보내기" with the table's rows or
// the SQL result, "경로 내보내기", "보고서"), and between them where the last
// file went (SavedFileNote). It asks for the file name, in the folder of the
// last export (the program folder at first), remembers that folder and
// reports the chosen path; writing the file is the view's, which then
// calls showSaved().
class StaticsExportBar : public QWidget {
  Q_OBJECT

 public:
  explicit StaticsExportBar(QWidget* parent);

  void setRowCount(const QString& text);
  // Says that `path` has just been written, with actions to open it.
  void showSaved(const QString& path);
  // While the database is busy the exports that read it (the table's rows,
  // the report) are not offered.
  void setDatabaseBusy(bool busy);
  // Asks where the route of car `car` on `day` goes (GPX or GeoJSON); empty
  // when the user cancels.
  QString askRoutePath(const QString& car, const QString& day);

 signals:
  void tableExportChosen(const QString& path);
  void resultExportChosen(const QString& path);
  void routeExportRequested();
  void reportChosen(const QString& path);
  void gisExportChosen(const QString& path);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void chooseExport(bool table);
  void chooseReport();
  void chooseGisExport();
  // Asks for a file named `name` at first; remembers the folder chosen.
  QString askPath(const QString& caption, const QString& name, const QString& filter);
  void retranslateUi();

  QLabel* lblRowCount;
  SavedFileNote* pnlSaved;
  QToolButton* btnExport;
  QPushButton* btnRouteExport;
  QPushButton* btnGisExport;
  QPushButton* btnReport;
};

#endif  // VOLTARYN_APP_STATICS_EXPORT_BAR_H_
