// Full-screen movies of the game control: the sound modes at the start, the
// subtitle font's fallback, and no movie while movies are off.
#include "FrameTestSupport.h"
#include "InputTestSupport.h"
#include "runtime/FullScreenMovies.h"
#include "sound/movie/TMoviePlayer.h"

using namespace input_test;
namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Plays movies on a game control whose sound manager counts its calls, so the tests can tell
// pausing from stopping. No frame is run, so a started movie stays in the playing state until
// TearDown stops it and closes the player, before the base fixture is torn down.
class FullScreenMoviesTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    sound = new frame_test::TPausingSound();
    m_control->AdoptSoundManager(sound);
  }
  void TearDown() override {
    m_control->FullScreenMovie().StopFullScreenMovie();
    m_control->FullScreenMovie().GetMoviePlayer()->Close();
    InputTest::TearDown();
  }
  frame_test::TPausingSound* sound = nullptr;
};

TEST_F(FullScreenMoviesTest, SoundModesAtTheStart) {
  struct TCase {
    int mode;
    int pauses;
    int stops;
  };
  // Modes 0 and 1 pause the sound, 2 leaves it alone and 3 stops it. The calls are cleared for
  // each case, so a count of 1 belongs to that mode.
  for (const TCase& c : {TCase{0, 1, 0}, TCase{1, 1, 0}, TCase{2, 0, 0}, TCase{3, 0, 1}}) {
    sound->calls.clear();
    m_control->FullScreenMovie().PlayMovie(m_temp.Engine("missing.ogv"), c.mode);
    EXPECT_TRUE(m_control->FullScreenMovie().IsMoviePlaying()) << "the next frame ends a movie that did not open";
    EXPECT_EQ(sound->Count("PauseAll"), c.pauses) << "mode " << c.mode;
    EXPECT_EQ(sound->Count("StopAllSounds"), c.stops) << "mode " << c.mode;
    // No frame runs to end the failed movie, so the player is closed by hand before the next mode
    // starts.
    m_control->FullScreenMovie().GetMoviePlayer()->Close();
  }
}

TEST_F(FullScreenMoviesTest, NoMovieWhileMoviesAreOff) {
  m_control->SetMoviesEnabled(false);
  EXPECT_FALSE(m_control->FullScreenMovie().PlayMovie(u"intro.ogv", 0));
  EXPECT_FALSE(m_control->FullScreenMovie().IsMoviePlaying());
  EXPECT_EQ(sound->Count("PauseAll"), 0);
  m_control->SetMoviesEnabled(true);
  // Movies are on again here, so the refusal comes from the empty name.
  EXPECT_FALSE(m_control->FullScreenMovie().PlayMovie(WString(), 0));
}

TEST_F(FullScreenMoviesTest, AnEmptySubtitleFontTakesTheActionTextFont) {
  const TCorObjRef action = game.registry.CreateObject(T::Fonts, TCorObjRef(), -1, false);
  const TCorObjRef subtitles = game.registry.CreateObject(T::Fonts, TCorObjRef(), -1, false);
  game.Game().SetLink(F::GameActionTextFont, action, false);
  // The subtitle link is still empty here; once it is set, it wins over the action text font.
  EXPECT_TRUE(m_control->FullScreenMovie().GetMovieSubtitleFont().Equals(action));
  game.Game().SetLink(F::GameVideoSubtitleFont, subtitles, false);
  EXPECT_TRUE(m_control->FullScreenMovie().GetMovieSubtitleFont().Equals(subtitles));
}

}  // namespace
