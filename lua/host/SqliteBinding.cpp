// SQLite, bound at the first call (base/LazyBinding.h): LuaSQL's sqlite3
// driver calls it when a script opens a database.
#include "base/LazyBinding.h"

#ifndef CORV_SONAME_SQLITE3
#define CORV_SONAME_SQLITE3 "libsqlite3.so"
#endif

CORV_LAZY_LIBRARY(sqlite, CORV_SONAME_SQLITE3);
CORV_LAZY_FUNCTION(sqlite, sqlite3_busy_timeout);
CORV_LAZY_FUNCTION(sqlite, sqlite3_changes);
CORV_LAZY_FUNCTION(sqlite, sqlite3_close);
CORV_LAZY_FUNCTION(sqlite, sqlite3_column_blob);
CORV_LAZY_FUNCTION(sqlite, sqlite3_column_bytes);
CORV_LAZY_FUNCTION(sqlite, sqlite3_column_count);
CORV_LAZY_FUNCTION(sqlite, sqlite3_column_decltype);
CORV_LAZY_FUNCTION(sqlite, sqlite3_column_double);
CORV_LAZY_FUNCTION(sqlite, sqlite3_column_int64);
CORV_LAZY_FUNCTION(sqlite, sqlite3_column_name);
CORV_LAZY_FUNCTION(sqlite, sqlite3_column_text);
CORV_LAZY_FUNCTION(sqlite, sqlite3_column_type);
CORV_LAZY_FUNCTION(sqlite, sqlite3_errmsg);
CORV_LAZY_FUNCTION(sqlite, sqlite3_exec);
CORV_LAZY_FUNCTION(sqlite, sqlite3_finalize);
CORV_LAZY_FUNCTION(sqlite, sqlite3_free);
CORV_LAZY_FUNCTION(sqlite, sqlite3_last_insert_rowid);
CORV_LAZY_FUNCTION(sqlite, sqlite3_mprintf);
CORV_LAZY_FUNCTION(sqlite, sqlite3_open_v2);
CORV_LAZY_FUNCTION(sqlite, sqlite3_prepare_v2);
CORV_LAZY_FUNCTION(sqlite, sqlite3_reset);
CORV_LAZY_FUNCTION(sqlite, sqlite3_step);
