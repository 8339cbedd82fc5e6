// The sprite cache: keys unique without regard to case but found exactly,
// references, the size limits and their warnings, the trim by insertion
// order (textures in use skipped, the newest never evicted) and the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/RendererTestSupport.h"

namespace {

constexpr int kMegabyteSide = 512;  // 512 x 512 x 4 bytes

// A texture of width x height (4 bytes a texel, no pixels uploaded) that
// only the caller holds.
TRenderTexture* MakeTexture(TRenderer& renderer, int width, int height) {
  TRenderTexture* texture = nullptr;
  EXPECT_TRUE(renderer.CreateTextureFromPixels(texture, nullptr, width, height, 4, width * 4, true));
  return texture;
}

// Adds a texture to the cache and hands it over (the cache's reference only).
TRenderTexture* AddOwned(TRenderer& renderer, const WString& key, int width, int height) {
  TRenderTexture* texture = MakeTexture(renderer, width, height);
  renderer.CacheTexture(key, texture);
  texture->Release();
  return texture;
}

bool Alive(const TRenderTexture* texture) {
  const std::vector<TRenderTexture*>& all = GetRenderTextures();
  return std::find(all.begin(), all.end(), texture) != all.end();
}

WString Key(int i) { return Utf8StdStringToWString("p" + std::to_string(i) + ".png"); }

std::vector<std::string> Narrow(const std::vector<WString>& lines) {
  std::vector<std::string> out;
  for (const WString& line : lines) out.push_back(WStringToUtf8(line));
  return out;
}

}  // namespace

TEST(TSpriteCacheTest, SizesAreClampedWithWarnings) {
  TRecordingRenderer r;
  TSpriteCache& cache = r->GetSpriteCache();
  EXPECT_EQ(cache.GetMaxBytes(), 40 * 1048576);
  EXPECT_EQ(cache.GetTrimBytes(), 30 * 1048576);
  struct TCase {
    int megabytes;
    int64_t maxMegabytes;
    int64_t trimMegabytes;
    const char* warning;
  };
  const TCase cases[] = {
      {15, 20, 18, "Invalid cache size. Cache size set to minimum size of 20 MB."},
      {1000, 500, 450, "Invalid cache size. Cache size set to maximum size of 500 MB."},
      {100, 100, 90, nullptr},
  };
  for (const TCase& c : cases) {
    TLogCapture log;
    r->SetSpriteCacheSize(c.megabytes);
    EXPECT_EQ(cache.GetMaxBytes(), c.maxMegabytes * 1048576) << c.megabytes;
    EXPECT_EQ(cache.GetTrimBytes(), c.trimMegabytes * 1048576) << c.megabytes;
    if (c.warning != nullptr) {
      EXPECT_TRUE(log.Contains(c.warning)) << log.Text();
    } else {
      EXPECT_TRUE(log.Text().empty()) << log.Text();
    }
  }
}

TEST(TSpriteCacheTest, KeysMatchWithoutCaseButAreFoundExactly) {
  TRecordingRenderer r;
  TRenderTexture* first = MakeTexture(*r, 8, 8);
  TRenderTexture* second = MakeTexture(*r, 8, 8);
  r->CacheTexture(u"Rooms\\Hall.png", first);
  r->CacheTexture(u"rooms\\hall.PNG", second);
  EXPECT_EQ(r->GetSpriteCacheCount(), 1);
  EXPECT_EQ(first->GetRefCount(), 2);
  EXPECT_EQ(second->GetRefCount(), 1) << "the second texture is not referenced";
  EXPECT_EQ(r->FindCachedTexture(u"Rooms\\Hall.png"), first);
  EXPECT_EQ(r->FindCachedTexture(u"rooms\\hall.PNG"), nullptr);
  EXPECT_EQ(r->GetSpriteCache().GetTotalBytes(), 8 * 8 * 4);
  // Removing through the other spelling removes the entry; the texture that
  // a picture still holds only loses the cache's reference.
  EXPECT_TRUE(r->UncacheTexture(u"rooms\\hall.PNG"));
  EXPECT_EQ(r->GetSpriteCacheCount(), 0);
  EXPECT_EQ(first->GetRefCount(), 1);
  EXPECT_TRUE(Alive(first));
  EXPECT_FALSE(r->UncacheTexture(u"Rooms\\Hall.png"));
  EXPECT_EQ(r->GetSpriteCache().GetTotalBytes(), 0);

  // A texture only the cache holds is destroyed with its entry.
  TRenderTexture* owned = AddOwned(*r, u"owned.png", 4, 4);
  EXPECT_TRUE(r->UncacheTexture(u"owned.png"));
  EXPECT_FALSE(Alive(owned));
  r->DestroyTexture(first);
  r->DestroyTexture(second);
}

