// Test helper: one game control at a time in the test process, with the
// per-user folders, the current folder, the mounted containers and the
// passwords put back when it ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/Paths.h"
#include "commands/framework/CommandFramework.h"
#include "data/TCorvantine.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/EntityTestSupport.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TStandardPaths.h"
#include "game/EngineEvents.h"
#include "game/GameControl.h"
#include "game/PlayerState.h"
#include "scene/savegames/TMSavegame.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

class GameControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TStandardPaths::ResetSettings();
    // The savegames go to this test's own folder, not the one a test before
    // it left cached.
    InitSavegameFolder();
    UnmountAllContainers();
    ClearEngineEvents();
    m_control = std::make_unique<TGameControl>();
  }
  void TearDown() override {
    DeleteControl();
    ClearEngineEvents();
    ShutdownCommands();
    UnmountAllContainers();
    TStandardPaths::ResetSettings();
    ResetPasswordsToDefaults();
    g_gamePassword = kDefaultGamePassword;
    TCorvantine::SetBackLinksOff(false);
  }

  // The game control goes with its registry, as the shutdown lets them go.
  void DeleteControl() {
    if (!m_control) return;
    std::unique_ptr<TCorvantineGame> registry = m_control->TakeGameRegistry();
    m_control.reset();
    registry.reset();
  }

  // Opens and loads the game file (no loading screen, no renderer).
  bool OpenAndLoad(const std::string& path, const WString& language = WString()) {
    WString name = Utf8StdStringToWString(path);
    WString password;
    if (!m_control->OpenGameFile(name, password, true)) return false;
    return m_control->LoadGameData(name, password, language, false, TCreateRendererFunction());
  }

  entity_test::TEntitySweep m_sweep;  // the characters' entities
  TTempFolder m_temp{"corv-game"};
  TScopedEnv m_dataHome{"XDG_DATA_HOME", m_temp.Native("data")};
  TCurrentFolder m_folder{m_temp.Native()};
  std::unique_ptr<TGameControl> m_control;
};
