// Store libraries: their path in the program's folder, loading by full path
// and the look-up of entry points.
#include "platforms/StoreLibrary.h"

#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "files/TStandardPaths.h"

bool TStoreLibrary::Load(const char16_t* baseName, const char16_t* linuxFile, const char16_t* loadedMessage) {
  const WString folder = TStandardPaths().GetDataDir(false);
  m_path = MakeCanonicalPath(folder + u"/" + MakeLibraryFileName(baseName));
  // This platform's file name is the Linux one of the platform's table, not
  // the base name's ("libsteam_api.so", not "libsteam_api64.so").
  if (m_path.find(u".so") != WString::npos) m_path = MakeCanonicalPath(folder + u"/" + linuxFile);
  if (!FileExists(m_path)) return false;
  if (!LoadDynamicLibrary(m_handle, m_path)) {
    LOG_ERR(u"Unable to load dll: %s", m_path);
    m_handle = nullptr;
    return false;
  }
  LOG_INF(loadedMessage);
  return true;
}

TLibraryFunction TStoreLibrary::Find(const WString& name) const {
  return m_handle != nullptr ? GetLibrarySymbol(m_handle, name) : nullptr;
}

void TStoreLibrary::Unload() {
  if (m_handle != nullptr) FreeDynamicLibrary(m_handle);
  m_handle = nullptr;
}
