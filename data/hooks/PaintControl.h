// The paint hook that the loaders and the game load see: the game control and
// its loading control are paint controls, and a long load hands one in to
// keep the window painted. Both operations do nothing by default; the
// drawing itself belongs to the derived classes.
#pragma once

// One paint request; the default state asks for nothing in particular.
struct TPaintRecord {
  int code = 0;
  int value = 0;
};

// The loaders' repaint request with the share of the load done so far.
inline constexpr int kPaintSignalProgress = 256;

class TPaintControl {
 public:
  virtual ~TPaintControl() = default;
  // Called once before a binary project is read.
  virtual void Paint(const TPaintRecord& first, const TPaintRecord& second) {
    (void)first;
    (void)second;
  }
  // A signal to the paint control: the XML loader sends kPaintSignalProgress
  // with the values 0 and 12 before it walks the document.
  virtual void Signal(int code, int first, int second) {
    (void)code;
    (void)first;
    (void)second;
  }

  // The area painted, in game pixels: the game's render size, set by the
  // game load and again whenever that size is applied anew.
  void SetSize(int width, int height) {
    m_width = width;
    m_height = height;
  }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

 private:
  int m_width = 0;
  int m_height = 0;
};
