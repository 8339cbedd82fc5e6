// Process-wide state that the text code reads and others write: the frame
// painter's scene-drawing flag, and the graphics table's text matrix, font
// shader number and per-glyph values. It lives here, beneath its writers.
#pragma once

#include <cstdint>
#include <vector>

// Set by the frame painter while it draws the scene (and around a
// character's text, whether the character has a matrix id); each drawer
// saves and restores it. Game-font lines keep on screen only while it is set.
extern bool g_sceneDrawing;
// The graphics table's "textMatrix": only its size counts; with exactly
// nine values, game-font lines asked to keep on screen are kept inside the
// render target.
extern std::vector<float> g_textMatrix;
// The graphics table's "fontShader": the 1-based number of the script
// shader FreeType texts are drawn with; 0 or a number without a valid shader
// means the built-in text shaders.
extern int32_t g_fontShader;
// The graphics table's "fontShaderIndizes": with a font shader, glyph quad i
// of a drawn text gets element i (the last one beyond the list, 0 for an
// empty list) as an extra vertex value.
extern std::vector<int32_t> g_fontShaderIndizes;

// Saves the scene-drawing flag and sets it for one scope.
class TSceneDrawingScope {
 public:
  explicit TSceneDrawingScope(bool drawing) : m_saved(g_sceneDrawing) { g_sceneDrawing = drawing; }
  ~TSceneDrawingScope() { g_sceneDrawing = m_saved; }
  TSceneDrawingScope(const TSceneDrawingScope&) = delete;
  TSceneDrawingScope& operator=(const TSceneDrawingScope&) = delete;

 private:
  bool m_saved;
};
