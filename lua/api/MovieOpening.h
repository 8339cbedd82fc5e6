// The one way scripts open a movie (the Lua graphics entry movieOpen, later
// the Nemra Movie.Open): the game's subtitle position, subtitle and audio
// languages and subtitle font, the sound manager and the font manager.
#pragma once

#include <string>

class TMoviePlayer;

// path: UTF-8 as the script gave it; a leading "corpath:" is removed and the
// separators normalised. A movie that cannot be read is not reported here:
// drawing it gives false and closes the player.
void OpenScriptMovie(TMoviePlayer& player, const std::string& path);
