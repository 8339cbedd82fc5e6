// Test fixtures of the store platforms: a program folder of its own for one
// test, holding copies of the fake store libraries (or of the negative
// fixtures) under the real libraries' names, and the state of a copy that a
// wrapper loaded. Each copy is a library of its own to the loader, so a test
// never sees what an earlier test's copy recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/DynamicLibrary.h"
#include "files/TStandardPaths.h"
#include "platforms/TGameClientSDK.h"
#include "platforms/fakes/FakeStores.h"
#include "support/FileHelpers.h"
#include "support/TempFolder.h"

inline constexpr const char* kSteamLibraryName = "libsteam_api.so";
inline constexpr const char* kGalaxyLibraryName = "libGalaxy.so";
inline constexpr const char* kEosLibraryName = "libEOSSDK-Linux-Shipping.so";

class TStoreProgramFolder {
 public:
  TStoreProgramFolder() { TStandardPaths::SetProgramFolderOverride(m_folder.Engine()); }
  ~TStoreProgramFolder() { TStandardPaths::SetProgramFolderOverride(WString()); }
  TStoreProgramFolder(const TStoreProgramFolder&) = delete;
  TStoreProgramFolder& operator=(const TStoreProgramFolder&) = delete;

  // A copy of the built library (a FAKE_*_LIBRARY path) under the name.
  void Put(const char* builtLibrary, const char* name) const {
    ASSERT_TRUE(WriteBytes(Path(name), ReadBytes(builtLibrary))) << builtLibrary;
  }
  // A text file under the name: it exists but does not load.
  void PutText(const char* name) const { ASSERT_TRUE(WriteText(Path(name), "not a library\n")); }

  std::string Path(const char* name) const { return m_folder.Native(name); }
  // As the wrappers write it in their messages.
  std::string EnginePath(const char* name) const { return EngineForm(Path(name)); }
  const TTempFolder& Folder() const { return m_folder; }

 private:
  TTempFolder m_folder{"corv-store"};
};

// The state of the copy at the path, reached while a wrapper holds it loaded
// (kLibraryAlreadyLoaded); Pin() keeps it loaded from before the wrapper is
// made, so it can be told how to answer first.
template <class TState>
class TFakeStore {
 public:
  TFakeStore(std::string path, const char* stateFunction) : m_path(std::move(path)), m_function(stateFunction) {}
  ~TFakeStore() { Unpin(); }
  TFakeStore(const TFakeStore&) = delete;
  TFakeStore& operator=(const TFakeStore&) = delete;

  // Loads the copy for the fixture's own use; its state is the wrapper's
  // once the wrapper loads the same path.
  TState* Pin() {
    if (m_pin == nullptr) LoadDynamicLibrary(m_pin, Utf8StdStringToWString(m_path));
    return StateOf(m_pin);
  }
  void Unpin() {
    if (m_pin != nullptr) FreeDynamicLibrary(m_pin);
    m_pin = nullptr;
  }
  // Whether the copy is in the process (without loading it).
  bool IsInProcess() const {
    TLibraryHandle handle = nullptr;
    if (!LoadDynamicLibrary(handle, Utf8StdStringToWString(m_path), kLibraryAlreadyLoaded)) return false;
    FreeDynamicLibrary(handle);
    return true;
  }
  // The state of the loaded copy; null when it is not loaded.
  TState* State() {
    if (m_pin != nullptr) return StateOf(m_pin);
    TLibraryHandle handle = nullptr;
    if (!LoadDynamicLibrary(handle, Utf8StdStringToWString(m_path), kLibraryAlreadyLoaded)) return nullptr;
    TState* state = StateOf(handle);
    FreeDynamicLibrary(handle);  // the wrapper's own reference keeps it
    return state;
  }
  TState* operator->() { return State(); }

 private:
  TState* StateOf(TLibraryHandle handle) const {
    using TStateFunction = TState* (*)();
    auto function = reinterpret_cast<TStateFunction>(GetLibrarySymbol(handle, Utf8StdStringToWString(m_function)));
    return function != nullptr ? function() : nullptr;
  }

  std::string m_path;
  std::string m_function;
  TLibraryHandle m_pin = nullptr;
};

// The copies under their real names in the folder.
struct TFakeSteamLibrary : TFakeStore<TFakeSteamState> {
  explicit TFakeSteamLibrary(const TStoreProgramFolder& folder)
      : TFakeStore(folder.Path(kSteamLibraryName), "CorvFakeSteamState") {}
};
struct TFakeGalaxyLibrary : TFakeStore<TFakeGalaxyState> {
  explicit TFakeGalaxyLibrary(const TStoreProgramFolder& folder)
      : TFakeStore(folder.Path(kGalaxyLibraryName), "CorvFakeGalaxyState") {}
};
struct TFakeEosLibrary : TFakeStore<TFakeEosState> {
  explicit TFakeEosLibrary(const TStoreProgramFolder& folder)
      : TFakeStore(folder.Path(kEosLibraryName), "CorvFakeEosState") {}
};

// The fake Steam and Galaxy libraries side by side in a program folder of
// their own, pinned, so a test tells both how to answer before the holder's
// wrappers load them.
class TFakeSteamAndGalaxy {
 public:
  // The built libraries (FAKE_STEAM_LIBRARY, FAKE_GALAXY_LIBRARY).
  TFakeSteamAndGalaxy(const char* builtSteam, const char* builtGalaxy) {
    m_folder.Put(builtSteam, kSteamLibraryName);
    m_folder.Put(builtGalaxy, kGalaxyLibraryName);
    steam = m_steamLibrary.Pin();
    galaxy = m_galaxyLibrary.Pin();
  }
  // Fresh Steam and Galaxy wrappers in the holder, which load the copies.
  void LoadInto(TGameClientSDK& sdk) const {
    sdk.SetSteam(std::make_unique<TSteamSDK>());
    sdk.SetGalaxy(std::make_unique<TGalaxySDK>());
  }

  // The copies' states; null where a copy did not load.
  TFakeSteamState* steam = nullptr;
  TFakeGalaxyState* galaxy = nullptr;

 private:
  TStoreProgramFolder m_folder;
  TFakeSteamLibrary m_steamLibrary{m_folder};
  TFakeGalaxyLibrary m_galaxyLibrary{m_folder};
};
