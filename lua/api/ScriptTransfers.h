// The scripts' HTTP downloads (the Nemra "Network" natives): a URL into a
// file or into memory, then a callback. They run on libcurl's multi
// interface and move on only in PumpScriptTransfers, which the main loop
// calls first in every pass (paused or not), so no download stalls a frame.
// Downloads follow "http" and "https" only (also when redirected), at most
// 20 redirects, with TLS peers verified. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "data/hooks/ScriptRef.h"

// What a transfer calls once it ends, whatever the outcome: a script
// callable, held (TScriptRef) for the transfer's life. Move-only.
class TTransferCallback {
 public:
  // received: the bytes of a memory download; null for a file download.
  using TInvoke = void (*)(const TScriptRef& scriptObject, const std::string* received);

  TTransferCallback() = default;
  TTransferCallback(TScriptRef scriptObject, TInvoke invoke);
  TTransferCallback(TTransferCallback&& other) noexcept;
  TTransferCallback& operator=(TTransferCallback&& other) noexcept;
  TTransferCallback(const TTransferCallback&) = delete;
  TTransferCallback& operator=(const TTransferCallback&) = delete;

  explicit operator bool() const { return m_invoke != nullptr; }
  // Inside the Nemra failure guard: a failing callback ends there.
  void Call(const std::string* received) const;

 private:
  TScriptRef m_scriptObject;
  TInvoke m_invoke = nullptr;
};

// Starts a download of url into the file (UTF-8 path, created or emptied;
// null: into memory). False, and no transfer, when the file cannot be
// created or libcurl refuses the transfer; the callback is then never
// called.
bool StartScriptTransfer(const std::string& url, const std::string* filePath, TTransferCallback callback);

// Lets the running transfers move on without waiting; each finished one
// closes its file and calls its callback (failed connections and HTTP error
// statuses alike: the script sees only the bytes received).
void PumpScriptTransfers();

// The number of transfers not finished yet.
int GetRunningScriptTransferCount();

// Ends every running transfer without calling its callback, which is
// released now: the game control's end calls it, while the script runtime
// that the callbacks belong to still runs (a transfer left to the end of
// the process would release its callback after the runtime).
void CancelScriptTransfers();

// libcurl's process-wide set-up, once (the transfers and the curl binding).
void EnsureCurlGlobalInit();

// For tests only: the transfers started after it verify TLS peers against
// this authority's certificate (PEM) in place of the system's store; an
// empty text gives the system's store back. Nothing else chooses what the
// transfers trust: no game file, script, setting or environment variable.
void SetScriptTransferTestAuthority(const std::string& pem);
