#ifndef VOLTARYN_APP_STATICS_SQL_PANE_H_
#define VOLTARYN_APP_STATICS_SQL_PANE_H_

#include <QWidget>

QT_BEGIN_NAMESPACE
class QPlainTextEdit;
class QPushButton;
QT_END_NAMESPACE

// The SQL bar pnlQry of the statistics view: "SQL Ex" at the left, the
// statement box mmoSQL filling the rest; the bar is as high as the box (at
// least 70 pixels) and no higher. It starts with defaultSql().
class StaticsSqlPane : public QWidget {
  Q_OBJECT

 public:
  explicit StaticsSqlPane(QWidget* parent);

  // The statement box's text when the view is first made.
  static QString defaultSql();

  QString sql() const;
  void setSql(const QString& text);

 signals:
  // "SQL Ex" was clicked.
  void runClicked();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslateUi();

  QPushButton* Button1;
  QPlainTextEdit* mmoSQL;
};

#endif  // VOLTARYN_APP_STATICS_SQL_PANE_H_
