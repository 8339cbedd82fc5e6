// The texts of a movie's subtitles: the plain lines out of ASS markup, as
// the font manager draws them.
#pragma once

#include <optional>
#include <string>

// For each "Dialogue:" line of an ASS script: the text after its ninth
// comma, without override blocks ({...}, nested ones too), "\N" and "\n" as
// line feeds, "\h" as a blank, any other escape dropped, trailing CR and LF
// removed; the lines joined by line feeds. Empty when the text has no
// "Dialogue:" line or one of them has fewer than nine commas.
std::optional<std::string> ExtractAssDialogueText(const char* ass);

// The same for one event as the subtitle decoders give it ("ReadOrder,
// Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text": the text after the
// eighth comma); empty with fewer commas.
std::optional<std::string> ExtractAssEventText(const char* ass);
