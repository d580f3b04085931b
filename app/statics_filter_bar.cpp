#include "app/statics_filter_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

#include "app/least_size.h"
#include "app/signal_widgets.h"

namespace {

// A box at least `width` pixels wide (see applyLeastSizes) that grows with
// its longest item.
QComboBox* makeCombo(QWidget* parent, const char* name, int width, int items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  for (int i = 0; i < items; ++i) box->addItem(QString());
  box->setProperty("designWidth", width);
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  box->setMaxVisibleItems(20);
  return box;
}

QLabel* makeLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

// Puts "all" and `texts` into `box`. A chosen item that is offered again
// stays chosen; true when the choice was lost (the box is then on "all").
bool fillChoices(QComboBox* box, const std::vector<std::string>& texts) {
  const QSignalBlocker quiet(box);
  const int chosen = box->currentIndex();
  const QString chosenText = box->currentText();
  while (box->count() > 1) box->removeItem(box->count() - 1);
  for (const std::string& text : texts) box->addItem(QString::fromStdString(text));
  if (chosen < 1) {
    box->setCurrentIndex(chosen);
    if (chosen < 0 || box->isEditable()) box->setEditText(chosenText);
    return false;
  }
  const int again = box->findText(chosenText, Qt::MatchExactly);
  box->setCurrentIndex(std::max(again, 0));
  return again < 1;
}

}  // namespace

// The controls left to right in the order a filter is read (group, month,
// region, charging, car), each box at least its laid-out width; cbDBcon
// stays at the right edge when the bar widens.
StaticsFilterBar::StaticsFilterBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlSub"));
  setMinimumHeight(40);

  Label1 = makeLabel(this, "Label1");
  cbGroup = makeCombo(this, "cbGroup", 59, 7);
  Label2 = makeLabel(this, "Label2");
  cbMonth = makeCombo(this, "cbMonth", 68, 1);
  Label3 = makeLabel(this, "Label3");
  cbRegion = makeCombo(this, "cbRegion", 67, 1);
  // The region box starts with its text and no item selected, which only an
  // editable box can show. Typed text selects an item when it names one.
  cbRegion->setEditable(true);
  cbRegion->setInsertPolicy(QComboBox::NoInsert);
  cbRegion->setCurrentIndex(-1);
  Label4 = makeLabel(this, "Label4");
  cbCharging = makeCombo(this, "cbCharging", 71, 3);
  Label5 = makeLabel(this, "Label5");
  auto* carNo = new KeyUpLineEdit(this);
  edCarNo = carNo;
  edCarNo->setObjectName(QStringLiteral("edCarNo"));
  btnSearch = new QPushButton(this);
  btnSearch->setObjectName(QStringLiteral("btnSearch"));
  btnMap = new QPushButton(this);
  btnMap->setObjectName(QStringLiteral("btnMap"));
  cbDBcon = new QCheckBox(this);
  cbDBcon->setObjectName(QStringLiteral("cbDBcon"));
  cbDBcon->setChecked(true);

  auto* bar = new QHBoxLayout(this);
  bar->setContentsMargins(8, 4, 8, 4);
  bar->setSpacing(6);
  const QList<QPair<QWidget*, QWidget*>> pairs = {{Label1, cbGroup},
                                                  {Label2, cbMonth},
                                                  {Label3, cbRegion},
                                                  {Label4, cbCharging},
                                                  {Label5, edCarNo}};
  for (const auto& [label, box] : pairs) {
    bar->addWidget(label);
    bar->addWidget(box);
    bar->addSpacing(6);
  }
  bar->addWidget(btnSearch);
  bar->addWidget(btnMap);
  bar->addStretch(1);
  bar->addWidget(cbDBcon);

  connect(cbGroup, &QComboBox::currentIndexChanged, this, &StaticsFilterBar::groupChanged);
  connect(cbMonth, &QComboBox::currentIndexChanged, this, &StaticsFilterBar::monthChanged);
  connect(cbRegion, &QComboBox::currentIndexChanged, this, &StaticsFilterBar::regionChanged);
  connect(cbCharging, &QComboBox::currentIndexChanged, this, &StaticsFilterBar::chargingChanged);
  connect(carNo, &KeyUpLineEdit::keyReleased, this, &StaticsFilterBar::carNoKeyReleased);
  connect(btnMap, &QPushButton::clicked, this, &StaticsFilterBar::mapClicked);
  connect(btnSearch, &QPushButton::clicked, this, &StaticsFilterBar::searchClicked);
  // Typed text counts as it is typed, as in the car number box, once the
  // keys pause; at once when the user leaves the box or presses Return.
  regionTyping_ = new QTimer(this);
  regionTyping_->setSingleShot(true);
  regionTyping_->setInterval(kTypingPauseMs);
  connect(cbRegion->lineEdit(), &QLineEdit::textEdited, regionTyping_, qOverload<>(&QTimer::start));
  connect(regionTyping_, &QTimer::timeout, this, &StaticsFilterBar::regionChanged);
  connect(cbRegion->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    regionTyping_->stop();
    // A cleared box filters nothing: it shows its "all" item, as it does
    // whenever that is the filter.
    if (cbRegion->currentText().trimmed().isEmpty()) {
      const QSignalBlocker quiet(cbRegion);
      cbRegion->setCurrentIndex(0);
      cbRegion->setEditText(cbRegion->itemText(0));
    }
    emit regionChanged();
  });
  connect(cbDBcon, &QCheckBox::clicked, this, &StaticsFilterBar::connectClicked);
  // Measured now, while their items are blank, the boxes' own least width
  // is below their laid-out width; a combo box keeps that measure when its
  // texts change, so the laid-out width stays their least width and the
  // items only widen them where the bar has room.
  bar->activate();
  retranslateUi();
}

