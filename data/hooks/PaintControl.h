// The paint hook of the two controls that draw whole screens (the game
// control and the loading control), as the loaders see it: a long load hands
// the game control in, whose progress signal paints one loading frame. Both
// operations do nothing by default; the drawing itself belongs to the
// derived classes. The game load gives both controls the game's render size.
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

  // The render size the control draws at (widened while g_widescreenMode is
  // set); kept for the control's own drawing.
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
