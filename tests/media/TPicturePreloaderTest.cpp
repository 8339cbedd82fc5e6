// The preloader threads with real pictures: a picture larger than the
// room left waits until the earlier ones are uploaded, failed files pass
// through the queues, withdrawn pictures are dropped, EnsureTexture takes
// pending pictures back or waits, and a stress run of random operations.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <random>

#include "PictureTestSupport.h"
#include "media/pictures/TPictureIO.h"
#include "media/pictures/TPicturePreloader.h"

using namespace picture_test;

namespace {

class TPicturePreloaderTest : public ::testing::Test {
 protected:
  std::string Native(const std::string& name) const { return temp.Native() + "/" + name; }
  WString Path(const std::string& name) const { return Utf8StdStringToWString(Native(name)); }
  void WritePng(const std::string& name, int width, int height) {
    ASSERT_TRUE(WriteBytes(Native(name), EncodeRgbaPng(width, height, PatternPixels(width, height))));
  }
  TPictureLoadQueue& Queue() { return renderer->GetLoadQueue(); }
  static void WaitFor(TPictureIO& picture, int state) {
    for (int i = 0; i < 5000 && picture.GetLoadState() != state; ++i) SDL_Delay(1);
    ASSERT_EQ(picture.GetLoadState(), state);
  }
  void UploadDecoded() {
    for (TLoadablePicture* p : Queue().TakeDecoded()) p->UploadTexture(false);
  }

  TTempFolder temp{"corv-preloader"};
  TTestRenderer renderer{1};
};

}  // namespace

TEST_F(TPicturePreloaderTest, LargePictureWaitsForTheBlockToEmpty) {
  WritePng("small.png", 100, 100);  // 40000 bytes of the 100000-byte block
  WritePng("large.png", 200, 200);  // 160000 bytes: more than the block
  Queue().Resume();
  TPictureIO small(TSprite(Path("small.png")), false);
  TPictureIO large(TSprite(Path("large.png")), false);
  Queue().Enqueue(&small);
  WaitFor(small, kLoadStateDecoded);
  TPicturePreloader* preloader = small.GetPreloader();
  ASSERT_NE(preloader, nullptr);
  EXPECT_EQ(preloader->GetBlock().used, 40000);
  Queue().Enqueue(&large);
  WaitFor(large, kLoadStateDecoding);
  SDL_Delay(30);
  EXPECT_EQ(large.GetLoadState(), kLoadStateDecoding) << "waits while the small picture is not uploaded";
  UploadDecoded();
  EXPECT_EQ(small.GetLoadState(), kLoadStateFinished);
  EXPECT_NE(small.GetTexture(), nullptr);
  WaitFor(large, kLoadStateDecoded);
  EXPECT_EQ(large.GetPixels(), preloader->GetBlock().data) << "decoded at the start of the regrown block";
  EXPECT_EQ(preloader->GetBlock().size, 1048576);
  UploadDecoded();
  EXPECT_NE(large.GetTexture(), nullptr);
  EXPECT_EQ(large.GetWidth(), 200);
  EXPECT_EQ(preloader->GetWorkCount(), 0);
}

TEST_F(TPicturePreloaderTest, MissingFilePassesThroughTheQueues) {
  Queue().Resume();
  TPictureIO missing(TSprite(Path("missing.png")), false);
  Queue().Enqueue(&missing);
  WaitFor(missing, kLoadStateDecoded);
  UploadDecoded();
  EXPECT_EQ(missing.GetLoadState(), kLoadStateFinished);
  EXPECT_TRUE(missing.HasLoadFailed());
  EXPECT_EQ(missing.GetTexture(), nullptr);
  EXPECT_FALSE(missing.EnsureTexture(TPictureLoadMode::kCachedTexture)) << "finished without texture stays so";
  // After a container was loaded the picture is back in state 0 and may try again.
  TPictureIO::ResetLoadedPictures();
  EXPECT_EQ(missing.GetLoadState(), kLoadStateNone);
  EXPECT_EQ(missing.GetPreloader(), nullptr);
  WritePng("missing.png", 3, 3);
  EXPECT_TRUE(missing.EnsureTexture(TPictureLoadMode::kCachedTexture));
}

