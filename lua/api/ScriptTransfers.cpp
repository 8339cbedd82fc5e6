// The scripts' downloads on one libcurl multi handle, created with the first
// transfer and kept for the run. A transfer lives in the running list from
// its start until the pump sees its completion.

#include "lua/api/ScriptTransfers.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "base/File.h"
#include "base/Log.h"
#include "base/WString.h"
#include "data/hooks/ScriptHooks.h"

namespace {

// Runs downloads side by side without blocking. StartScriptTransfer configures an easy handle,
// adds it to the shared multi handle and stores the owning record in g_transfers; no bytes move
// until PumpScriptTransfers runs. During the pump libcurl hands the data to ScriptTransferWrite,
// and each completion message is matched to its record by handle and passed to Finish, which frees
// the handle and then calls the script. The globals have no lock, so all of this has to stay on
// one thread.
constexpr long kTransferTimeoutSeconds = 3000;
constexpr long kConnectTimeoutSeconds = 5;
constexpr long kMaxRedirects = 20;

// libcurl keeps this record's address as the write context, so the record must not move while the
// transfer runs. The list holds unique_ptrs for that reason: growing or erasing moves the
// pointers, not the records.
struct TScriptTransfer {
  CURL* easy = nullptr;
  std::unique_ptr<wxFile> file;  // null for a memory download
  std::string url;
  std::string received;
  TTransferCallback callback;
  bool writeFailed = false;
};

CURLM* g_multi = nullptr;
std::string g_testAuthority;  // PEM; empty: the system's store
std::vector<std::unique_ptr<TScriptTransfer>> g_transfers;
bool g_pumping = false;

// libcurl compares the returned count with the size it offered; any other number ends the transfer
// with a write error.
size_t ScriptTransferWrite(char* data, size_t size, size_t count, void* context) {
  auto* transfer = static_cast<TScriptTransfer*>(context);
  const size_t n = size * count;
  if (!transfer->file) {
    transfer->received.append(data, n);
    return n;
  }
  // A chunk that does not reach the file stops the transfer: the rest of
  // the download would be lost as well.
  size_t written = 0;
  while (written < n) {
    // Write takes a 32-bit count, so a larger block is split: 3000000000 bytes go out as
    // 2147483647 and then 852516353.
    const int32_t chunk = (int32_t)std::min<size_t>(n - written, INT32_MAX);
    const int32_t wrote = transfer->file->Write(data + written, chunk);
    if (wrote != chunk) {
      LOG_ERR(u"Download of '%s': the file could not be written, the transfer stops",
              Utf8StdStringToWString(transfer->url));
      transfer->writeFailed = true;
      return 0;
    }
    written += (size_t)wrote;
  }
  return n;
}

// The handle leaves the multi handle before it is freed, and the file is closed before the
// callback, so a script can open the finished download at once.
void Finish(std::unique_ptr<TScriptTransfer> transfer, CURLcode result) {
  long status = 0;
  curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
  // An HTTP error page still gives CURLE_OK, so the status is tested as well; it stays 0 when no
  // response arrived. Either failure is only logged here.
  if (result != CURLE_OK || status >= 400) {
    LOG_WARN(u"Download of '%s' failed: curl code %d (%s), HTTP status %d", Utf8StdStringToWString(transfer->url),
             (int)result, Utf8StdStringToWString(curl_easy_strerror(result)), (int)status);
  }
  curl_multi_remove_handle(g_multi, transfer->easy);
  curl_easy_cleanup(transfer->easy);
  transfer->easy = nullptr;
  const bool toFile = transfer->file != nullptr;
  if (toFile) transfer->file->Close();
  transfer->file.reset();
  // The text belongs to the transfer, which is destroyed when this function returns, so the
  // pointer is good only during the call.
  if (transfer->callback) transfer->callback.Call(toFile ? nullptr : &transfer->received);
}

}  // namespace

TTransferCallback::TTransferCallback(TScriptRef scriptObject, TInvoke invoke)
    : m_scriptObject(std::move(scriptObject)), m_invoke(invoke) {}

// The source is left with a null function, so it tests false and its Call does nothing.
TTransferCallback::TTransferCallback(TTransferCallback&& other) noexcept
    : m_scriptObject(std::move(other.m_scriptObject)), m_invoke(std::exchange(other.m_invoke, nullptr)) {}

