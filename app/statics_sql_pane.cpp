#include "app/statics_sql_pane.h"

#include <QEvent>
#include <QHBoxLayout>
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
  mmoSQL = new QPlainTextEdit(this);
  mmoSQL->setObjectName(QStringLiteral("mmoSQL"));
  mmoSQL->setMinimumHeight(70);
  mmoSQL->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  auto* bar = new QHBoxLayout(this);
  bar->setContentsMargins(8, 1, 1, 1);
  bar->setSpacing(8);
  bar->addWidget(Button1, 0, Qt::AlignVCenter);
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

void StaticsSqlPane::retranslateUi() {
  Button1->setText(tr("SQL Ex"));
  setLeastSize(Button1, QSize(75, 28));
}

void StaticsSqlPane::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslateUi();
  QWidget::changeEvent(event);
}
