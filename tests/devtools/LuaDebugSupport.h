// A Lua state and a scripted editor for the Lua debugger's tests: the
// editor is an in-memory link whose answers to each pause ("LBRK") are
// queued by the test, and every message the player sends is kept.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "base/DebugLink.h"
#include "devtools/link/LinkMessages.h"
#include "devtools/link/LuaDebugger.h"
#include "devtools/profiler/DevSwitches.h"

struct TSentMessage {
  std::string code;
  std::string payload;
};

class TLuaDebugTest : public testing::Test {
 protected:
  using TReplies = std::vector<std::pair<std::string, std::string>>;

  TLuaDebugTest() : L(luaL_newstate()) {
    luaL_openlibs(L);
    ResetLuaDebugger();
    SetLuaPausePollMs(0);
    SetEditorExit([this](int code) {
      exits.push_back(code);
      link.SetConnected(false);  // the pause stops waiting
    });
    m_previousLink = GetDebugLink();
    SetDebugLink(&link);
    link.SetResponder([this](TMemoryDebugLink& l, int code, const std::string& payload) {
      TSentMessage m{Code(code), payload};
      sent.push_back(m);
      if (m.code != "LBRK") return;
      if (replies.empty()) {
        ADD_FAILURE() << "a pause the test did not expect";
        l.FeedMessage(MakeMessageCode("LCON"), "");
        return;
      }
      for (const auto& [c, p] : replies.front()) l.FeedMessage(MakeMessageCode4(c), p);
      replies.pop_front();
    });
    InstallLuaDebugHook(L);
  }
  ~TLuaDebugTest() override {
    lua_close(L);
    SetDebugLink(m_previousLink);
    SetEditorExit(nullptr);
    SetLuaPausePollMs(10);
    SetScriptSourceLookup(nullptr);
    SetCurrentHookName("");
    ResetLuaDebugger();
  }

  static std::string Code(int code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) text[(size_t)i] = (char)((code >> (24 - 8 * i)) & 0xFF);
    return text;
  }
  static int MakeMessageCode4(const std::string& code) {
    return (int)(((uint32_t)(uint8_t)code[0] << 24) | ((uint32_t)(uint8_t)code[1] << 16) |
                 ((uint32_t)(uint8_t)code[2] << 8) | (uint32_t)(uint8_t)code[3]);
  }

  // Runs a chunk under its name; its error text, or "" when it ran.
  std::string Run(const std::string& code, const char* name = "(5,30)") {
    std::string error;
    if (luaL_loadbuffer(L, code.data(), code.size(), name) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
      error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    }
    lua_settop(L, 0);
    return error;
  }
  // The payloads sent under a code, in order.
  std::vector<std::string> SentUnder(const std::string& code) const {
    std::vector<std::string> payloads;
    for (const TSentMessage& m : sent) {
      if (m.code == code) payloads.push_back(m.payload);
    }
    return payloads;
  }
  // The line of the report's level 0 (after the error text and the source and name).
  static int PausedLine(const std::string& report) {
    std::vector<std::string> fields = SplitLinkFields(report);
    // error(len;text) source(len;text) name(len;text) line
    size_t i = 0;
    for (int text = 0; text < 3; ++text) {
      const size_t length = (size_t)std::stoul(fields[i]);
      std::string joined = fields[i + 1];
      size_t taken = i + 1;
      while (joined.size() < length) joined += ";" + fields[++taken];
      i = taken + 1;
    }
    return std::stoi(fields[i]);
  }

  lua_State* L;
  TMemoryDebugLink link;
  std::deque<TReplies> replies;
  std::vector<TSentMessage> sent;
  std::vector<int> exits;

 private:
  TDebugLink* m_previousLink = nullptr;
};