core::DayFilter StaticsFilterBar::filterFromBoxes() const {
  core::DayFilter filter;
  filter.group = cbGroup->currentIndex();
  if (cbMonth->currentIndex() >= 1) filter.month = cbMonth->currentText().toStdString();
  // The region box is editable: whatever it shows is the filter, an item or
  // typed text, so box and grid always agree. Its "all" item, or nothing,
  // filters nothing.
  const QString region = cbRegion->currentText().trimmed();
  if (!region.isEmpty() && region != cbRegion->itemText(0)) filter.region = region.toStdString();
  filter.charging = cbCharging->currentIndex();
  filter.carNo = edCarNo->text().toStdString();
  return filter;
}

void StaticsFilterBar::setBoxes(const core::DayFilter& filter) {
  const QSignalBlocker quietGroup(cbGroup);
  const QSignalBlocker quietMonth(cbMonth);
  const QSignalBlocker quietRegion(cbRegion);
  const QSignalBlocker quietCharging(cbCharging);
  cbGroup->setCurrentIndex(std::clamp(filter.group, 0, cbGroup->count() - 1));
  const int month = cbMonth->findText(QString::fromStdString(filter.month), Qt::MatchExactly);
  cbMonth->setCurrentIndex(filter.month.empty() ? 0 : std::max(month, 0));
  const QString region = QString::fromStdString(filter.region);
  const int item = region.isEmpty() ? -1 : cbRegion->findText(region, Qt::MatchExactly);
  cbRegion->setCurrentIndex(item);
  if (item < 0) cbRegion->setEditText(region.isEmpty() ? cbRegion->itemText(0) : region);
  cbCharging->setCurrentIndex(std::clamp(filter.charging, 0, cbCharging->count() - 1));
  edCarNo->setText(QString::fromStdString(filter.carNo));
}

void StaticsFilterBar::setChoices(const std::vector<std::string>& months,
                                  const std::vector<std::string>& regions) {
  if (fillChoices(cbMonth, months)) emit monthChanged();
  if (fillChoices(cbRegion, regions)) emit regionChanged();
  applyLeastSizes();
}

QString StaticsFilterBar::describe(const core::DayFilter& filter) const {
  QStringList parts;
  const auto add = [&](const QLabel* label, const QString& value) {
    parts << label->text() + QLatin1Char(' ') + value;
  };
  if (filter.group >= 1) add(Label1, cbGroup->itemText(std::min(filter.group, 6)));
  if (!filter.month.empty()) add(Label2, QString::fromStdString(filter.month));
  if (!filter.region.empty()) add(Label3, QString::fromStdString(filter.region));
  if (filter.charging >= 1) add(Label4, cbCharging->itemText(std::min(filter.charging, 2)));
  if (!filter.carNo.empty()) add(Label5, QString::fromStdString(filter.carNo));
  return parts.isEmpty() ? cbGroup->itemText(0) : parts.join(QStringLiteral(", "));
}

void StaticsFilterBar::retranslateUi() {
  Label1->setText(tr("세부과제별"));
  const QString all = tr("전체");
  const QString groups[] = {all,         tr("1세부"), tr("2세부"), tr("3세부"),
                            tr("4세부"), tr("5세부"), tr("기타")};
  for (int i = 0; i < cbGroup->count(); ++i) cbGroup->setItemText(i, groups[i]);
  Label2->setText(tr("월별"));
  // The first item is "all"; the others are the table's months and regions.
  cbMonth->setItemText(0, all);
  Label3->setText(tr("지역별"));
  const bool regionShowsAll = cbRegion->currentIndex() <= 0;
  cbRegion->setItemText(0, all);
  if (regionShowsAll) cbRegion->setEditText(all);
  Label4->setText(tr("충전사용"));
  const QString charging[] = {all, tr("충전사용", "days with charging"), tr("충전없음")};
  for (int i = 0; i < cbCharging->count(); ++i) cbCharging->setItemText(i, charging[i]);
  Label5->setText(tr("차량번호 4자리"));
  btnSearch->setText(tr("검색"));
  btnMap->setText(tr("지도"));
  cbDBcon->setText(tr("DB 연결"));
  applyLeastSizes();
}

void StaticsFilterBar::applyLeastSizes() {
  for (QComboBox* box : {cbGroup, cbMonth, cbRegion, cbCharging})
    setLeastSize(box, QSize(box->property("designWidth").toInt(), 0));
  setLeastSize(edCarNo, QSize(81, 0));
  setLeastSize(btnSearch, QSize(97, 0));
  setLeastSize(btnMap, QSize(75, 0));
  setLeastSize(cbDBcon, QSize(64, 0));
  // Place the controls at their new sizes now, not at the next pass of the
  // event loop, so no control overlaps its neighbour meanwhile.
  layout()->activate();
}

void StaticsFilterBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslateUi();
  QWidget::changeEvent(event);
}
