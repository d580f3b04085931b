/*
 * A strip under the table grid that asks where each export should be saved and reports the chosen
 * path through a signal, leaving the writing to the view, which then calls showSaved. Every save
 * dialog starts in one folder that is stored in the settings and updated after each accepted
 * dialog. The two entries of the export menu are found by their position, table first and SQL
 * result second, both when they are enabled and when their texts are set.
 */
#include "app/statics_export_bar.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "app/dialogs.h"
#include "app/saved_file_note.h"
#include "app/settings.h"
#include "core/text/paths.h"

namespace {

// Every export kind reads and writes this one key, so each dialog opens wherever the last accepted
// export of any kind went.
const QString kExportFolderKey = QStringLiteral("Statics/ExportFolder");

}  // namespace

StaticsExportBar::StaticsExportBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlGridBar"));
  lblRowCount = new QLabel(this);
  lblRowCount->setObjectName(QStringLiteral("lblRowCount"));
  pnlSaved = new SavedFileNote(this);
  btnExport = new QToolButton(this);
  btnExport->setObjectName(QStringLiteral("btnExport"));
  // With InstantPopup a click opens the menu at once; the button has no default action of its own.
  btnExport->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(btnExport);
  menu->setObjectName(QStringLiteral("mnuExport"));
  // The actions start without text because retranslateUi gives them their texts. Keep this order,
  // because the other methods reach the actions by index 0 and 1.
  QAction* table = menu->addAction(QString());
  table->setObjectName(QStringLiteral("actExportTable"));
  QAction* result = menu->addAction(QString());
  result->setObjectName(QStringLiteral("actExportResult"));
  connect(table, &QAction::triggered, this, [this] { chooseExport(true); });
  connect(result, &QAction::triggered, this, [this] { chooseExport(false); });
  btnExport->setMenu(menu);
  btnRouteExport = new QPushButton(this);
  btnRouteExport->setObjectName(QStringLiteral("btnRouteExport"));
  // Only a request is sent here: the view, which knows the car and day, then calls askRoutePath.
  connect(btnRouteExport, &QPushButton::clicked, this, &StaticsExportBar::routeExportRequested);
  btnGisExport = new QPushButton(this);
  btnGisExport->setObjectName(QStringLiteral("btnGisExport"));
  connect(btnGisExport, &QPushButton::clicked, this, &StaticsExportBar::chooseGisExport);
  btnReport = new QPushButton(this);
  btnReport->setObjectName(QStringLiteral("btnReport"));
  connect(btnReport, &QPushButton::clicked, this, &StaticsExportBar::chooseReport);
  auto* bar = new QHBoxLayout(this);
  bar->setContentsMargins(8, 2, 8, 2);
  bar->setSpacing(6);
  bar->addWidget(lblRowCount);
  bar->addSpacing(12);
  bar->addWidget(pnlSaved);
  bar->addStretch(1);
  bar->addWidget(btnExport);
  bar->addWidget(btnRouteExport);
  bar->addWidget(btnGisExport);
  bar->addWidget(btnReport);
  retranslateUi();
}

void StaticsExportBar::setRowCount(const QString& text) { lblRowCount->setText(text); }

void StaticsExportBar::showSaved(const QString& path) { pnlSaved->showSaved(path); }

void StaticsExportBar::setDatabaseBusy(bool busy) {
  // Index 0 is the table action. The SQL result entry and the route button are left enabled while
  // the database is busy.
  btnExport->menu()->actions()[0]->setEnabled(!busy);
  btnReport->setEnabled(!busy);
  btnGisExport->setEnabled(!busy);
}

QString StaticsExportBar::askPath(const QString& caption, const QString& name,
                                  const QString& filter) {
  // Before any export has been accepted, the dialog opens in the program folder.
  const QString folder =
      app_settings::value(kExportFolderKey, QString::fromStdString(core::programFolder()))
          .toString();
  const QString path = dialogs::saveFileName(this, caption, QDir(folder).filePath(name), filter);
  // A cancelled dialog returns an empty path and keeps the stored folder. Otherwise the chosen
  // file's folder is stored, so "C:/out/BigData.csv" stores "C:/out".
  if (!path.isEmpty()) app_settings::setValue(kExportFolderKey, QFileInfo(path).absolutePath());
  return path;
}

void StaticsExportBar::chooseExport(bool table) {
  const QString path =
      askPath(table ? tr("표의 행 내보내기") : tr("SQL 결과 내보내기"),
              table ? QStringLiteral("BigData.csv") : QStringLiteral("SQL_result.csv"),
              tr("CSV (UTF-8) (*.csv);;Excel 통합 문서 (*.xlsx)"));
  // On cancel no signal is emitted.
  if (path.isEmpty()) return;
  if (table) {
    emit tableExportChosen(path);
  } else {
    emit resultExportChosen(path);
  }
}

QString StaticsExportBar::askRoutePath(const QString& car, const QString& day) {
  // The two-argument arg fills %1 and %2 in one pass, so car "1234" and day "D" give
  // "Route_1234_D.gpx". A "%2" inside the car text is not replaced a second time.
  return askPath(tr("경로 내보내기"), QStringLiteral("Route_%1_%2.gpx").arg(car, day),
                 tr("GPX (*.gpx);;GeoJSON (*.geojson)"));
}

void StaticsExportBar::chooseReport() {
  const QString path =
      askPath(tr("보고서 저장"), QStringLiteral("report.html"), tr("HTML (*.html)"));
  if (!path.isEmpty()) emit reportChosen(path);
}

void StaticsExportBar::chooseGisExport() {
  const QString path =
      askPath(tr("GIS 내보내기"), QStringLiteral("study.gpkg"), tr("GeoPackage (*.gpkg)"));
  if (!path.isEmpty()) emit gisExportChosen(path);
}

void StaticsExportBar::retranslateUi() {
  btnExport->setText(tr("내보내기"));
  btnExport->menu()->actions()[0]->setText(tr("표의 행 (현재 필터)…"));
  btnExport->menu()->actions()[1]->setText(tr("SQL 결과…"));
  btnRouteExport->setText(tr("경로 내보내기"));
  btnGisExport->setText(tr("GIS 내보내기"));
  btnGisExport->setToolTip(
      tr("필터의 날, 주행, 충전을 GeoPackage 레이어로 저장합니다 (QGIS 등에서 열림)"));
  btnReport->setText(tr("보고서"));
}

void StaticsExportBar::changeEvent(QEvent* event) {
  // The texts are refreshed first, and then the event still goes to QWidget's handler.
  if (event->type() == QEvent::LanguageChange) retranslateUi();
  QWidget::changeEvent(event);
}
