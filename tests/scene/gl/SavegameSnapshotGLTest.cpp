// Savegames on OpenGL (llvmpipe): the renderer's kept screenshot becomes
// member 1 of the file, a WebP of exactly the slot's size showing what was
// drawn, beside the saved data as member 0; the slot shows it again.
#include <gtest/gtest.h>

#include "base/ByteOrder.h"
#include "base/Paths.h"
#include "data/TXMLWriter.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TComposedFileBuilder.h"
#include "files/TStandardPaths.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"
#include "scene/SceneGameFixture.h"
#include "scene/savegames/TMSavegame.h"
#include "support/FileHelpers.h"
#include "support/GLHarness.h"
#include "support/TempFolder.h"

using namespace scene_test;

namespace {

// The GL harness, the window, the render size and the test picture share these numbers. The
// picture splits at x = 32, and the tests choose their sample points from that.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Each test gets a real renderer, published through g_renderer, and a user folder inside a
// temporary directory, so that the savegames written here stay out of the real one.
class TSavegameSnapshotGLTest : public TSceneGameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    InstallPictureHandlers();
    TRendererOptions options;
    // The harness already made the GL device and keeps it, so the renderer must neither create nor
    // release one.
    options.ownsDevice = false;
    options.windowSize = TPoint(kWidth, kHeight);
    renderer = std::make_unique<TRenderer>(options);
    g_renderer = renderer.get();
    TPoint render(kWidth, kHeight);
    TRect viewport;
    ASSERT_TRUE(renderer->Init(TPoint(kWidth, kHeight), render, viewport));
    // The override has to come before InitSavegameFolder, which sets up the savegame folder from
    // the user folder in force at that moment.
    TStandardPaths::SetUserFolderOverride(folder.Engine("user"));
    InitSavegameFolder();
  }
  void TearDown() override {
    // Containers opened by a test are unmounted first, while the temporary folder still exists.
    // Resetting the paths and initialising the folder again keeps the override from reaching later
    // tests.
    UnmountAllContainers();
    renderer.reset();
    g_renderer = nullptr;
    TStandardPaths::ResetSettings();
    InitSavegameFolder();
  }
  // Red on the left half, blue on the right, kept as the screenshot.
  void DrawAndKeep() {
    renderer->SetClearColor(0);
    renderer->BeginFrame(true, 0);
    renderer->FillRect(TRect(0, 0, kWidth / 2, kHeight), 0x0000FF, 1.0f);
    // The last two numbers of a TRect are width and height, so this one covers x from 32 to 63.
    // Red sits in the lowest byte of a colour and blue in bits 16 to 23.
    renderer->FillRect(TRect(kWidth / 2, 0, kWidth / 2, kHeight), 0xFF0000, 1.0f);
    renderer->EndFrame(TEndFrame::ApplyPasses);
    renderer->TakeScreenshot(true);
  }
  std::unique_ptr<TXMLStringWriter> SavedData() {
    auto writer = std::make_unique<TXMLStringWriter>();
    writer->SetFileName(kSavegameDataEntryName);
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and this method
    // returns the writer.
    EXPECT_TRUE(game.SaveToWriter(*writer));
    return writer;
  }

  // Declared before the renderer, so that the GL context is destroyed after it.
  TGLHarness gl{kWidth, kHeight};
  std::unique_ptr<TRenderer> renderer;
  TTempFolder folder{"corv-snapshot"};
};

TEST_F(TSavegameSnapshotGLTest, TheSnapshotIsAWebPOfTheSlotSizeShowingTheScreen) {
  DrawAndKeep();
  TMSavegame slot(false, 0, 32, 20, &game);
  ASSERT_TRUE(slot.Write(*SavedData()));
  const std::string path = folder.Native("user/Savegames/savegame00.dat");
  const std::vector<uint8_t> bytes = ReadBytes(path);
  // Stops here on a short file, since the next checks read eight bytes: four of signature, then
  // the member count in big-endian order.
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "COR5");
  EXPECT_EQ(LoadBE32(bytes.data() + 4), 2u) << "the saved data and the snapshot";

  // The snapshot is loaded by its member name, so the container must be open first.
  ASSERT_TRUE(OpenSavegameContainer(MakeCanonicalPath(slot.GetFilePath()), GetSavegamePassword()));
  TPictureIO snapshot;
  ASSERT_TRUE(snapshot.LoadFile(u"ctp_savepic0.webp#g#-01#00001#", TPictureLoadMode::kDecodeOnly));
  EXPECT_EQ(snapshot.GetWidth(), 32);
  EXPECT_EQ(snapshot.GetHeight(), 20);
  // Lossy WebP of a scaled picture: the halves keep their colours.
  const uint32_t left = snapshot.GetPixelColour(TPoint(4, 10), 1.0f);
  const uint32_t right = snapshot.GetPixelColour(TPoint(28, 10), 1.0f);
  // The slot is 32 wide, so the colours meet at x = 16. The points at x = 4 and x = 28 lie well
  // away from that edge, where scaling and compression mix them.
  EXPECT_GT(left & 0xFF, 200u) << std::hex << left;
  EXPECT_LT((left >> 16) & 0xFF, 50u) << std::hex << left;
  EXPECT_GT((right >> 16) & 0xFF, 200u) << std::hex << right;
  EXPECT_LT(right & 0xFF, 50u) << std::hex << right;
  // No temporary file is left beside the savegame.
  EXPECT_FALSE(PathExists(folder.Native("user/Savegames/.savegame00.dat.tmp")));

  // The slot shows the new snapshot at once.
  TMatrix3 identity;
  slot.DrawSnapshot(identity);
  ASSERT_NE(slot.GetSnapshot().GetTexture(), nullptr);
  EXPECT_EQ(slot.GetSnapshot().GetWidth(), 32);
}

TEST_F(TSavegameSnapshotGLTest, ASlotOfTheMenuSavesIntoANewNumber) {
  DrawAndKeep();
  TCorObjRef menu = NewScene("menu");
  menu.SetBool(F::SceneIsMenu, true);
  menu.SetRects(F::SceneSavegameAreas, {TRect(0, 0, 16, 12), TRect(20, 0, 16, 12)});
  THScene& scene = EnterScene(menu);
  // The point (2, 2) lies in the first of the two areas, which is 16 by 12. The snapshot must take
  // that size, not the screen's 64 by 48.
  scene.SelectSavegameAt(TPoint(2, 2));
  TMSavegame* slot = scene.GetSelectedSavegame(true);
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(slot->Write(*SavedData()));
  ASSERT_TRUE(OpenSavegameContainer(MakeCanonicalPath(slot->GetFilePath()), GetSavegamePassword()));
  TPictureIO snapshot;
  ASSERT_TRUE(snapshot.LoadFile(u"ctp_savepic0.webp#g#-01#00001#", TPictureLoadMode::kDecodeOnly));
  EXPECT_EQ(snapshot.GetWidth(), 16);
  EXPECT_EQ(snapshot.GetHeight(), 12);
  EXPECT_TRUE(slot->IsLoaded());
  scene.DrawSavegameSnapshots();
  EXPECT_NE(slot->GetSnapshot().GetTexture(), nullptr);
  LeaveCurrentScene();
}

}  // namespace
