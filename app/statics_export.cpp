// The statistics view's exports: the table's rows of the current filter or
// the SQL result to CSV or XLSX, and the route of the current day to GPX or
// GeoJSON from its GPS file.
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/big_data.h"
#include "app/charts_panel.h"
#include "app/dialogs.h"
#include "app/run_command.h"
#include "app/settings.h"
#include "app/statics.h"
#include "app/statics_export_bar.h"
#include "app/statics_filter_bar.h"
#include "app/statics_route_pane.h"
#include "core/charts/chart_day.h"
#include "core/charts/report.h"
#include "core/charts/route_page.h"
#include "core/error.h"
#include "core/export/gps_file_search.h"
#include "core/export/route_export.h"
#include "core/export/table_writer.h"
#include "core/export/xlsx_writer.h"
#include "core/store/big_data_store.h"
#include "core/store/row_view.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"

namespace {

const QString kGpsFolderKey = QStringLiteral("Statics/GpsFolder");

// Feeds `fill` a sink for `path` in the format its name asks for: the XLSX
// writer, or the text writer through the staged writer (CSV with a
// byte-order mark). The file appears whole or not at all.
void writeTable(const QString& path, const std::function<void(core::RowSink&)>& fill) {
  const std::string target = QDir::toNativeSeparators(path).toStdString();
  const core::TableFormat format = core::tableFormatOfName(path.toStdString());
  if (format == core::TableFormat::Xlsx) {
    core::XlsxWriter writer(target);
    fill(writer);
    return;
  }
  core::StagedFile file(target);
  core::TableWriter writer(format, true, [&](std::string_view bytes) { file.append(bytes); });
  fill(writer);
  file.commit();
}

}  // namespace

void TfrmStatics::exportTable(const QString& path) {
  if (sqlRunning()) return;  // the connection is the SQL run's
  const bool written = runCommand(this, [&] {
    writeTable(path,
               [this](core::RowSink& sink) { core::readDays(dm_->conFD(), filter_, sort_, sink); });
  });
  if (written) exportBar_->showSaved(path);
}

void TfrmStatics::exportResult(const QString& path) {
  const bool written = runCommand(this, [&] {
    const core::SqlQuery& query = dm_->qryFDSQL();
    if (!query.isOpen()) throw core::Error(tr("내보낼 SQL 결과가 없습니다.").toStdString());
    writeTable(path, [&](core::RowSink& sink) {
      sink.begin(query.columns());
      std::vector<core::Value> values(query.columns().size());
      for (std::size_t row = 0; row < query.rowCount(); ++row) {
        for (std::size_t c = 0; c < values.size(); ++c) values[c] = query.value(row, c);
        sink.row(core::RowView(std::span<const core::Value>(values)));
      }
      sink.end();
    });
  });
  if (written) exportBar_->showSaved(path);
}

// The GPS file of the current day: its listed name as a path when it is
// one, else in the folder last used for a route, else in the program folder.
// The database does not keep the list's folder.
QString TfrmStatics::findGpsFile() const {
  const int row = currentTableRow();
  if (!dm_->qryFD().isOpen() || row < 0) return {};
  const std::string listed =
      dm_->qryFD().text(static_cast<std::size_t>(row), core::TableQuery::fieldIndex("GPS-File"));
  const std::string folders[] = {app_settings::value(kGpsFolderKey).toString().toStdString(),
                                 core::programFolder()};
  return QString::fromStdString(core::findGpsFile(listed, folders));
}

