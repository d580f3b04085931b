#ifndef VOLTARYN_APP_STATICS_FILTER_BAR_H_
#define VOLTARYN_APP_STATICS_FILTER_BAR_H_

#include <QWidget>
#include <string>
#include <vector>

#include "core/store/day_query.h"

QT_BEGIN_NAMESPACE
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
QT_END_NAMESPACE

// The statistics view's filter bar pnlSub: the five filter boxes with their
// captions, "검색", "지도" and the "DB 연결" toggle at the right edge. It
// reads its boxes into a core::DayFilter and reports each change as a
// signal; what a change does is the view's.
class StaticsFilterBar : public QWidget {
  Q_OBJECT

 public:
  // How long typing in the region box pauses before its text filters.
  static constexpr int kTypingPauseMs = 300;

  explicit StaticsFilterBar(QWidget* parent);

  // The filter as the five boxes show it.
  core::DayFilter filterFromBoxes() const;
  // Sets the boxes to `filter` without reporting a change: a month that is
  // not offered leaves the month box on "전체"; a region that names no item
  // is shown as typed text.
  void setBoxes(const core::DayFilter& filter);
  // Offers "전체" and the table's months and regions, keeping the chosen
  // item where it is still offered; a choice that is lost is reported by
  // monthChanged or regionChanged, the box then on "전체".
  void setChoices(const std::vector<std::string>& months, const std::vector<std::string>& regions);
  // The choices of `filter` in words, "전체" when none narrows the days.
  QString describe(const core::DayFilter& filter) const;

  // The "DB 연결" toggle, which shows whether the database is connected.
  QCheckBox* connectBox() const { return cbDBcon; }

 signals:
  void groupChanged();
  void monthChanged();
  void regionChanged();
  void chargingChanged();
  void carNoKeyReleased();
  void searchClicked();
  void mapClicked();
  void connectClicked();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslateUi();
  // Gives the controls their laid-out sizes, or more where their texts need
  // it.
  void applyLeastSizes();

  QLabel* Label1;
  QComboBox* cbGroup;
  QLabel* Label2;
  QComboBox* cbMonth;
  QLabel* Label3;
  QComboBox* cbRegion;
  QLabel* Label4;
  QComboBox* cbCharging;
  QLabel* Label5;
  QLineEdit* edCarNo;  // a KeyUpLineEdit
  QPushButton* btnSearch;
  QPushButton* btnMap;
  QCheckBox* cbDBcon;
  QTimer* regionTyping_;  // runs from a key in cbRegion until the keys pause
};

#endif  // VOLTARYN_APP_STATICS_FILTER_BAR_H_
