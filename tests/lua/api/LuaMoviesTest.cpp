// Tests of the script movies: the Lua type "Corvantine.TMovie" over a
// movie written by the test, its functions and fields, finishing, the
// "corpath:" prefix and the open-player list of openedVideos.
#include <gtest/gtest.h>

#include "SystemTestSupport.h"
#include "TempFolder.h"
#include "lua/api/LuaSystemTables.h"
#include "sound/MovieFixtureWriter.h"
#include "sound/movie/TMoviePlayer.h"
#include "support/ScopedEnv.h"

namespace lua_test {
namespace {

class LuaMovies : public TSystemLuaTest {
 protected:
  explicit LuaMovies(bool withControl = false) {
    // The script movies alone, opened without the game's fonts, unless a
    // test asks for the game control (with its full-screen movie player).
    if (!withControl) DeleteControl();
    // The entries the graphics table carries.
    lua_newtable(L);
    lua_pushcfunction(L, GraphicsMovieOpen);
    lua_setfield(L, -2, "movieOpen");
    lua_pushcfunction(L, GraphicsOpenedVideos);
    lua_setfield(L, -2, "openedVideos");
    lua_setglobal(L, "graphics");
  }

  // Writes a short movie; false when this machine has no encoder for it.
  bool WriteMovie() {
    TFixtureMovie movie;
    movie.video.seconds = 0.4;
    m_moviePath = m_folder.Native("clip.mp4");
    if (!WriteFixtureMovie(m_moviePath, movie)) return false;
    lua_pushstring(L, m_moviePath.c_str());
    lua_setglobal(L, "moviePath");
    return true;
  }

  // The player of the movie userdata in the global, or null.
  TMoviePlayer* Player(const char* global) {
    lua_getglobal(L, global);
    auto** slot = static_cast<TMoviePlayer**>(luaL_testudata(L, -1, "Corvantine.TMovie"));
    lua_pop(L, 1);
    return slot != nullptr ? *slot : nullptr;
  }

  // The players' sound goes nowhere.
  TScopedEnv m_audioDriver{"SDL_AUDIODRIVER", "dummy"};
  TTempFolder m_folder;
  std::string m_moviePath;
};

TEST_F(LuaMovies, FunctionsFieldsAndFinish) {
  Expect("assert(next(graphics.openedVideos()) == nil)");
  if (!WriteMovie()) GTEST_SKIP() << "no H.264 encoder";
  Expect(R"(
    movie = graphics.movieOpen("corpath:" .. moviePath)
    assert(type(movie.pause) == "function" and movie.pause ~= movie.resume)
    assert(math.type(movie.width) ~= nil and math.type(movie.height) ~= nil)
    assert(movie.nothing == nil and movie[1] == nil)
    assert(movie:pause() == movie and movie:resume() == movie)
    movie.blend = 0.9
    movie.loop = 1
    movie.color = {255, 128, 0, 255}
    movie.unknown = 5
    local list = graphics.openedVideos()
    assert(#list == 1, #list)
    assert(list[1].video == moviePath:gsub("/", "\\"), list[1].video)
    assert(list[1].callstack:find("stack traceback"), list[1].callstack)
  )");
  TMoviePlayer* player = Player("movie");
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->GetBlend());  // 0.9 is stored as 0: copying
  EXPECT_FALSE(player->GetLoop());   // a number is no boolean
  const TColor colour = player->GetColor();
  EXPECT_EQ(colour.r, 255);
  EXPECT_EQ(colour.g, 128);
  EXPECT_EQ(colour.b, 0);
  EXPECT_EQ(colour.a, 255);
  Expect(R"(
    movie.loop = true
    movie.blend = 1
  )");
  EXPECT_TRUE(player->GetLoop());
  EXPECT_TRUE(player->GetBlend());

  Expect(R"(
    movie:finish()
    assert(select('#', movie:draw()) == 0)
    assert(select('#', movie:getTime()) == 0)
    assert(select('#', movie:getDuration()) == 0)
    assert(select('#', movie:pause()) == 0)
    movie:seek(1)
    movie:finish()
    movie.loop = true
    assert(movie.width == nil)
    assert(type(movie.draw) == "function")
    assert(next(graphics.openedVideos()) == nil)
  )");
  EXPECT_EQ(Player("movie"), nullptr);
  ExpectError("movie.seek(movie)", "number expected");
  ExpectError("movie.draw({})", "Corvantine.TMovie expected");
}

TEST_F(LuaMovies, CollectedMoviesCloseTheirPlayers) {
  if (!WriteMovie()) GTEST_SKIP() << "no H.264 encoder";
  Expect("graphics.movieOpen(moviePath); graphics.movieOpen(moviePath)");
  EXPECT_EQ(GetOpenMoviePlayers().size(), 2u);
  lua_gc(L, LUA_GCCOLLECT);
  EXPECT_TRUE(GetOpenMoviePlayers().empty());
  // A bad path argument leaves a movie the collector finishes.
  ExpectError("graphics.movieOpen({})", "string expected");
  lua_gc(L, LUA_GCCOLLECT);
  EXPECT_TRUE(GetOpenMoviePlayers().empty());
}

class LuaMoviesInTheGame : public LuaMovies {
 protected:
  LuaMoviesInTheGame() : LuaMovies(true) {}
};

// The list holds what was opened and is not closed: not the game's own
// full-screen player before it plays, and not a movie that failed to open
// once a draw has told so.
TEST_F(LuaMoviesInTheGame, OpenedVideosListsOnlyTheOpenMovies) {
  Expect("assert(next(graphics.openedVideos()) == nil)");
  EXPECT_TRUE(GetOpenMoviePlayers().empty());
  Expect(R"(
    missing = graphics.movieOpen("no/such/movie.mp4")
    local list = graphics.openedVideos()
    assert(#list == 1 and list[1].video == "no\\such\\movie.mp4", list[1] and list[1].video)
    -- The failure comes from the player's read thread, at one of the draws.
    local start = os.time()
    while missing:draw() do assert(os.time() - start < 10, "the draws go on") end
    assert(next(graphics.openedVideos()) == nil)
  )");
  if (!WriteMovie()) GTEST_SKIP() << "no H.264 encoder";
  Expect(R"(
    first = graphics.movieOpen(moviePath)
    second = graphics.movieOpen(moviePath)
    local list = graphics.openedVideos()
    assert(#list == 2 and list[1].video == list[2].video)
    first:finish()
    assert(#graphics.openedVideos() == 1)
    second:finish()
    assert(next(graphics.openedVideos()) == nil)
  )");
}

}  // namespace
}  // namespace lua_test
