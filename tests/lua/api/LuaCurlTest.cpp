// Tests of the Lua library "curl" against a loopback HTTP server: a 200
// read through the write function and INFO_RESPONSE_CODE, the header
// function, a port where nothing listens, errors inside callbacks, escape
// and unescape, and a closed handle.
#include <gtest/gtest.h>

#include "SystemTestSupport.h"
#include "lua/api/LuaCurl.h"

namespace lua_test {
namespace {

// Each test runs Lua chunks that drive the curl table against a loopback HTTP server owned by the
// fixture. The constructor opens the library and publishes the server's root and a port without a
// listener as the globals base and closedPort, from which the chunks build their URLs. Most checks
// are asserts inside the chunks, so a failed one surfaces as a Lua error of that chunk.
class LuaCurl : public TSystemLuaTest {
 protected:
  LuaCurl() {
    OpenLuaCurl(L);
    // Whatever OpenLuaCurl leaves on the stack is dropped, so the tests start from an empty one.
    lua_settop(L, 0);
    lua_pushstring(L, m_server.Url("").c_str());
    lua_setglobal(L, "base");
    lua_pushinteger(L, TLoopbackHttpServer::ClosedPort());
    lua_setglobal(L, "closedPort");
  }
  // As a member it is built before the constructor's body runs, so its address is ready to be
  // published there.
  TLoopbackHttpServer m_server;
};

// The header function sees the answers of both hops, so headers[1] is the 302 while the response
// code read afterwards is the 200 of /ok. It returns nothing, and the transfer still goes on.
TEST_F(LuaCurl, ReadsAnAnswerThroughTheWriteFunction) {
  Expect(R"(
    assert(curl.easy_init == curl.new)
    assert(type(curl.version) == "string")
    local c = curl.new()
    local chunks, headers = {}, {}
    assert(c:setopt(curl.OPT_URL, base .. "/redirect"))
    assert(c:setopt(curl.OPT_FOLLOWLOCATION, true))
    assert(c:setopt(curl.OPT_WRITEDATA, chunks))
    assert(c:setopt(curl.OPT_WRITEFUNCTION, function(t, s) t[#t + 1] = s; return #s end))
    assert(c:setopt(curl.OPT_HEADERFUNCTION, function(_, h) headers[#headers + 1] = h end))
    assert(c:perform() == true)
    assert(table.concat(chunks) == "hello", table.concat(chunks))
    assert(c:getinfo(curl.INFO_RESPONSE_CODE) == 200)
    assert(c:getinfo(curl.INFO_REDIRECT_COUNT) == 1)
    assert(c:getinfo(curl.INFO_EFFECTIVE_URL) == base .. "/ok")
    assert(headers[1]:match("^HTTP/1.1 302"), headers[1])

    -- An error status is an answer like any other.
    chunks[1], chunks[2] = nil, nil
    c:setopt(curl.OPT_URL, base .. "/missing")
    assert(c:perform() == true)
    assert(c:getinfo(curl.INFO_RESPONSE_CODE) == 404)
    assert(table.concat(chunks) == "not here")
    c:close()
  )");
}

// One handle goes through all the failures, which shows that none of them spoils it. Codes 7 and
// 23 are libcurl's "could not connect" and "write error"; a callback that returns nothing counts
// as having taken all its bytes.
TEST_F(LuaCurl, FailuresAndCallbackErrors) {
  Expect(R"(
    local c = curl.new()
    c:setopt(curl.OPT_URL, "http://127.0.0.1:" .. closedPort .. "/")
    c:setopt(curl.OPT_WRITEFUNCTION, function() end)
    local ok, message, code = c:perform()
    assert(ok == nil and type(message) == "string" and code == 7, tostring(code))

    -- A write function that takes less than it was given stops the transfer.
    c:setopt(curl.OPT_URL, base .. "/big")
    c:setopt(curl.OPT_WRITEFUNCTION, function() return 0 end)
    ok, message, code = c:perform()
    assert(ok == nil and code == 23, tostring(code))

    -- An error inside a callback is raised by perform, after libcurl returned.
    c:setopt(curl.OPT_WRITEFUNCTION, function() error("stop here") end)
    local fine, err = pcall(c.perform, c)
    assert(not fine and err:find("stop here"), err)
    -- The handle still works afterwards.
    local got = {}
    c:setopt(curl.OPT_URL, base .. "/ok")
    c:setopt(curl.OPT_WRITEFUNCTION, function(_, s) got[#got + 1] = s end)
    assert(c:perform())
    assert(table.concat(got) == "hello")
  )");
  // A wrong option raises a Lua error, unlike a failed transfer, which returns nil, a message and
  // a code.
  ExpectError("curl.new():setopt(-12345, 1)", "unknown option");
  ExpectError("local c = curl.new(); c:close(); c:perform()", "");
}

// Inside the raw string \0 is Lua's escape, so the text ends in a real zero byte. Both directions
// must go by length: a conversion that stopped at the zero would lose the final %00.
TEST_F(LuaCurl, EscapeAndUnescape) {
  Expect(R"(
    local c = curl.new()
    assert(c:escape("a b&c/\0") == "a%20b%26c%2F%00", c:escape("a b&c/\0"))
    assert(c:unescape("a%20b%26c%2F%00") == "a b&c/\0")
    assert(c:unescape("plain") == "plain")
  )");
}

}  // namespace
}  // namespace lua_test