TTransferCallback& TTransferCallback::operator=(TTransferCallback&& other) noexcept {
  if (this != &other) {
    m_scriptObject = std::move(other.m_scriptObject);
    m_invoke = std::exchange(other.m_invoke, nullptr);
  }
  return *this;
}

void TTransferCallback::Call(const std::string* received) const {
  if (m_invoke == nullptr) return;
  RunInNemraFailureGuard([&] { m_invoke(m_scriptObject, received); });
}

void EnsureCurlGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartScriptTransfer(const std::string& url, const std::string* filePath, TTransferCallback callback) {
  auto transfer = std::make_unique<TScriptTransfer>();
  if (filePath != nullptr) {
    transfer->file = std::make_unique<wxFile>();
    if (!transfer->file->OpenWithMode(Utf8StdStringToWString(*filePath), u"wb")) {
      LOG_ERR(u"Download of '%s': cannot create '%s'", Utf8StdStringToWString(url),
              Utf8StdStringToWString(*filePath));
      return false;
    }
  }
  transfer->url = url;
  EnsureCurlGlobalInit();
  transfer->easy = curl_easy_init();
  if (transfer->easy == nullptr) {
    LOG_ERR(u"Download of '%s': libcurl gave no handle", Utf8StdStringToWString(url));
    return false;
  }
  CURL* easy = transfer->easy;
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Corvantine");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ScriptTransferWrite);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  // This limit covers the whole transfer, 50 minutes with connecting included; the next one covers
  // connecting alone.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  // A script's URL, and every redirect, stays on the web; TLS peers are
  // verified against the system's certificate store.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!g_testAuthority.empty()) {
    // libcurl takes its own copy, so changing the authority later does not touch transfers already
    // started.
    curl_blob authority{g_testAuthority.data(), g_testAuthority.size(), CURL_BLOB_COPY};
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &authority);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
  }
  // Keeps libcurl from using signals for its timeouts, which would act on the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  if (g_multi == nullptr) g_multi = curl_multi_init();
  if (g_multi == nullptr || curl_multi_add_handle(g_multi, easy) != CURLM_OK) {
    LOG_ERR(u"Download of '%s': libcurl refused the transfer", Utf8StdStringToWString(url));
    // Freed by hand, as the record's destructor does not release the handle.
    curl_easy_cleanup(easy);
    return false;
  }
  transfer->callback = std::move(callback);
  g_transfers.push_back(std::move(transfer));
  return true;
}

void PumpScriptTransfers() {
  // A callback that pumps again would walk the list it is called from.
  if (g_multi == nullptr || g_pumping) return;
  g_pumping = true;
  int running = 0;
  CURLMcode code;
  do {
    code = curl_multi_perform(g_multi, &running);
  } while (code == CURLM_CALL_MULTI_PERFORM);
  if (code != CURLM_OK) LOG_INF(u"Curl error: #%d", (int)code);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(g_multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    auto it = std::find_if(g_transfers.begin(), g_transfers.end(),
                           [&](const std::unique_ptr<TScriptTransfer>& t) { return t->easy == message->easy_handle; });
    if (it == g_transfers.end()) continue;
    // Copied now because the message is no longer valid once Finish removes the handle.
    const CURLcode result = message->data.result;
    // Out of the list before the callback runs: it may start transfers.
    std::unique_ptr<TScriptTransfer> transfer = std::move(*it);
    g_transfers.erase(it);
    Finish(std::move(transfer), result);
  }
  g_pumping = false;
}

// A transfer has left the list by the time its callback runs: with three running, the callback of
// the first to finish sees 2.
int GetRunningScriptTransferCount() { return (int)g_transfers.size(); }

void CancelScriptTransfers() {
  // Out of the list first: releasing a callback may run script code.
  std::vector<std::unique_ptr<TScriptTransfer>> cancelled;
  // The callbacks are released when the local list goes out of scope, after every handle is freed.
  // A transfer gets into the list only once g_multi exists, so the loop never uses a null multi
  // handle.
  cancelled.swap(g_transfers);
  for (std::unique_ptr<TScriptTransfer>& transfer : cancelled) {
    curl_multi_remove_handle(g_multi, transfer->easy);
    curl_easy_cleanup(transfer->easy);
    transfer->easy = nullptr;
    if (transfer->file) transfer->file->Close();
  }
}

void SetScriptTransferTestAuthority(const std::string& pem) { g_testAuthority = pem; }
