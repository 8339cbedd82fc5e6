// The Lua library "curl": libcurl's easy interface in the classic luacurl
// shape (curl.new, setopt, perform, getinfo, escape, unescape, close; the
// curl.OPT_* and curl.INFO_* numbers).
#pragma once

struct lua_State;

// Sets the global "curl" and leaves the library table on the stack, as the
// other openers do.
int OpenLuaCurl(lua_State* L);
