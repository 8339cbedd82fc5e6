// The one font of the script editors and the path of its file: the
// developer window loads it from its skin's script-editor folder (at a size
// times the UI scale) and records the path; an editor's zoom loads the same
// file again at the new size. Until then it is unloaded and draws nothing.
#pragma once

#include <string>

class TFreetypeFont;

// Made on first use and kept for the rest of the process; whoever loads it
// releases it (TFreetypeFont::ReleaseFont) before the renderer goes.
TFreetypeFont& EditorFont();

// The UTF-8 path EditorFont was loaded from; empty until then.
extern std::string g_editorFontPath;