TEST(TSpriteCacheTest, TrimEvictsTheOldestReclaimableTextures) {
  TRecordingRenderer r;
  // 50 textures of 1 MB, oldest first; numbers 0 and 2 are in use elsewhere.
  std::vector<TRenderTexture*> textures;
  for (int i = 0; i < 50; ++i) textures.push_back(AddOwned(*r, Key(i), kMegabyteSide, kMegabyteSide));
  textures[0]->AddRef();
  textures[2]->AddRef();
  TSpriteCache& cache = r->GetSpriteCache();
  EXPECT_EQ(cache.GetReclaimableBytes(), int64_t(48) * 1048576);
  EXPECT_EQ(cache.GetUsedBytes(), int64_t(2) * 1048576);
  EXPECT_TRUE(r->TrimSpriteCache());
  EXPECT_EQ(cache.GetReclaimableBytes(), int64_t(30) * 1048576);
  // The 18 oldest reclaimable ones went: 1, 3, 4, ..., 19.
  EXPECT_TRUE(Alive(textures[0]));
  EXPECT_TRUE(Alive(textures[2]));
  EXPECT_FALSE(Alive(textures[1]));
  EXPECT_FALSE(Alive(textures[19]));
  EXPECT_TRUE(Alive(textures[20]));
  EXPECT_EQ(r->GetSpriteCacheCount(), 32);
  EXPECT_EQ(cache.GetTotalBytes(), int64_t(32) * 1048576);
  // At or below the limit nothing happens, however much is in use.
  textures[20]->AddRef();
  EXPECT_FALSE(r->TrimSpriteCache());
  EXPECT_EQ(r->GetSpriteCacheCount(), 32);
  for (TRenderTexture* t : {textures[0], textures[2], textures[20]}) t->Release();
  r->ClearSpriteCache();
  EXPECT_EQ(r->GetSpriteCacheCount(), 0);
  EXPECT_FALSE(Alive(textures[49]));
}

TEST(TSpriteCacheTest, TrimNeverEvictsTheNewestEntry) {
  TRecordingRenderer r;
  r->SetSpriteCacheSize(20);
  std::vector<TRenderTexture*> inUse;
  for (int i = 0; i < 3; ++i) {
    inUse.push_back(AddOwned(*r, Key(i), kMegabyteSide, kMegabyteSide));
    inUse.back()->AddRef();
  }
  // The newest entry alone is over the limit: 25 MB.
  TRenderTexture* newest = AddOwned(*r, u"big.png", 2560, 2560);
  EXPECT_TRUE(r->TrimSpriteCache());
  EXPECT_TRUE(Alive(newest));
  EXPECT_EQ(r->GetSpriteCacheCount(), 4);
  for (TRenderTexture* t : inUse) t->Release();
}

TEST(TSpriteCacheTest, ReportListsReclaimableAndUsedEntriesNewestFirst) {
  TRecordingRenderer r;
  AddOwned(*r, u"a.png", 16, 16);                  // 1 KB
  TRenderTexture* used = AddOwned(*r, u"b.png", 32, 16);  // 2 KB
  used->AddRef();
  AddOwned(*r, u"c.png", 16, 16);
  std::vector<WString> lines;
  r->ReportSpriteCache(lines);
  EXPECT_EQ(Narrow(lines), (std::vector<std::string>{
                               "Total number of sprites in cache: 3",
                               "",
                               "Sprites which are not used anymore but still in cache:",
                               "Used: 2 KB, Free: 40958 KB",
                               "c.png (1 KB)",
                               "a.png (1 KB)",
                               "",
                               "Sprites which are currently used:",
                               "Used: 2 KB",
                               "b.png (2 KB)",
                           }));
  used->Release();
}