void TfrmStatics::showEventRoute(const QString& caption, const QString& gpsFile, qint64 firstLine,
                                 qint64 lastLine, bool place) {
  mapTimer_->stop();  // the day's map, if one was about to be shown, would replace it
  const std::string folders[] = {app_settings::value(kGpsFolderKey).toString().toStdString(),
                                 core::programFolder()};
  const std::string gps = core::findGpsFile(gpsFile.toStdString(), folders);
  if (gps.empty()) {
    const QString name =
        QString::fromStdString(core::gpsFileOfListedName(gpsFile.toStdString())).toHtmlEscaped();
    routePane_->showPage(
        caption,
        QStringLiteral("<html><head><meta charset=\"utf-8\"></head>"
                       "<body style=\"font-family:sans-serif;margin:16px\"><p>%1</p></body></html>")
            .arg(tr("GPS 파일 %1 을 찾지 못했습니다. 경로 내보내기로 한 번 찾아 주면 같은 폴더에서 "
                    "찾습니다.")
                     .arg(name)));
    return;
  }
  runCommand(this, [&] {
    const core::DayRoute route = core::readLineRoute(gps, firstLine, lastLine);
    std::vector<core::RoutePosition> positions;
    positions.reserve(route.points.size());
    for (const core::RoutePoint& point : route.points) {
      positions.push_back({point.latitude, point.longitude});
    }
    // Captioned above; a place also beside its marker.
    const std::string html = place ? core::placePageHtml(caption.toStdString(), positions)
                                   : core::routePageHtml({}, positions);
    routePane_->showPage(caption, QString::fromStdString(html));
  });
}

void TfrmStatics::chooseRouteExport() {
  const int row = currentTableRow();
  if (!dm_->qryFD().isOpen() || row < 0) return;
  const auto at = static_cast<std::size_t>(row);
  const QString path = exportBar_->askRoutePath(
      QString::fromStdString(dm_->qryFD().text(at, core::TableQuery::fieldIndex("CarNO"))),
      QString::fromStdString(dm_->qryFD().text(at, core::TableQuery::fieldIndex("Dates"))));
  if (!path.isEmpty()) exportRoute(path);
}

void TfrmStatics::exportRoute(const QString& path) {
  const int row = currentTableRow();
  if (!dm_->qryFD().isOpen() || row < 0) return;
  const auto at = static_cast<std::size_t>(row);
  const std::string day = dm_->qryFD().text(at, core::TableQuery::fieldIndex("Dates"));
  QString gps = findGpsFile();
  if (gps.isEmpty()) {
    const QString name = QString::fromStdString(
        core::gpsFileOfListedName(dm_->qryFD().text(at, core::TableQuery::fieldIndex("GPS-File"))));
    gps = dialogs::openFileName(this, tr("%1 의 GPS 파일 찾기").arg(name),
                                QDir(QString::fromStdString(core::programFolder())).filePath(name),
                                tr("GPS 파일 (*_GPS.csv);;모든 파일 (*)"));
    if (gps.isEmpty()) return;
    // The other days of that study lie in the same folder.
    app_settings::setValue(kGpsFolderKey, QFileInfo(gps).absolutePath());
  }
  // The dialog offers GPX first: a name of no known extension is GPX.
  const core::RouteFormat format =
      core::routeFormatOfName(path.toStdString()).value_or(core::RouteFormat::Gpx);
  const bool written = runCommand(this, [&] {
    const core::DayRoute route =
        core::readDayRoute(QDir::toNativeSeparators(gps).toStdString(), day);
    core::writeRoute(route, format, QDir::toNativeSeparators(path).toStdString());
  });
  if (written) exportBar_->showSaved(path);
}

void TfrmStatics::saveReport(const QString& path) {
  if (sqlRunning()) return;  // the connection is the SQL run's
  const bool written = runCommand(this, [&] {
    const core::SqlWhere where = core::dayWhere(filter_);
    const std::vector<core::ChartDay> days =
        core::readChartDays(dm_->conFD(), where.sql, where.parameters);
    const core::ReportHeader header{
        filterBar_->describe(filter_).toStdString(),
        QDir::toNativeSeparators(
            QFileInfo(QString::fromStdString(dm_->conFD().database())).absoluteFilePath())
            .toStdString(),
        core::reportTime(std::time(nullptr)), chartLanguage()};
    const std::optional<core::EventRows> rows = core::readEventRows(dm_->conFD(), filter_);
    core::ReportEvents events;
    core::writeFleetReport(QDir::toNativeSeparators(path).toStdString(), header, days,
                           core::reportEventsOf(rows, events));
  });
  if (written) exportBar_->showSaved(path);
}
