// The debug link over a real TCP connection to an editor in this process:
// connecting and its safety checks, framing, the receive queues, the
// message limit, reconnecting and ending, sends that fail.
#include "devtools/link/EditorLink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/EditorPeer.h"
#include "LuaDebugSupport.h"
#include "base/Log.h"
#include "base/File.h"
#include "base/RemoteFiles.h"
#include "support/LogCapture.h"

namespace {

// Runs the real socket link against a listener in the same process. The exit function is replaced,
// so when the link decides to end the game the code lands in exits and the test run goes on.
class EditorLink : public testing::Test {
 protected:
  EditorLink() {
    link.SetExitFunction([this](int code) { exits.push_back(code); });
  }
  // One thread is enough for both ends: the system completes the handshake for a listening socket,
  // so Connect can return before Accept is called. The method returns void because gtest's ASSERT
  // macros need that, and a failed one leaves only this helper.
  void ConnectToPeer() {
    ASSERT_EQ(link.Connect("127.0.0.1", peer.Port()), TConnectResult::Connected);
    ASSERT_TRUE(peer.Accept());
  }
  // Receives until a message for the receivers arrives or the time is up.
  int ReceiveWithin(std::string& payload, int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int code = -1;
    // ReceiveMessage doesn't wait and answers -1 when nothing is ready, so it is polled every
    // millisecond. The polling also drives the link, since a closed connection is noticed and a
    // reconnect made in that call. It runs at least once even with a timeout of 0, and -1 as the
    // result means the time ran out.
    while ((code = link.ReceiveMessage(payload)) == -1 && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return code;
  }

  // Declared first, so capturing starts before the peer and the link exist and ends after both are
  // destroyed.
  TLogCapture log{LOG_INFO};
  TEditorPeer peer;
  TSocketDebugLink link;
  std::vector<int> exits;
};

TEST_F(EditorLink, ConnectsToThisUsersLoopbackListenerWithAWarning) {
  ConnectToPeer();
  EXPECT_TRUE(link.IsConnected());
  EXPECT_TRUE(log.Contains("Debug link connected to 127.0.0.1; the editor can run code in this game."));
}

TEST_F(EditorLink, AFailedConnectLogsTheReasonAndStaysUnconnected) {
  // The port is read while the listener is open and then left without one, so that dialling it is
  // refused.
  const int port = peer.Port();
  peer.CloseListener();
  EXPECT_EQ(link.Connect("127.0.0.1", port), TConnectResult::Failed);
  EXPECT_FALSE(link.IsConnected());
  EXPECT_TRUE(log.Contains("connection refused"));
  // Names under .invalid are reserved and never resolve, which makes this the lookup failure
  // rather than a refused connection.
  EXPECT_EQ(link.Connect("no-such-host.invalid", port), TConnectResult::Failed);
  EXPECT_TRUE(log.Contains("host not found"));
}

// Refused is the link's own decision before dialling, while Failed means an attempt that didn't
// work out. The same address and port connect once remote hosts are allowed, so the address was
// the only obstacle.
TEST_F(EditorLink, HostsOtherThanLoopbackNeedTheOptIn) {
  // 0.0.0.0 reaches this machine's listeners, but is no loopback address.
  EXPECT_EQ(link.Connect("0.0.0.0", peer.Port()), TConnectResult::Refused);
  EXPECT_TRUE(log.Contains("Debug link: '0.0.0.0' is no loopback address; running without the editor."));
  EXPECT_FALSE(link.IsConnected());
  EXPECT_FALSE(link.ConnectLoop("0.0.0.0", peer.Port(), 1));  // gives up at once

  link.SetAllowRemote(true);
  EXPECT_EQ(link.Connect("0.0.0.0", peer.Port()), TConnectResult::Connected);
  EXPECT_TRUE(peer.Accept());
}

// The texts have the layout of Linux's /proc/net/tcp, where ports are hexadecimal: 9C41 is 40001.
// Only rows in state 0A, listening, count, so the row in state 01 changes nothing even with
// another uid. The result is the uid of the listener, -1 when the port has none, and -2 when
// listeners with different uids share it.
TEST_F(EditorLink, ListenerUidIsReadFromTheListenEntriesOfThePort) {
  const std::string head = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
  const std::string listen = "   0: 0100007F:9C41 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 1 1\n";
  const std::string other = "   1: 00000000:9C41 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1001        0 2 1\n";
  const std::string connected = "   2: 0100007F:9C41 0100007F:D431 01 00000000:00000000 00:00000000 00000000  1001        0 3 1\n";
  // The IPv6 table has longer addresses but the same order of columns, so the fields have to be
  // split at the spaces and not taken from fixed offsets.
  const std::string v6 = "   0: 00000000000000000000000001000000:9C41 00000000000000000000000000000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 4 1\n";
  EXPECT_EQ(ListenerUid(head + listen, 40001), 1000);
  EXPECT_EQ(ListenerUid(head + listen, 40002), -1);
  EXPECT_EQ(ListenerUid(head + connected, 40001), -1);  // not listening
  EXPECT_EQ(ListenerUid(head + listen + connected, 40001), 1000);
  EXPECT_EQ(ListenerUid(head + listen + other, 40001), -2);
  EXPECT_EQ(ListenerUid(head + v6, 40001), 1000);
  EXPECT_EQ(ListenerUid("", 40001), -1);
}

TEST_F(EditorLink, AnotherUsersListenerOrAnUnreadableTableIsNotDialled) {
  // The link is told it runs as someone else, which makes this process's own listener look like
  // another user's.
  link.SetUid(getuid() + 1);
  EXPECT_EQ(link.Connect("127.0.0.1", peer.Port()), TConnectResult::Failed);
  // Nothing to accept means the port was never dialled. An attempt would have shown up here even
  // if the link had dropped it straight away.
  EXPECT_FALSE(peer.Accept(50));
  const std::string line = "Debug link: the listener on port " + std::to_string(peer.Port()) +
                           " is not this user's; not connecting.";
  EXPECT_EQ(log.Count(line), 1);

  link.SetUid(getuid());
  // A table that can't be read counts as a listener of someone else. The link gives the same
  // message a second time and doesn't dial, instead of connecting unchecked.
  link.SetProcReader([](const std::string&, std::string&) { return false; });
  EXPECT_EQ(link.Connect("127.0.0.1", peer.Port()), TConnectResult::Failed);
  EXPECT_EQ(log.Count(line), 2);
  EXPECT_FALSE(peer.Accept(50));
}

TEST_F(EditorLink, AnEmptyHostIsNoHost) {
  EXPECT_FALSE(link.ConnectLoop("", peer.Port(), 1));
  EXPECT_TRUE(log.Contains("Debug link: the option 'debugger' names no host; running without the editor."));
}

// The loop blocks until it is connected, so it runs on a thread of its own. The new listener is
// opened only after two refusals have been logged, which shows that the loop came back after a
// failure and wasn't just lucky with its first attempt.
TEST_F(EditorLink, TheConnectLoopDialsUntilTheEditorListens) {
  const int port = peer.Port();
  peer.CloseListener();
  std::atomic<bool> connected{false};
  std::thread dialler([&] { connected = link.ConnectLoop("127.0.0.1", port, 20); });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (log.Count("connection refused") < 2 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(log.Count("connection refused"), 2);  // one line per attempt
  TEditorPeer late(port);
  EXPECT_TRUE(late.Accept(20000));
  dialler.join();
  EXPECT_TRUE(connected);
}

TEST_F(EditorLink, FramesAreTakenWholeInArrivalOrder) {
  ConnectToPeer();
  std::string payload = "stale";
  EXPECT_EQ(link.ReceiveMessage(payload), -1);
  // "INIT" with an empty payload empties what the string held.
  peer.SendRaw(std::string("STRT\0\0\0\0", 8));
  EXPECT_EQ(ReceiveWithin(payload), MakeMessageCode("STRT"));
  EXPECT_EQ(payload, "");

  // Seven bytes are no message; the rest completes it; one and a half
  // messages give the first and keep the rest.
  const std::string one = EncodeDebugLinkFrame(MakeMessageCode("LSET"), "a;5;", 4);
  const std::string two = EncodeDebugLinkFrame(MakeMessageCode("LDEL"), "b;6;", 4);
  // Each frame here is 12 bytes: a four-byte code, a four-byte length and four bytes of payload.
  // Seven bytes don't even complete the header. The next piece brings the missing five and the
  // first six of the second frame, which must be kept until its other six arrive.
  peer.SendRaw(one.substr(0, 7));
  EXPECT_EQ(ReceiveWithin(payload, 100), -1);
  peer.SendRaw(one.substr(7) + two.substr(0, 6));
  EXPECT_EQ(ReceiveWithin(payload), MakeMessageCode("LSET"));
  EXPECT_EQ(payload, "a;5;");
  EXPECT_EQ(ReceiveWithin(payload, 100), -1);
  peer.SendRaw(two.substr(6) + EncodeDebugLinkFrame(MakeMessageCode("LPAU"), nullptr, 0));
  EXPECT_EQ(ReceiveWithin(payload), MakeMessageCode("LDEL"));
  EXPECT_EQ(payload, "b;6;");
  EXPECT_EQ(ReceiveWithin(payload), MakeMessageCode("LPAU"));

  // 00 00 00 05 announces 83,886,080 bytes: the link waits for them.
  peer.SendRaw(std::string("LVAL\0\0\0\x05xyz", 11));
  // The length is little-endian, so the 05 in the last place stands for 5 * 16,777,216. That is
  // still within the limit, and the three bytes of payload that came are simply an unfinished
  // message, no reason to close.
  EXPECT_EQ(ReceiveWithin(payload, 100), -1);
  EXPECT_TRUE(link.IsConnected());
  EXPECT_TRUE(exits.empty());
}

// One stream feeds two queues. READ and EXIS arrive in between but are set aside, so the receivers
// see LCON followed directly by CONS, and the file answers keep their own order.
TEST_F(EditorLink, FileAnswersWaitForTheFileLayerAndTheRestForTheReceivers) {
  ConnectToPeer();
  peer.Send("LCON");
  peer.Send("READ", "abc");
  peer.Send("CONS", "Diag;1");
  peer.Send("EXIS", "1");
  std::string payload;
  ASSERT_EQ(ReceiveWithin(payload), MakeMessageCode("LCON"));
  EXPECT_EQ(ReceiveWithin(payload), MakeMessageCode("CONS"));
  EXPECT_EQ(payload, "Diag;1");
  EXPECT_EQ(link.ReceiveFileAnswer(payload), MakeMessageCode("READ"));
  EXPECT_EQ(payload, "abc");
  EXPECT_EQ(link.ReceiveFileAnswer(payload), MakeMessageCode("EXIS"));
  EXPECT_EQ(link.ReceiveFileAnswer(payload), -1);
}

TEST_F(EditorLink, AMessageOverTheLimitClosesTheLinkWhichReconnectsOnceThenEnds) {
  ConnectToPeer();
  std::string head("LOGM\0\0\0\0", 8);
  const uint32_t length = kMaxDebugLinkMessage + 1;
  // Writes the length with its lowest byte first. Only this header is sent, so the link has to act
  // on the announced length and not wait for the payload.
  for (int i = 0; i < 4; ++i) head[(size_t)(4 + i)] = (char)((length >> (8 * i)) & 0xFF);
  peer.SendRaw(head);
  std::string payload;
  EXPECT_EQ(ReceiveWithin(payload, 200), -1);
  // Reconnected to the same host and port.
  ASSERT_TRUE(peer.Accept());
  EXPECT_TRUE(link.IsConnected());
  EXPECT_TRUE(exits.empty());
  peer.Send("LCON");
  EXPECT_EQ(ReceiveWithin(payload), MakeMessageCode("LCON"));

  // The editor goes away: one reconnect fails, the process ends with 0.
  peer.CloseListener();
  peer.CloseClient();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (exits.empty() && std::chrono::steady_clock::now() < end) {
    link.ReceiveMessage(payload);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_TRUE(log.Contains("closed"));
  EXPECT_FALSE(link.IsConnected());
}

// The first frame the editor gets must be the line written after SetDebugLink. The earlier line
// and the connect warning were logged before the link was installed and aren't sent later. The
// payload equals the whole captured line, not just the message text.
TEST_F(EditorLink, LogLinesAfterTheConnectReachTheEditorAsTheyAreWritten) {
  LOG_INF(u"before the link");
  ConnectToPeer();
  TDebugLink* previous = GetDebugLink();
  SetDebugLink(&link);
  LOG_INF(u"line %d of the log", 1);
  // The link belongs to the fixture, so the global pointer is put back before the link is
  // destroyed.
  SetDebugLink(previous);
  std::string code;
  std::string payload;
  ASSERT_TRUE(peer.Receive(code, payload));
  EXPECT_EQ(code, "LOGM");
  const std::vector<std::string> lines = log.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(payload, lines.back());
  EXPECT_NE(payload.find("line 1 of the log"), std::string::npos);
}

TEST_F(EditorLink, SendsToAClosedOrSilentEditorBreakTheLinkWithoutASignal) {
  ConnectToPeer();
  // Longer than the length field can tell: refused before a byte goes out.
  static const char byte = 'x';
  // 0x100000000 is one more than a 32-bit length can hold. Only a single byte stands behind the
  // pointer, so the link has to refuse before it reads the data.
  EXPECT_FALSE(link.SendBuffer(MakeMessageCode("LOGM"), &byte, 0x100000000ull));

  // An editor that reads nothing: the send gives up after the stall limit
  // and the link breaks.
  link.SetSendStallLimit(100);
  // 64 MiB is meant to be more than the socket buffers take in, so with a peer that doesn't read
  // the send has to stall.
  const std::string big(64u << 20, 'p');
  EXPECT_FALSE(link.SendBuffer(MakeMessageCode("PFFR"), big.data(), big.size()));
  EXPECT_TRUE(peer.SeesClose());

  // A closed editor: no SIGPIPE ends the test, the sends just fail.
  peer.CloseClient();
  for (int i = 0; i < 3; ++i) link.SendMessage(MakeMessageCode("LOGM"), big.data(), 1 << 20);
  std::string payload;
  link.ReceiveMessage(payload);  // notices, and reconnects once
  EXPECT_TRUE(peer.Accept());
  EXPECT_TRUE(link.IsConnected());
}

// The reader thread blocks in EditorRequest while this thread plays the editor. The answer is sent
// last, so the waiting request has to read past LCON, CONS and EXIT and keep them for the
// receivers without acting on them.
TEST_F(EditorLink, MessagesThatArriveWhileAFileRequestWaitsStayQueuedInOrder) {
  ConnectToPeer();
  TDebugLink* previous = GetDebugLink();
  SetDebugLink(&link);
  SetFileServing(true);
  std::string answer;
  std::atomic<bool> answered{false};
  std::thread reader([&] { answered = EditorRequest("READ", "7;0;3;", answer); });
  std::string code;
  std::string payload;
  // Log lines travel over the same link, so frames that carry them are skipped until the request
  // turns up.
  ASSERT_TRUE(peer.ReceiveNonLog(code, payload));
  EXPECT_EQ(code, "READ");
  peer.Send("LCON");
  peer.Send("CONS", "Diag;1");
  peer.Send("EXIT");
  // Meanwhile another thread logs: nothing waits on the reader.
  LOG_INF(u"logged while a read waits");
  peer.Send("READ", "abc");
  reader.join();
  SetFileServing(false);
  SetDebugLink(previous);
  // answer is a plain string written by the reader, so it may be read only after the join.
  EXPECT_TRUE(answered);
  EXPECT_EQ(answer, "abc");
  // No polling is needed: these messages came before the answer on the same stream, so they are
  // already queued.
  EXPECT_EQ(link.ReceiveMessage(payload), MakeMessageCode("LCON"));
  EXPECT_EQ(link.ReceiveMessage(payload), MakeMessageCode("CONS"));
  EXPECT_EQ(link.ReceiveMessage(payload), MakeMessageCode("EXIT"));
}

// Three threads take part. This one runs Lua and stops at the breakpoint, the second logs and asks
// for a file during the pause, and the third plays the editor. Lua goes on only after LCON, which
// the editor sends once the log line, the file request and the evaluation have come through. A
// pause that held a lock the others need would therefore hang here.
TEST_F(EditorLink, OtherThreadsLogAndReadFilesWhileLuaIsPaused) {
  ConnectToPeer();
  TDebugLink* previous = GetDebugLink();
  SetDebugLink(&link);
  SetFileServing(true);
  SetLuaPausePollMs(1);
  lua_State* L = luaL_newstate();
  InstallLuaDebugHook(L);
  ResetLuaDebugger();
  AddLuaBreakpoints("(5,30);1;");
  std::atomic<bool> paused{false};
  std::atomic<bool> exists{false};
  std::thread other([&] {
    while (!paused) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    LOG_INF(u"from another thread");
    // A path of its own each run: answers are kept for the process.
    static int round = 0;
    exists = FileExists(u"served" + Utf8StdStringToWString(std::to_string(++round)) + u".txt");
  });
  std::thread editor([&] {
    std::string code;
    std::string payload;
    bool logged = false;
    bool answered = false;
    while (peer.Receive(code, payload)) {
      // The break message is the signal that Lua has stopped. The other thread waits for it, so
      // its work falls within the pause.
      if (code == "LBRK") paused = true;
      if (code == "LOGM" && payload.find("from another thread") != std::string::npos) logged = true;
      if (code == "EXIS") {
        peer.Send("EXIS", "1");
        answered = true;
      }
      if (code == "LVAL") break;
      // The expression is sent only after the log line and the file request were seen, so its
      // answer marks the end of the exchange.
      if (logged && answered) peer.Send("LVAL", "2*3");
    }
    EXPECT_EQ(payload, "3;2*3;8;6.000000;");
    peer.Send("LCON");
  });
  const std::string chunk = "local a = 1\n";
  EXPECT_EQ(luaL_loadbuffer(L, chunk.data(), chunk.size(), "(5,30)"), LUA_OK);
  EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK);
  // Both threads are joined before the link and file serving are reset, because FileExists on the
  // other thread still depends on them.
  editor.join();
  other.join();
  lua_close(L);
  ResetLuaDebugger();
  SetLuaPausePollMs(10);
  SetFileServing(false);
  SetDebugLink(previous);
  EXPECT_TRUE(exists);
}

}  // namespace
