#ifndef VOLTARYN_APP_STATICS_SQL_PANE_H_
#define VOLTARYN_APP_STATICS_SQL_PANE_H_

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

QT_BEGIN_NAMESPACE
class QLabel;
class QPlainTextEdit;
class QPushButton;
QT_END_NAMESPACE

class SqlRunner;
class TdmBigData;

namespace core {
class SqlQuery;
}  // namespace core

// The SQL bar pnlQry of the statistics view: "SQL Ex" at the left, the
// statement box mmoSQL filling the rest; the bar is as high as the box (at
// least 70 pixels) and no higher. It starts with defaultSql().
//
// It runs the box's SQL on a thread of its own (SqlRunner) into qryFDSQL of
// `dm`, which must outlive the pane. While SQL runs the button reads "취소"
// and a note beside it says that SQL runs; after a cancelled run the note
// says so until the next run. Failures are shown in the error box.
class StaticsSqlPane : public QWidget {
  Q_OBJECT

 public:
  StaticsSqlPane(TdmBigData* dm, QWidget* parent);
  ~StaticsSqlPane() override;

  // The statement box's text when the view is first made.
  static QString defaultSql();

  QString sql() const;
  void setSql(const QString& text);

  // Runs the box's SQL; the database must be connected. A statement that
  // would change data is asked about first and runs as one transaction.
  void run();
  // Interrupts the running SQL; it changes nothing then.
  void cancel();
  bool running() const { return running_; }
  // Whether cancel() was called during the last run.
  bool cancelRequested() const;

 signals:
  // The button was clicked: "SQL Ex", or "취소" while SQL runs.
  void runClicked();
  // A run begins: until runEnded the connection is the run's, and nothing
  // else may use it. Before a change (`changing`) whatever reads the table
  // through an open statement closes it now.
  void runStarted(bool changing);
  // qryFDSQL holds a new result: whatever shows it moves to the new query
  // now (the old one goes when this returns).
  void resultReplaced();
  // The run ended (or did not begin: the SQL was rejected); running() is
  // false. qryFDSQL holds the new result, or is closed after a failure, or
  // is as it was when the run was `cancelled`.
  void runEnded(bool changing, bool cancelled);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void runRead(const std::vector<std::string>& lines);
  void runChange(const std::string& sql);
  void start(std::function<void()> job, bool changing);
  void ended(const QString& failure);
  void setRunning(bool running);
  void retranslateUi();

  QPushButton* Button1;
  QLabel* lblSqlState;  // hidden while SQL neither runs nor was cancelled
  QPlainTextEdit* mmoSQL;
  TdmBigData* dm_;
  std::unique_ptr<core::SqlQuery> nextResult_;  // a read's result while it runs
  std::int64_t rowsChanged_ = 0;                // by a change, once it ran
  bool changing_ = false;
  bool running_ = false;
  bool cancelled_ = false;
  std::unique_ptr<SqlRunner> runner_;  // last: it ends its job first
};

#endif  // VOLTARYN_APP_STATICS_SQL_PANE_H_
