// Tests of the scripts' downloads against a loopback HTTP server: into a
// file and into memory, redirects, error statuses, a port where nothing
// listens, refused protocols and redirect loops, and the callback's
// reference held for exactly the transfer's life; against loopback HTTPS
// servers, the verification of their certificates.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "SystemTestSupport.h"
#include "LogCapture.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "TlsTestSupport.h"
#include "data/hooks/ScriptRef.h"
#include "lua/api/ScriptTransfers.h"
#include "support/ScopedHooks.h"

namespace lua_test {
namespace {

// The script object a transfer calls back: what it received, how often.
struct TCallbackRecord {
  int calls = 0;
  bool hadReceived = false;
  std::string received;
};

void RecordCallback(const TScriptRef& scriptObject, const std::string* received) {
  auto* record = static_cast<TCallbackRecord*>(scriptObject.Get());
  ++record->calls;
  record->hadReceived = received != nullptr;
  if (received != nullptr) record->received = *received;
}

// Counts the references that transfers hold to their callbacks.
class TCountingScriptHooks : public TScriptHooks {
 public:
  int references = 0;
  int guardedCalls = 0;
  void IncRef(void*) override { ++references; }
  void DecRef(void*) override { --references; }
  bool RunGuarded(void (*fn)(void*), void* context) override {
    ++guardedCalls;
    fn(context);
    return true;
  }
};

class ScriptTransfers : public ::testing::Test {
 protected:

  static TTransferCallback Callback(TCallbackRecord& record) {
    return TTransferCallback(TScriptRef::Retain(&record), &RecordCallback);
  }

  // Pumps until no transfer runs (at most ten seconds).
  static bool PumpUntilDone() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (GetRunningScriptTransferCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      PumpScriptTransfers();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return GetRunningScriptTransferCount() == 0;
  }

  std::string ReadBack(const std::string& path) const { return ReadText(path); }

  TLoopbackHttpServer m_server;
  TCountingScriptHooks m_hooks;
  TTempFolder m_folder;

