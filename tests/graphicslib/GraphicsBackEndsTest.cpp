// The list of graphics back ends: this platform's entries in fallback order,
// the walk from one entry to the next, and a test's list in place for a
// scope only.
#include "graphicslib/GraphicsBackEnds.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"

namespace {

// Each row stands at its fallback position, so the table also predicts the walk: the entry after
// Direct3D11 is entry 1, the one after Direct3D9 is entry 2, and OpenGL, being last, has none.
TEST(GraphicsBackEndsTest, ThePlatformListsDirect3DThenOpenGL) {
  struct TCase {
    TDeviceKind kind;
    std::u16string name;
    bool loadable;
    uint32_t windowFlags;
  };
  const TCase cases[] = {{TDeviceKind::Direct3D11, u"DX11", false, 0},
                         {TDeviceKind::Direct3D9, u"DX9", false, 0},
                         {TDeviceKind::OpenGL, u"GL", true, SDL_WINDOW_OPENGL}};
  const std::vector<TGraphicsBackEnd>& entries = GetGraphicsBackEnds();
  // Asserted and not only expected, since the loop indexes cases by position in entries and a
  // longer list would read past the table.
  ASSERT_EQ(entries.size(), std::size(cases));
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].kind, cases[i].kind);
    EXPECT_EQ(entries[i].name, cases[i].name);
    EXPECT_EQ(entries[i].isLoadable(), cases[i].loadable);
    EXPECT_EQ(entries[i].windowFlags, cases[i].windowFlags);
    // Compared by address: the lookup has to return the listed element itself, not a copy of it.
    EXPECT_EQ(FindGraphicsBackEnd(cases[i].kind), &entries[i]);
    EXPECT_EQ(NextGraphicsBackEnd(cases[i].kind), i + 1 < entries.size() ? &entries[i + 1] : nullptr);
  }
  // Direct3D makes no device here; nothing is listed for None.
  EXPECT_EQ(MakeGraphicsDevice(TDeviceKind::Direct3D11, nullptr), nullptr);
  EXPECT_EQ(MakeGraphicsDevice(TDeviceKind::Direct3D9, nullptr), nullptr);
  EXPECT_EQ(FindGraphicsBackEnd(TDeviceKind::None), nullptr);
  EXPECT_EQ(NextGraphicsBackEnd(TDeviceKind::None), nullptr);
}

TEST(GraphicsBackEndsTest, AScopedListStandsInForItsScope) {
  // The address is kept as well as the size checked, so that the end shows the same list object
  // back in place and not an equal copy.
  const std::vector<TGraphicsBackEnd>* platform = &GetGraphicsBackEnds();
  {
    TGraphicsBackEnd recording;
    recording.kind = TDeviceKind::OpenGL;
    recording.name = u"GL";
    recording.isLoadable = [] { return true; };
    recording.makeDevice = [](SDL_Window*) -> TGraphicsSubSystem* { return new TGraphicsSubSystemRecording(); };
    const TScopedGraphicsBackEnds scoped({recording});
    ASSERT_EQ(GetGraphicsBackEnds().size(), 1u);
    EXPECT_EQ(FindGraphicsBackEnd(TDeviceKind::Direct3D11), nullptr);
    TGraphicsSubSystem* device = MakeGraphicsDevice(TDeviceKind::OpenGL, nullptr);
    EXPECT_NE(dynamic_cast<TGraphicsSubSystemRecording*>(device), nullptr);
    // The factory above returns a plain new, so the caller owns the device and has to delete it.
    delete device;
    {
      // An empty replacement counts as a list of its own and does not fall back to the platform's.
      // When this inner scope ends, the list of the scope around it returns, not the platform's.
      const TScopedGraphicsBackEnds inner({});
      EXPECT_TRUE(GetGraphicsBackEnds().empty());
    }
    EXPECT_EQ(GetGraphicsBackEnds().size(), 1u);
  }
  EXPECT_EQ(&GetGraphicsBackEnds(), platform);
  EXPECT_EQ(GetGraphicsBackEnds().size(), 3u);
}

}  // namespace
