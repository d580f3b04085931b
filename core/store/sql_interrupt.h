#ifndef VOLTARYN_CORE_STORE_SQL_INTERRUPT_H_
#define VOLTARYN_CORE_STORE_SQL_INTERRUPT_H_

namespace core {

class Connection;

// Asks the statements running on `connection` to stop (sqlite3_interrupt):
// each fails soon with Error "interrupted", and a change it was making is
// undone (an interrupted write rolls its transaction back). The one call
// that may come from another thread than the one running the statements;
// the connection must stay connected meanwhile. Does nothing while
// disconnected.
//
// The engine forgets the request when it comes while no statement of the
// connection runs, so a statement that begins just after it runs on: repeat
// the call until the run has ended. A request that comes while another
// statement of the connection stays open (a query read in pages) is kept
// until that one is closed: such a query fails with "interrupted" when it
// reads on, so close it before it reads again.
void interruptSql(Connection& connection);

}  // namespace core

#endif  // VOLTARYN_CORE_STORE_SQL_INTERRUPT_H_
