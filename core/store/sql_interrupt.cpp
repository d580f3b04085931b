/*
 * Forwards an interrupt request to SQLite when the connection holds a handle.
 */
#include "core/store/sql_interrupt.h"

#include <sqlite3.h>

#include "core/store/big_data_store.h"

namespace core {

void interruptSql(Connection& connection) {
  if (sqlite3* db = connection.handle()) sqlite3_interrupt(db);
}

}  // namespace core
