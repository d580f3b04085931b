#ifndef VOLTARYN_APP_ESCAPE_STATE_H_
#define VOLTARYN_APP_ESCAPE_STATE_H_

// Whether the Escape key is held down at the moment of asking. Long runs of
// the collection view poll it between records and stop early while it is
// down. An application-wide event filter follows the presses and releases
// of Escape (auto-repeat releases are ignored, so a held key stays down), and
// losing the focus to another program counts as a release.
namespace escape_state {

// Installs the filter on the running application; a second call does nothing.
// Needs a QCoreApplication.
void install();
bool isEscapeDown();
// Sets the state directly (used by tests and on deactivation).
void setEscapeDown(bool down);

}  // namespace escape_state

#endif  // VOLTARYN_APP_ESCAPE_STATE_H_