 private:
  TScopedHooks m_installed{&InstallScriptHooks, &m_hooks};
};

TEST_F(ScriptTransfers, MemoryAndFileDownloads) {
  TCallbackRecord memory, file, big;
  const std::string path = m_folder.Native("ok.txt");
  const std::string bigPath = m_folder.Native("big.bin");
  ASSERT_TRUE(StartScriptTransfer(m_server.Url("/ok"), nullptr, Callback(memory)));
  ASSERT_TRUE(StartScriptTransfer(m_server.Url("/ok"), &path, Callback(file)));
  ASSERT_TRUE(StartScriptTransfer(m_server.Url("/big"), &bigPath, Callback(big)));
  EXPECT_EQ(GetRunningScriptTransferCount(), 3);
  EXPECT_EQ(m_hooks.references, 3);
  ASSERT_TRUE(PumpUntilDone());

  EXPECT_EQ(memory.calls, 1);
  EXPECT_TRUE(memory.hadReceived);
  EXPECT_EQ(memory.received, "hello");
  EXPECT_EQ(file.calls, 1);
  EXPECT_FALSE(file.hadReceived);
  EXPECT_EQ(ReadBack(path), "hello");
  EXPECT_EQ(big.calls, 1);
  EXPECT_EQ(ReadBack(bigPath), TLoopbackHttpServer::BigBody());
  // Every callback ran under the guard and gave its reference back there:
  // three calls, three releases.
  EXPECT_EQ(m_hooks.guardedCalls, 6);
  EXPECT_EQ(m_hooks.references, 0);
  // Nothing more arrives for finished transfers.
  PumpScriptTransfers();
  EXPECT_EQ(memory.calls, 1);
}

TEST_F(ScriptTransfers, RedirectsAndErrorStatuses) {
  TCallbackRecord redirected, missing;
  const std::string missingPath = m_folder.Native("missing.html");
  ASSERT_TRUE(StartScriptTransfer(m_server.Url("/redirect"), nullptr, Callback(redirected)));
  ASSERT_TRUE(StartScriptTransfer(m_server.Url("/missing"), &missingPath, Callback(missing)));
  TLogCapture log;
  ASSERT_TRUE(PumpUntilDone());
  EXPECT_EQ(redirected.calls, 1);
  EXPECT_EQ(redirected.received, "hello");
  // An error status is called back like a success, with its body written.
  EXPECT_EQ(missing.calls, 1);
  EXPECT_EQ(ReadBack(missingPath), "not here");
  EXPECT_TRUE(log.Contains("HTTP status 404")) << log.Text();
}

TEST_F(ScriptTransfers, FailedConnectionsAreCalledBackEmpty) {
  TCallbackRecord closed, ftp, loop;
  const std::string closedUrl = "http://127.0.0.1:" + std::to_string(TLoopbackHttpServer::ClosedPort()) + "/x";
  ASSERT_TRUE(StartScriptTransfer(closedUrl, nullptr, Callback(closed)));
  // A redirect off the web is not followed; neither is an endless one.
  ASSERT_TRUE(StartScriptTransfer(m_server.Url("/ftp"), nullptr, Callback(ftp)));
  ASSERT_TRUE(StartScriptTransfer(m_server.Url("/loop"), nullptr, Callback(loop)));
  TLogCapture log;
  ASSERT_TRUE(PumpUntilDone());
  EXPECT_EQ(closed.calls, 1);
  EXPECT_TRUE(closed.hadReceived);
  EXPECT_EQ(closed.received, "");
  EXPECT_EQ(ftp.calls, 1);
  EXPECT_EQ(ftp.received, "");
  EXPECT_EQ(loop.calls, 1);
  EXPECT_EQ(loop.received, "");
  EXPECT_LE(m_server.RequestCount(), 2 + 21);
  EXPECT_TRUE(log.Contains("curl code 7")) << log.Text();
  EXPECT_EQ(m_hooks.references, 0);
}

TEST_F(ScriptTransfers, RefusedStartsNeverCallBack) {
  TCallbackRecord record;
  const std::string badPath = m_folder.Native("no-such-folder/file.txt");
  TLogCapture log;
  EXPECT_FALSE(StartScriptTransfer(m_server.Url("/ok"), &badPath, Callback(record)));
  EXPECT_TRUE(log.Contains("cannot create")) << log.Text();
  EXPECT_EQ(GetRunningScriptTransferCount(), 0);
  // The callback given in was released at once.
  EXPECT_EQ(m_hooks.references, 0);
  // Scripts reach no local files or other protocols through a download.
  EXPECT_TRUE(StartScriptTransfer("file:///etc/hostname", nullptr, Callback(record)));
  ASSERT_TRUE(PumpUntilDone());
  EXPECT_EQ(record.calls, 1);
  EXPECT_EQ(record.received, "");
}

TEST_F(ScriptTransfers, AFailedFileWriteStopsTheTransfer) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TCallbackRecord record;
  const std::string full = "/dev/full";
  TLogCapture log;
  ASSERT_TRUE(StartScriptTransfer(m_server.Url("/big"), &full, Callback(record)));
  ASSERT_TRUE(PumpUntilDone());
  EXPECT_TRUE(log.Contains("the file could not be written")) << log.Text();
  EXPECT_TRUE(log.Contains("curl code 23")) << log.Text();
  // The script is still called back.
  EXPECT_EQ(record.calls, 1);
  EXPECT_EQ(m_hooks.references, 0);
}

TEST_F(ScriptTransfers, CallbacksMayStartTransfers) {
  struct TChain {
    std::string url;
    TCallbackRecord second;
    int calls = 0;
  } chain{m_server.Url("/ok"), {}, 0};
  TTransferCallback first(TScriptRef::Retain(&chain), [](const TScriptRef& object, const std::string*) {
    auto* c = static_cast<TChain*>(object.Get());
    ++c->calls;
    EXPECT_TRUE(StartScriptTransfer(c->url, nullptr, TTransferCallback(TScriptRef::Retain(&c->second), &RecordCallback)));
    // Pumping from inside a callback does nothing.
    PumpScriptTransfers();
  });
  ASSERT_TRUE(StartScriptTransfer(m_server.Url("/ok"), nullptr, std::move(first)));
  ASSERT_TRUE(PumpUntilDone());
  EXPECT_EQ(chain.calls, 1);
  EXPECT_EQ(chain.second.calls, 1);
  EXPECT_EQ(chain.second.received, "hello");
}

// The test's authority for the transfers started in one scope.
class TTestAuthorityScope {
 public:
  explicit TTestAuthorityScope(const std::string& pem) { SetScriptTransferTestAuthority(pem); }
  ~TTestAuthorityScope() { SetScriptTransferTestAuthority(std::string()); }
  TTestAuthorityScope(const TTestAuthorityScope&) = delete;
  TTestAuthorityScope& operator=(const TTestAuthorityScope&) = delete;
};

// HTTPS downloads into files from servers on 127.0.0.1: a certificate that
// signs itself is refused, one signed by the authority the test hands over
// is taken and the file arrives whole, and one from that authority for
// another host name is refused. Without the test's call the environment's
// certificate files of OpenSSL and curl, which name both, make neither
// trusted.
TEST_F(ScriptTransfers, TlsPeersAreVerified) {
  const TTestCertificate authority = TTestCertificate::Authority("Corvantine Test Authority");
  const TTestCertificate selfSigned = TTestCertificate::Server("IP:127.0.0.1", nullptr);
  const TTestCertificate signedByAuthority = TTestCertificate::Server("IP:127.0.0.1", &authority);
  const TTestCertificate otherHost = TTestCertificate::Server("DNS:other.test", &authority);
  const std::string body = TLoopbackHttpServer::BigBody();
  TLoopbackTlsServer selfServer(selfSigned, body);
  TLoopbackTlsServer signedServer(signedByAuthority, body);
  TLoopbackTlsServer otherServer(otherHost, body);
  struct Case {
    const char* what;
    const TLoopbackTlsServer& server;
    bool trusted;
  };
  auto download = [&](const Case& c, const std::string& name) {
    SCOPED_TRACE(c.what);
    TCallbackRecord record;
    const std::string path = m_folder.Native(name);
    const std::string url = c.server.Url("/file");
    const int answered = c.server.Answered();
    TLogCapture log;
    ASSERT_TRUE(StartScriptTransfer(url, &path, Callback(record)));
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(record.calls, 1);
    if (c.trusted) {
      EXPECT_EQ(ReadBack(path), body);
      EXPECT_EQ(c.server.Answered(), answered + 1);
      EXPECT_FALSE(log.Contains("failed")) << log.Text();
    } else {
      EXPECT_EQ(ReadBack(path), "");
      EXPECT_EQ(c.server.Answered(), answered);
      EXPECT_TRUE(log.Contains("Download of '" + url + "' failed: curl code 60")) << log.Text();
    }
  };
  {
    TTestAuthorityScope trust(authority.Pem());
    const Case cases[] = {
        {"signed by itself", selfServer, false},
        {"signed by the authority", signedServer, true},
        {"the authority's, for another host", otherServer, false},
    };
    int n = 0;
    for (const Case& c : cases) download(c, "tls-" + std::to_string(n++) + ".bin");
  }
  ASSERT_TRUE(m_folder.WriteFile("trusted.pem", authority.Pem() + selfSigned.Pem()));
  TScopedEnv certificateFile("SSL_CERT_FILE", m_folder.Native("trusted.pem"));
  TScopedEnv certificateFolder("SSL_CERT_DIR", m_folder.Native());
  TScopedEnv curlBundle("CURL_CA_BUNDLE", m_folder.Native("trusted.pem"));
  const Case untrusted[] = {
      {"signed by itself, named by the environment", selfServer, false},
      {"signed by the authority, named by the environment", signedServer, false},
  };
  int n = 0;
  for (const Case& c : untrusted) download(c, "env-" + std::to_string(n++) + ".bin");
  EXPECT_EQ(m_hooks.references, 0);
}

}  // namespace
}  // namespace lua_test
