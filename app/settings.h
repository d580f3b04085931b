#ifndef VOLTARYN_APP_SETTINGS_H_
#define VOLTARYN_APP_SETTINGS_H_

#include <QString>
#include <QVariant>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QComboBox;
class QSplitter;
class QWidget;
QT_END_NAMESPACE

// What the views remember between runs: the file "Voltaryn_state.ini" in the
// program folder, beside the user's own "Voltaryn.ini". The program writes
// only its state file, so the settings the user wrote by hand (with their
// comments) are never rewritten. Keys are "<view>/<control>". Missing or
// unreadable values give the fallback; a read never fails.
namespace app_settings {

// The state file's full path.
QString statePath();

QVariant value(const QString& key, const QVariant& fallback = {});
void setValue(const QString& key, const QVariant& value);

// A check box's state; restore leaves the box as it is when nothing was saved.
void saveCheck(const QString& key, const QAbstractButton* box);
void restoreCheck(const QString& key, QAbstractButton* box);
// A combo box's text (an item, or typed text in an editable box); restore
// selects the item of that text, or leaves the box as it is when it has none.
void saveComboText(const QString& key, const QComboBox* box);
void restoreComboText(const QString& key, QComboBox* box);
// A splitter's sizes as shares of its length, so that they fit a window of
// another size. restore applies them once the splitter is first shown at
// its size, each pane no smaller than its minimum size; it ignores a saved
// value that does not fit the splitter (another count of panes, an older
// form).
void saveSplitter(const QString& key, const QSplitter* splitter);
void restoreSplitter(const QString& key, QSplitter* splitter);
// A top-level window's size; restore does nothing for a child widget.
void saveWindowSize(const QString& key, const QWidget* window);
void restoreWindowSize(const QString& key, QWidget* window);

// The folder the Open dialog starts in: the folder of the last file chosen
// there, while it exists, else the program folder.
QString openFolder();
// Remembers the folder of `chosenFile` for the next Open dialog.
void rememberOpenFolder(const QString& chosenFile);
// The Open dialog's filter, "List files (*_List*.csv Auto_Collect.txt
// Result_Merge.txt)", in the program's language.
QString listFileFilter();

}  // namespace app_settings

#endif  // VOLTARYN_APP_SETTINGS_H_
