// The renderer's paint hook as the loaders see it: the loading screen passes
// one in so that a long load can keep its window painted. Both operations do
// nothing by default; the loading control overrides only the second.
#pragma once

// One paint request; the default state asks for nothing in particular.
struct TPaintRecord {
  int code = 0;
  int value = 0;
};

class TPaintControl {
 public:
  virtual ~TPaintControl() = default;
  // Called once before a binary project is read.
  virtual void Paint(const TPaintRecord& first, const TPaintRecord& second) {
    (void)first;
    (void)second;
  }
  // A signal to the loading screen: the XML loader sends code 256 (repaint)
  // with the values 0 and 12 before it walks the document.
  virtual void Signal(int code, int first, int second) {
    (void)code;
    (void)first;
    (void)second;
  }
};
