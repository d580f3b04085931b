#ifndef VOLTARYN_APP_STATICS_SQL_PANE_H_
#define VOLTARYN_APP_STATICS_SQL_PANE_H_

#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QPlainTextEdit;
class QPushButton;
QT_END_NAMESPACE

// The SQL bar pnlQry of the statistics view: "SQL Ex" at the left, the
// statement box mmoSQL filling the rest; the bar is as high as the box (at
// least 70 pixels) and no higher. It starts with defaultSql(). While SQL
// runs the button reads "취소" and a note beside it says that SQL runs; after
// a cancelled run the note says so until the next run.
class StaticsSqlPane : public QWidget {
  Q_OBJECT

 public:
  explicit StaticsSqlPane(QWidget* parent);

  // The statement box's text when the view is first made.
  static QString defaultSql();

  QString sql() const;
  void setSql(const QString& text);
  // Shows that SQL runs (or no longer does).
  void setRunning(bool running);
  // Says that the last run was cancelled and changed nothing.
  void showCancelled();

 signals:
  // The button was clicked: "SQL Ex", or "취소" while SQL runs.
  void runClicked();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslateUi();

  QPushButton* Button1;
  QLabel* lblSqlState;  // hidden while SQL neither runs nor was cancelled
  QPlainTextEdit* mmoSQL;
  bool running_ = false;
  bool cancelled_ = false;
};

#endif  // VOLTARYN_APP_STATICS_SQL_PANE_H_