TEST_F(TPicturePreloaderTest, WithdrawnWhileWaitingForRoomIsDropped) {
  WritePng("small.png", 100, 100);
  WritePng("large.png", 200, 200);
  Queue().Resume();
  TPictureIO small(TSprite(Path("small.png")), false);
  TPictureIO large(TSprite(Path("large.png")), false);
  Queue().Enqueue(&small);
  WaitFor(small, kLoadStateDecoded);
  Queue().Enqueue(&large);
  WaitFor(large, kLoadStateDecoding);
  Queue().Remove(&large);
  EXPECT_EQ(large.GetLoadState(), kLoadStateFinished);
  EXPECT_EQ(large.GetPixels(), nullptr) << "never decoded";
  UploadDecoded();
  EXPECT_NE(small.GetTexture(), nullptr);
  EXPECT_EQ(small.GetPreloader()->GetWorkCount(), 0);
}

// A picture that leaves its preloader without an upload (withdrawn while it
// waits for room, or once decoded) leaves the preloader's block: a later
// load on the main thread decoded into it, beside the thread that reuses
// it, and failed for want of room while the block held other pictures.
TEST_F(TPicturePreloaderTest, WithdrawnPictureLeavesThePreloadersBlock) {
  WritePng("small.png", 100, 100);  // 40000 bytes of the 100000-byte block
  WritePng("large.png", 200, 200);  // 160000 bytes: more than the block
  WritePng("other.png", 50, 50);
  Queue().Resume();
  TPictureIO small(TSprite(Path("small.png")), false);
  TPictureIO large(TSprite(Path("large.png")), false);
  TPictureIO other(TSprite(Path("other.png")), false);
  Queue().Enqueue(&small);
  WaitFor(small, kLoadStateDecoded);
  const TMemoryBlock* block = &small.GetPreloader()->GetBlock();
  Queue().Enqueue(&large);
  WaitFor(large, kLoadStateDecoding);
  Queue().Remove(&large);
  EXPECT_EQ(large.GetLoadState(), kLoadStateFinished);
  EXPECT_NE(large.GetExternalBlock(), block) << "withdrawn while waiting for room";
  // Loaded again on the main thread while the small one still fills the block.
  large.SetLoadState(kLoadStateNone);
  EXPECT_TRUE(large.EnsureTexture(TPictureLoadMode::kCachedTexture));
  EXPECT_FALSE(large.HasLoadFailed());

  UploadDecoded();
  EXPECT_NE(small.GetTexture(), nullptr);
  Queue().Enqueue(&other);
  WaitFor(other, kLoadStateDecoded);
  Queue().Remove(&other);
  EXPECT_EQ(other.GetLoadState(), kLoadStateFinished);
  EXPECT_NE(other.GetExternalBlock(), block) << "withdrawn once decoded";
  EXPECT_EQ(other.GetPixels(), nullptr) << "its pixels in the block are dropped";
}

TEST_F(TPicturePreloaderTest, FailedPictureTakenBackFromPendingDoesNotHang) {
  TPictureIO missing(TSprite(Path("missing.png")), false);
  EXPECT_FALSE(missing.EnsureTexture(TPictureLoadMode::kCachedTexture));
  Queue().Enqueue(&missing);  // paused: it stays pending
  EXPECT_FALSE(missing.EnsureTexture(TPictureLoadMode::kCachedTexture));
  EXPECT_EQ(missing.GetLoadState(), kLoadStateNone);
  EXPECT_FALSE(missing.EnsureTexture(TPictureLoadMode::kCachedTexture)) << "returns at once";
}

