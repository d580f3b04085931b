#include "app/statics_sql_pane.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "app/least_size.h"

namespace {

// Both sums of days print as a time of day with the same '12 hours'
// modifier (SQLite's time() counts from noon of a Julian day), and both
// give a whole-day count beside it, so sums over 24 hours read right.
const char* const kDefaultSql[] = {
    "select Groups, LTRIM(CarNO,8), count(*), sum(fRunTime), round(sum(fRunTime)-0.499,0) as "
    "day, Time(sum(fRunTime),'12 hours') as time, sum(fChrTime), round(sum(fChrTime)-0.499,0) "
    "as chrday, Time(sum(fChrTime),'12 hours') as chrtime, LTrim(Region,3)",
    "FROM BigData WHERE Dates like '2021-01%' ",
    "Group by CarNO",
};

}  // namespace

StaticsSqlPane::StaticsSqlPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlQry"));
  setMinimumHeight(72);
  Button1 = new QPushButton(this);
  Button1->setObjectName(QStringLiteral("Button1"));
  lblSqlState = new QLabel(this);
  lblSqlState->setObjectName(QStringLiteral("lblSqlState"));
  lblSqlState->hide();
  mmoSQL = new QPlainTextEdit(this);
  mmoSQL->setObjectName(QStringLiteral("mmoSQL"));
  mmoSQL->setMinimumHeight(70);
  mmoSQL->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  auto* bar = new QHBoxLayout(this);
  bar->setContentsMargins(8, 1, 1, 1);
  bar->setSpacing(8);
  bar->addWidget(Button1, 0, Qt::AlignVCenter);
  bar->addWidget(lblSqlState);
  bar->addWidget(mmoSQL, 1);
  connect(Button1, &QPushButton::clicked, this, &StaticsSqlPane::runClicked);
  retranslateUi();
}

QString StaticsSqlPane::defaultSql() {
  QStringList lines;
  for (const char* line : kDefaultSql) lines << QString::fromUtf8(line);
  return lines.join(QLatin1Char('\n'));
}

QString StaticsSqlPane::sql() const { return mmoSQL->toPlainText(); }

void StaticsSqlPane::setSql(const QString& text) { mmoSQL->setPlainText(text); }

void StaticsSqlPane::setRunning(bool running) {
  running_ = running;
  cancelled_ = false;
  retranslateUi();
}

void StaticsSqlPane::showCancelled() {
  cancelled_ = true;
  retranslateUi();
}

void StaticsSqlPane::retranslateUi() {
  Button1->setText(running_ ? tr("취소") : tr("SQL Ex"));
  setLeastSize(Button1, QSize(75, 28));
  if (running_) {
    lblSqlState->setText(tr("SQL 실행 중… (Esc: 취소)"));
  } else if (cancelled_) {
    lblSqlState->setText(tr("SQL 실행을 취소했습니다. 바뀐 것은 없습니다."));
  }
  lblSqlState->setVisible(running_ || cancelled_);
}

void StaticsSqlPane::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslateUi();
  QWidget::changeEvent(event);
}
