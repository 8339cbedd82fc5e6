// Downloads and movies from scripts: a memory download's text and a file
// download's end reach the callback (which the transfer holds until then),
// a file that cannot be made starts nothing; Movie objects without a
// player, a movie that cannot be read, and objects without an entity.

#include <chrono>
#include <thread>

#include "EngineNativesFixture.h"
#include "lua/api/ScriptTransfers.h"
#include "lua/api/SystemTestSupport.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/engine/natives/MediaNatives.h"
#include "nemra/runtime/bindings/VectorValues.h"
#include "nemra/runtime/library/NativeObjects.h"
#include "support/TempFolder.h"

using namespace engine_test;

namespace {

std::vector<std::string> g_received;
int g_ends = 0;
void Receive(void*, void* text) { g_received.emplace_back(ScriptStringView(text)); }
void End(void*) { ++g_ends; }

template <auto Invoke>
TFakeFunctionClass& ClassOf() {
  static TFakeFunctionClass functions(reinterpret_cast<void*>(Invoke));
  return functions;
}

bool PumpUntilDone() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (GetRunningScriptTransferCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    PumpScriptTransfers();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return GetRunningScriptTransferCount() == 0;
}

class TMediaNativesTest : public TEngineNativesTest {
 protected:
  TMediaNativesTest() {
    g_received.clear();
    g_ends = 0;
  }
  lua_test::TLoopbackHttpServer server;
  TTempFolder folder;
};

TEST_F(TMediaNativesTest, DownloadsCallBackOnceTheyEnd) {
  THeld memory(ClassOf<&Receive>().New());
  THeld file(ClassOf<&End>().New());
  TScriptString ok(server.Url("/ok").c_str());
  const std::string path = folder.Native("ok.txt");
  TScriptString target(path.c_str());
  NetworkDownloadMemory(ok.Get(), memory.Get());
  NetworkDownloadFile(ok.Get(), target.Get(), file.Get());
  EXPECT_EQ(StrongCount(memory.Get()), 2) << "held for the transfer";
  EXPECT_EQ(StrongCount(file.Get()), 2);
  ASSERT_TRUE(PumpUntilDone());
  EXPECT_EQ(g_received, (std::vector<std::string>{"hello"}));
  EXPECT_EQ(g_ends, 1);
  EXPECT_EQ(ReadText(path), "hello");
  EXPECT_EQ(StrongCount(memory.Get()), 1);
  EXPECT_EQ(StrongCount(file.Get()), 1);

  // A file in a folder that does not exist: no transfer, no call.
  TScriptString nowhere(folder.Native("missing/folder/ok.txt").c_str());
  NetworkDownloadFile(ok.Get(), nowhere.Get(), file.Get());
  EXPECT_EQ(GetRunningScriptTransferCount(), 0);
  EXPECT_EQ(StrongCount(file.Get()), 1);
  // A null callback downloads without calling anything.
  NetworkDownloadMemory(ok.Get(), nullptr);
  ASSERT_TRUE(PumpUntilDone());
  EXPECT_EQ(g_received.size(), 1u);
}

TEST_F(TMediaNativesTest, MoviesWithoutAPlayerAnswerNothing) {
  EXPECT_EQ(MovieDraw(nullptr), 0);
  EXPECT_EQ(MovieDrawAt(nullptr, 0, 0, 10, 10), 0);
  EXPECT_EQ(MovieGetTime(nullptr), 0.0f);
  EXPECT_EQ(MovieGetDuration(nullptr), 0.0f);
  MoviePause(nullptr);
  MovieResume(nullptr);
  MovieSetTime(nullptr, 1.0f);
  MovieFinish(nullptr);

  // A movie that cannot be read: the object owns its player, drawing it
  // comes to fail, and its end deletes the player.
  const std::string missingPath = "corpath:" + folder.Native("missing.ogv");
  TScriptString missing(missingPath.c_str());
  THeld movie(MovieOpen(missing.Get()));
  ASSERT_NE(movie.Get(), nullptr);
  EXPECT_EQ(StrongCount(movie.Get()), 1);
  // The reader gives up in its own thread: drawing fails from then on.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (MovieDraw(movie.Get()) != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(MovieDraw(movie.Get()), 0);
  MovieFinish(movie.Get());
  MovieFinish(movie.Get());
  movie.Reset();

  // A scene object without an entity has no movie and starts none.
  const TCorObjRef scene = Scene("Hall");
  const TCorObjRef door = Add(SchemaTable::Objects, scene, SchemaId::SceneObjects, "Door");
  THeld self(Wrapper(door));
  EXPECT_EQ(ObjectGetMovie(self.Get()), nullptr);
  alignas(8) unsigned char path[kStringSize];
  ConstructWide(path, u"corpath:door.ogv");
  const NrPoint offset{1, 2};
  ObjectStartMovie(self.Get(), path, 1, 1.0f, &offset, 1);
  WStringCleanUpValue(path);
  EXPECT_EQ(ObjectGetMovie(self.Get()), nullptr);
}

}  // namespace
