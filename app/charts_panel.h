#ifndef VOLTARYN_APP_CHARTS_PANEL_H_
#define VOLTARYN_APP_CHARTS_PANEL_H_

#include <QStringList>
#include <QWidget>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/charts/chart_day.h"
#include "core/charts/charts.h"

QT_BEGIN_NAMESPACE
class QWebEngineView;
QT_END_NAMESPACE

// The language of the charts and the report: that of the user interface.
core::ChartLanguage chartLanguage();

// The "차트" panel of the statistics view: the six fleet charts of the
// current filter, drawn by Chart.js in a web view from the JSON that
// core/charts computes, their texts in the user interface's language (drawn
// anew when it changes). The page, Chart.js and the drawing script come
// from the program's resources (qrc:/charts/); nothing is fetched.
class ChartsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ChartsPanel(QWidget* parent = nullptr);

  // Draws the charts of a chartsJson() document, replacing what is shown.
  // Before the page has loaded the latest document waits and is drawn then.
  void showCharts(const std::string& json);
  // Computes the charts of `days` (core::fleetCharts) and shows them.
  void showDays(std::span<const core::ChartDay> days);

  // Where the days come from when the panel follows them (see daysChanged);
  // it may throw core::Error, which is shown in the error box.
  void setDaysSource(std::function<std::vector<core::ChartDay>()> source);
  // Further charts drawn after those of the days (the drives and charging
  // sessions), read with them; may throw core::Error.
  void setMoreChartsSource(std::function<std::vector<core::Chart>()> source);
  // The days changed: they are read and drawn now while the panel is shown,
  // else at the next refresh() while it is. Reading every day is the
  // charts' cost: only while they can be seen.
  void daysChanged();
  // Draws the days when they changed since they were last drawn and the
  // panel is shown (and not held).
  void refresh();
  // While held the days are not read (the connection is in use on another
  // thread); on release they are drawn if they changed and can be seen.
  void setHeld(bool held);

  QWebEngineView* view() const { return view_; }
  // Script errors and warnings of the page since it was created.
  const QStringList& scriptMessages() const { return scriptMessages_; }

 signals:
  // The charts of the last showCharts() are on the page; `count` of them.
  void chartsDrawn(int count);

 protected:
  void changeEvent(QEvent* event) override;
  // Shown (also as the tab a start restores), it draws the days.
  void showEvent(QShowEvent* event) override;

 private:
  // "No days yet" in the user interface's language, until charts are drawn.
  void showPlaceholder();
  void draw();

  QWebEngineView* view_;
  bool loaded_ = false;
  std::string pending_;
  QStringList scriptMessages_;
  std::function<std::vector<core::ChartDay>()> source_;
  std::function<std::vector<core::Chart>()> moreSource_;
  bool stale_ = true;
  bool held_ = false;
};

#endif  // VOLTARYN_APP_CHARTS_PANEL_H_
