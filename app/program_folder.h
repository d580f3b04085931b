#ifndef VOLTARYN_APP_PROGRAM_FOLDER_H_
#define VOLTARYN_APP_PROGRAM_FOLDER_H_

#include <QString>
#include <QStringList>

class QWidget;

// The program folder of a desktop program started without --home and
// VOLTARYN_HOME from a folder its user may not write, as the menu entry
// starts the installed program. The folder chosen at the first such start
// is remembered in the user's own settings (QSettings, key
// "ProgramFolder"), so later starts go straight to it.
namespace program_folder {

// The remembered folder while it still exists; else asks the user with a
// dialog that offers a folder under the user's data directory
// (QStandardPaths::AppDataLocation), or the remembered one that has gone,
// creates it (prepare), says what it holds, and remembers it. Returns the
// folder, or "" when the user declined (the program then ends).
QString chooseForUser(QWidget* parent = nullptr);

// Creates `folder` when missing, with an empty vehicle index
// "Index_ID_Num_ANSI.txt" and a "Voltaryn.ini" whose settings are comments
// that show their defaults; files already there are kept. Returns the names
// of the files it created. Throws core::Error naming the folder or file
// that could not be written.
QStringList prepare(const QString& folder);

// The folder remembered by chooseForUser; "" when none is.
QString remembered();

}  // namespace program_folder

#endif  // VOLTARYN_APP_PROGRAM_FOLDER_H_
