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
#include <utility>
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
#include "core/collection/log_analysis.h"
#include "core/error.h"
#include "core/export/gps_file_search.h"
#include "core/export/route_export.h"
#include "core/export/table_writer.h"
#include "core/export/xlsx_writer.h"
#include "core/gis/gis_export.h"
#include "core/store/big_data_store.h"
#include "core/store/gps_sources.h"
#include "core/store/row_view.h"
#include "core/text/paths.h"
#include "core/text/staged_file.h"

namespace {

// The folders where the user found GPS files, most recent first (one
// folder, a text, as the view kept it before).
const QString kGpsFolderKey = QStringLiteral("Statics/GpsFolder");
constexpr int kRememberedGpsFolders = 12;

std::vector<std::string> rememberedGpsFolders() {
  std::vector<std::string> folders;
  for (const QString& folder : app_settings::value(kGpsFolderKey).toStringList()) {
    folders.push_back(folder.toStdString());
  }
  return folders;
}

void rememberGpsFolder(const QString& folder) {
  QStringList folders = app_settings::value(kGpsFolderKey).toStringList();
  folders.removeAll(folder);
  folders.prepend(folder);
  while (folders.size() > kRememberedGpsFolders) folders.removeLast();
  app_settings::setValue(kGpsFolderKey, folders);
}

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

void TfrmStatics::exportGis(const QString& path) {
  if (sqlRunning()) return;  // the connection is the SQL run's
  const bool written = runCommand(this, [&] {
    core::GisRequest request;
    request.output = QDir::toNativeSeparators(path).toStdString();
    request.filter = filter_;
    request.gpsFolders = rememberedGpsFolders();
    request.gpsFolders.push_back(core::programFolder());
    request.driveRows.minSpeed = core::minSpeedOfKmh(
        app_settings::value(QStringLiteral("Collection/Speed"), QStringLiteral("5"))
            .toString()
            .toStdString());
    const core::GisOutcome outcome = core::exportGis(dm_->conFD(), request);
    if (!outcome.notes.empty()) {
      QStringList notes;
      for (const std::string& note : outcome.notes) notes << QString::fromStdString(note);
      dialogs::showInformation(this, notes.join(QLatin1Char('\n')));
    }
  });
  if (written) exportBar_->showSaved(path);
}

core::DayRoute TfrmStatics::readFirstFitting(
    const core::GpsFileSearch& search,
    const std::function<std::pair<core::DayRoute, bool>(const std::string&)>& read) {
  // One place: its route, or its failure, as it is.
  if (search.paths.size() > 1) {
    for (const std::string& path : search.paths) {
      try {
        auto [route, fits] = read(path);
        if (fits) return std::move(route);
      } catch (const core::Error&) {
        // A log of the same name but of another month: not the one meant.
      }
    }
  }
  return read(search.path).first;
}

core::GpsFileSearch TfrmStatics::searchGpsFile(const std::string& listed) const {
  // While SQL runs the connection is the run's: the recorded folders wait.
  std::vector<std::string> sources;
  if (dm_->conFD().connected() && !sqlRunning()) {
    sources = core::gpsSourceFolders(dm_->conFD().handle(), core::gpsFileOfListedName(listed));
  }
  std::vector<std::string> folders = rememberedGpsFolders();
  folders.push_back(core::programFolder());
  return core::searchGpsFile(listed, sources, folders);
}

QString TfrmStatics::findGpsFile() const {
  const int row = currentTableRow();
  if (!dm_->qryFD().isOpen() || row < 0) return {};
  const std::string listed =
      dm_->qryFD().text(static_cast<std::size_t>(row), core::TableQuery::fieldIndex("GPS-File"));
  return QString::fromStdString(searchGpsFile(listed).path);
}

void TfrmStatics::showEventRoute(const QString& caption, const QString& gpsFile, qint64 firstLine,
                                 qint64 lastLine, const QString& startDate, bool place) {
  mapTimer_->stop();  // the day's map, if one was about to be shown, would replace it
  runCommand(this, [&] {
    const core::GpsFileSearch search = searchGpsFile(gpsFile.toStdString());
    if (search.path.empty()) {
      routePane_->showMessage(caption, tr("GPS 파일을 찾지 못했습니다"),
                              missingGpsFileText(search));
      return;
    }
    const core::DayRoute route = readFirstFitting(search, [&](const std::string& gpsPath) {
      core::DayRoute lines = core::readLineRoute(gpsPath, firstLine, lastLine);
      const bool fits = lines.date == startDate.toStdString();
      return std::make_pair(std::move(lines), fits);
    });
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

QStringList TfrmStatics::missingGpsFileText(const core::GpsFileSearch& search) {
  if (search.folders.empty()) {
    return {tr("GPS-File 칸이 비어 있어 어느 GPS 파일인지 알 수 없습니다.")};
  }
  QStringList lines;
  lines << tr("GPS 파일 %1 이 찾아본 폴더 어디에도 없습니다:")
               .arg(QString::fromStdString(search.name));
  for (const std::string& folder : search.folders) {
    lines << QDir::toNativeSeparators(QString::fromStdString(folder));
  }
  lines << tr(
      "load-db 는 병합 목록이 이름 짓는 로그의 폴더를 데이터베이스에 기록하고, 경로 "
      "내보내기로 찾아 준 폴더도 기억합니다.");
  return lines;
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
  const std::string listed = dm_->qryFD().text(at, core::TableQuery::fieldIndex("GPS-File"));
  core::GpsFileSearch search;
  if (!runCommand(this, [&] { search = searchGpsFile(listed); })) return;
  QString gps = QString::fromStdString(search.path);
  if (gps.isEmpty()) {
    const QString name = QString::fromStdString(
        core::gpsFileOfListedName(dm_->qryFD().text(at, core::TableQuery::fieldIndex("GPS-File"))));
    gps = dialogs::openFileName(this, tr("%1 의 GPS 파일 찾기").arg(name),
                                QDir(QString::fromStdString(core::programFolder())).filePath(name),
                                tr("GPS 파일 (*_GPS.csv);;모든 파일 (*)"));
    if (gps.isEmpty()) return;
    // Other days of that study lie in the same folder.
    rememberGpsFolder(QFileInfo(gps).absolutePath());
  }
  // The dialog offers GPX first: a name of no known extension is GPX.
  const core::RouteFormat format =
      core::routeFormatOfName(path.toStdString()).value_or(core::RouteFormat::Gpx);
  const bool written = runCommand(this, [&] {
    // The day's rows decide between GPS files of the same name.
    search.path = QDir::toNativeSeparators(gps).toStdString();
    const core::DayRoute route = readFirstFitting(search, [&](const std::string& gpsPath) {
      return std::make_pair(core::readDayRoute(gpsPath, day), true);
    });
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
