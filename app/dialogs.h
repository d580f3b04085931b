#ifndef VOLTARYN_APP_DIALOGS_H_
#define VOLTARYN_APP_DIALOGS_H_

#include <QString>
#include <QStringList>
#include <functional>

class QMessageBox;
class QWidget;

// The blocking boxes of the program. Tests replace them by a hook that
// records their texts and answers them, so no box ever blocks a test.
namespace dialogs {

// RiskyQuestion: a Yes/No question whose default button is No.
enum class Kind { Error, Question, Information, Confirmation, RiskyQuestion };

// The hook gets the kind and text of a box and returns the answer (true for
// Yes or OK). While no hook is set the real boxes are shown.
using Hook = std::function<bool(Kind kind, const QString& text)>;
void setHook(Hook hook);

// The standard error box (QMessageBox::critical) with the failure's message.
void showError(QWidget* parent, const QString& message);
// A question box with Yes and No and the question icon; true for Yes.
// `defaultYes` false makes No the default button (Return and Escape say No).
bool askYesNo(QWidget* parent, const QString& question, bool defaultYes = true);
// A Yes/No question, No the default, whose text can change while it is open,
// as what it asks about changes. `parent` must outlive it. With a hook set,
// ask() gives the hook the text as it is then.
class LiveQuestion {
 public:
  LiveQuestion(QWidget* parent, QString question);
  ~LiveQuestion();
  LiveQuestion(const LiveQuestion&) = delete;
  LiveQuestion& operator=(const LiveQuestion&) = delete;
  // Shows the question until it is answered; true for Yes.
  bool ask();
  // The question's new text, shown at once when the box is open.
  void reword(const QString& question);

 private:
  QWidget* parent_;
  QString question_;
  QMessageBox* box_ = nullptr;  // while ask() shows it
};

// A plain message box with OK.
void showInformation(QWidget* parent, const QString& text);
// A confirmation with OK and Cancel; true for OK.
bool askOkCancel(QWidget* parent, const QString& question);

// The file dialogs. Tests replace them by a hook that gets the dialog's
// caption and starting folder or file and returns the chosen path ("" for
// Cancel). While no hook is set the real dialogs are shown.
using FileHook = std::function<QString(const QString& caption, const QString& start)>;
void setFileHook(FileHook hook);
// The standard Save dialog; "" when cancelled.
QString saveFileName(QWidget* parent, const QString& caption, const QString& start,
                     const QString& filter);
// The standard Open dialog; "" when cancelled.
QString openFileName(QWidget* parent, const QString& caption, const QString& start,
                     const QString& filter);

}  // namespace dialogs

#endif  // VOLTARYN_APP_DIALOGS_H_