TEST_F(TPicturePreloaderTest, EnsureTextureTakesBackOrWaits) {
  WritePng("small.png", 100, 100);
  WritePng("large.png", 200, 200);
  WritePng("other.png", 5, 5);
  // Paused: the picture stays pending, and is loaded at once.
  TPictureIO pending(TSprite(Path("other.png")), false);
  Queue().Enqueue(&pending);
  EXPECT_EQ(pending.GetLoadState(), kLoadStatePending);
  EXPECT_TRUE(pending.EnsureTexture(TPictureLoadMode::kCachedTexture));
  EXPECT_EQ(pending.GetLoadState(), kLoadStateNone) << "loaded on the main thread";

  Queue().Resume();
  TPictureIO small(TSprite(Path("small.png")), false);
  TPictureIO large(TSprite(Path("large.png")), false);
  Queue().Enqueue(&small);
  WaitFor(small, kLoadStateDecoded);
  Queue().Enqueue(&large);
  WaitFor(large, kLoadStateDecoding);
  // The preloader has it: waiting uploads the small one, which frees the block.
  EXPECT_TRUE(large.EnsureTexture(TPictureLoadMode::kCachedTexture));
  EXPECT_EQ(large.GetLoadState(), kLoadStateFinished);
  EXPECT_NE(small.GetTexture(), nullptr);
}

TEST_F(TPicturePreloaderTest, StressOfRandomOperations) {
  constexpr int kFiles = 24;
  for (int i = 0; i < kFiles; ++i) {
    if (i % 8 == 7) continue;  // some files are missing
    const int side = 8 + (i * 37) % 190;  // a few are larger than the block
    WritePng("p" + std::to_string(i) + ".png", side, side / 2 + 1);
  }
  // Several threads for this run.
  TRendererOptions options;
  options.preloaderThreads = 4;
  options.ownsDevice = false;
  TRenderer* single = g_renderer;
  auto many = std::make_unique<TRenderer>(options);
  g_renderer = many.get();
  TPictureLoadQueue& queue = many->GetLoadQueue();
  queue.Resume();
  std::vector<std::unique_ptr<TPictureIO>> pictures;
  std::mt19937 random(7);
  for (int i = 0; i < 500; ++i) {
    auto picture = std::make_unique<TPictureIO>(TSprite(Path("p" + std::to_string(i % kFiles) + ".png")), false);
    picture->SetKeepBorders(i % 3 == 0);
    pictures.push_back(std::move(picture));
  }
  for (auto& p : pictures) queue.Enqueue(p.get());
  for (int round = 0; round < 400; ++round) {
    for (TLoadablePicture* p : queue.TakeDecoded()) p->UploadTexture(false);
    for (int k = 0; k < 3; ++k) {
      TPictureIO& p = *pictures[random() % pictures.size()];
      switch (random() % 5) {
        case 0:
          p.Unload();
          break;
        case 1:
          p.EnsureTexture(TPictureLoadMode::kCachedTexture);
          break;
        case 2:
          queue.Remove(&p);
          break;
        case 3:
          if (p.GetLoadState() == kLoadStateNone || p.GetLoadState() == kLoadStateFinished) {
            p.ReleaseTexture();
            p.SetLoadState(kLoadStateNone);
            queue.Enqueue(&p);
          }
          break;
        default:
          if (round % 50 == 0) many->ClearSpriteCache();
          break;
      }
    }
    if (round % 10 == 0) SDL_Delay(1);
  }
  // Everything still queued is finished or withdrawn before the end.
  for (auto& p : pictures) {
    p->EnsureTexture(TPictureLoadMode::kCachedTexture);
    const std::string path = p->GetPathBuffer().CStr();
    const bool missing = path.find("p7.png") != std::string::npos || path.find("p15.png") != std::string::npos ||
                         path.find("p23.png") != std::string::npos;
    if (!missing && p->GetLoadState() != kLoadStateFinished) {
      EXPECT_NE(p->GetTexture(), nullptr) << path;
    }
  }
  pictures.clear();
  many->ClearSpriteCache();
  many.reset();
  g_renderer = single;
}
