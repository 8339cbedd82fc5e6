// Tests of Lua's io, dofile and require on the engine's file layer under the
// "net" switch, with the editor's files served by a fake editor: opening,
// reading by every format, lines, one value per write, seeking, refused
// writes, module search, dofile below localResourcesDir; and the standard
// io without the switch.
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "base/DebugLink.h"
#include "base/FakeEditor.h"
#include "base/File.h"
#include "base/RemoteFiles.h"
#include "lua/LuaTestSupport.h"
#include "lua/api/LuaGraphics.h"

namespace lua_test {
namespace {

// Serving is switched on before the types are registered, as the "net"
// start-up does.
class LuaFileLayer : public TLuaTest {
 protected:
  // The map's keys are the names under which the fake editor serves its texts, so a test has to
  // ask for exactly these names once the layer has worked on the path.
  LuaFileLayer() {
    m_editor.files["three.txt"] = "one\ntwo\r\nthree";
    // The length is given because the text holds a zero byte: 2 letters, the zero, 2 letters, the
    // feed and 4 letters make 10. Without it the string would end after "ab".
    m_editor.files["data/zero.txt"] = std::string("ab\0cd\nnext", 10);
    // The key keeps the dots of the module name: require("mods.tools") asks for "mods.tools.lua",
    // not for a path with slashes.
    m_editor.files["mods.tools.lua"] = "return { answer = 42 }";
    m_editor.files["broken.lua"] = "return {";
    m_editor.files["scripts/run.lua"] = "ranFile = (ranFile or 0) + 1";
    SetDebugLink(&m_editor);
    SetFileServing(true);
    SetEditorAnswerTimeout(200);
    RegisterGraphicsLuaTypes(L);
  }
  // These settings outlive the fixture, so later tests would inherit them. The link must be
  // cleared here because it points to m_editor, which is destroyed right after this body.
  ~LuaFileLayer() override {
    SetFileServing(false);
    SetDebugLink(nullptr);
    SetEditorAnswerTimeout(kDefaultEditorAnswerTimeoutMs);
  }
  TFakeEditor m_editor;
  TTempFolder m_folder;
};

// The reads on one handle build on each other: "l" drops the feed, "*L" keeps it, and the star is
// optional. At the end of the file a line or a count of 4 gives nil, and so does a lines iterator
// made there.
TEST_F(LuaFileLayer, ReadingServedFiles) {
  Expect(R"(
    -- "./" is dropped; lines keep a carriage return; the last line needs no feed.
    local lines = {}
    for line in io.lines("./three.txt") do lines[#lines + 1] = line end
    assert(#lines == 3 and lines[1] == "one" and lines[2] == "two\r" and lines[3] == "three")

    local f = assert(io.open("three.txt"))
    assert(f:read("l") == "one")
    assert(f:read("*L") == "two\r\n")
    -- Seeking does nothing and leaves the position.
    assert(select('#', f:seek("set", 0)) == 0)
    assert(f:read() == "three")
    assert(f:read("l") == nil)
    assert(f:read(4) == nil)
    assert(f:read(0) == "")
    assert(f:close() == true)

    f = assert(io.open("three.txt", "rb"))
    assert(f:read(3) == "one")
    assert(f:read("a") == "\ntwo\r\nthree")
    local it = f:lines()
    assert(it() == nil)
    f:close()

    -- The iterator's strings end at a zero byte; read keeps every byte.
    f = assert(io.open("data/zero.txt"))
    assert(f:lines()() == "ab")
    f:close()
    f = assert(io.open("data/zero.txt"))
    assert(f:read("l") == "ab\0cd")
    f:close()
  )");
  ExpectError("local f = io.open('three.txt'); f:read('n')", "invalid format");
  ExpectError("for l in io.lines('nothere.txt') do end", "nothere.txt");
  ExpectError("io.lines()", "string expected");
  ExpectError("local f = io.open('three.txt'); f:close(); f:close()", "closed file");
  // A failed open returns nil, a message that starts with the name, and a number, while io.lines
  // raises an error for the same missing file.
  Expect(R"(
    local f, message, code = io.open("nothere.txt")
    assert(f == nil and message:find("^nothere.txt: ") and type(code) == "number")
  )");
}

TEST_F(LuaFileLayer, WritingLocalAndRemoteFiles) {
  // The file lies in the temporary folder and is not among the editor's, so it can be written.
  const std::string path = m_folder.Native("out.txt");
  lua_pushstring(L, path.c_str());
  lua_setglobal(L, "outPath");
  Expect(R"(
    local f = assert(io.open(outPath, "w"))
    -- One value per call: the second argument is written, the last returned.
    assert(f:write("first", "second") == "second")
    assert(f:write(12) == 12)
    f:close()
    f = assert(io.open(outPath, "a"))
    f:write("+more")
    f:close()
    f = assert(io.open(outPath, "r"))
    assert(f:read() == "first12+more")
    f:close()

    -- A served file is read-only: refused at the open, not lost on write.
    local g, message, code = io.open("three.txt", "w")
    assert(g == nil and message == "read-only remote file" and code == 13)
    g, message, code = io.open("three.txt", "r+a")
    assert(g == nil and code == 13)
  )");
  // Read from disk without going through Lua, so a fault shared by the layer's writing and reading
  // would not hide. "first" and 12 come from the first open, "+more" from the append; "second" was
  // never written.
  EXPECT_EQ(m_folder.ReadFile("out.txt"), "first12+more");
  EXPECT_EQ(m_editor.files["three.txt"], "one\ntwo\r\nthree");
  // Opening with 'w' empties the file, so this has to follow the check of its content.
  ExpectError("local f = io.open(outPath, 'w'); f:write({})", "string expected");
  // The standard output keeps its standard methods.
  Expect("assert(io.stdout:write('') == io.stdout)");
  // A file opened by the layer cannot take the place of the standard output; io.output refuses it
  // with an error.
  ExpectError("io.output(io.open('three.txt'))", "cannot be a default file");
}

TEST_F(LuaFileLayer, ModulesAndDofile) {
  // "broken" is found but does not compile, so its error must name the loading and not a missing
  // file, which is what "nothing.here" reports.
  Expect(R"(
    local tools = require("mods.tools")
    assert(tools.answer == 42)
    -- The preload searcher still comes after ours.
    package.preload["fromPreload"] = function() return "preloaded" end
    assert(require("fromPreload") == "preloaded")
    local ok, message = pcall(require, "nothing.here")
    assert(not ok and message:find("no file 'nothing.here'"), message)
    ok, message = pcall(require, "broken")
    assert(not ok and message:find("error loading module 'broken'"), message)
  )");
  // The part of a path that equals localResourcesDir is taken off, so both calls reach the served
  // "scripts/run.lua". Unlike require, dofile runs the file each time, which makes the counter 2.
  Expect(R"(
    localResourcesDir = "/games/demo"
    dofile("/games/demo/scripts/run.lua")
    dofile("scripts/run.lua")
    assert(ranFile == 2, tostring(ranFile))
  )");
}

// The same registration without a debug link or file serving, as the counterpart of the fixture
// above.
class LuaStandardIo : public TLuaTest {
 protected:
  LuaStandardIo() { RegisterGraphicsLuaTypes(L); }
  TTempFolder m_folder;
};

// Two results tell the standard library from the layer: read("n") gives the number 41, where the
// layer reports an invalid format, and seek returns the new position 0, where the layer returns
// nothing.
TEST_F(LuaStandardIo, WithoutServingTheStandardIoStays) {
  ASSERT_TRUE(m_folder.WriteFile("n.txt", "41 rest"));
  lua_pushstring(L, m_folder.Native("n.txt").c_str());
  lua_setglobal(L, "numberPath");
  // Only the standard io reads numbers.
  Expect(R"(
    local f = assert(io.open(numberPath))
    assert(f:read("n") == 41)
    assert(f:seek("set", 0) == 0)
    f:close()
  )");
}

}  // namespace
}  // namespace lua_test
