// The colour picker of the developer overlay's forms: ColorPicker is a
// small swatch ("colorpicker"); a click on it opens its ColorPickerPopup
// ("colorpickerpopup") below it - a square picking saturation (left to
// right) and value (bottom to top), a vertical hue bar, and a text box
// showing and taking the colour as six hexadecimal digits "rrggbb". The
// colour is held as hue, saturation and value, each 0..1, where the hue is
// the position on the bar from its top (0 and 1 both red, 1/2 cyan). Every
// pick is told to the picker's change callbacks. The picker owns its
// pop-up, which stays on the root from an opening until it loses the
// focus. Main thread only.
//
// Colours passed as integers are 0x00BBGGRR (red in the low byte).
#pragma once

#include <cstdint>
#include <string>

#include "base/CallbackList.h"
#include "base/Geometry.h"
#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"

class TextBox;
class ColorPicker;

// The picker's colour-space conversions, every channel on a 0..255 scale
// in 32-bit floats.
namespace PickerColor {

struct TRgb {
  float red = 0;
  float green = 0;
  float blue = 0;
};

struct THsv {
  float hue = 0;
  float saturation = 0;
  float value = 0;
};

// A hue outside 0..255 is taken at its nearer end; saturation 0 is grey.
TRgb HsvToRgb(float hue, float saturation, float value);
// Grey gives the hue -0.7083333 (just beyond red).
THsv RgbToHsv(float red, float green, float blue);
// The channels of HsvToRgb as 0x00BBGGRR, each truncated (after a slack
// of 1/1024 for the float error, so that every colour reads back as
// itself) and kept within 0..255.
uint32_t HsvToColor(float hue, float saturation, float value);
// Six lower-case hexadecimal digits, red, green and blue.
std::string HexText(uint32_t colour);

}  // namespace PickerColor

class ColorPickerPopup : public Container {
 public:
  static constexpr const char* kShaderFile = "colorinterpolate.bin";

  // Sizes from the UI scale at this moment; not owned by the root.
  ColorPickerPopup();
  ~ColorPickerPopup() override;

  // Positions are pop-up-local: the square at (0, 0), the hue bar right of
  // it. Every event is taken.
  bool HandleEvent(Event* event) override;
  void Draw() override;

  // What an opening copies in.
  void SetHsv(float hueFraction, float saturation, float value);
  void SetOwner(ColorPicker* owner) { m_owner = owner; }
  // The text box shows the colour's text.
  void ShowColorText();
  // A typed text of exactly six bytes "rrggbb" becomes the colour.
  void ParseHexText();

  float GetHueFraction() const { return m_hueFraction; }
  float GetSaturation() const { return m_saturation; }
  float GetValue() const { return m_value; }
  uint32_t GetHueColor() const { return m_hueColor; }
  TextBox* GetTextBox() const { return m_textBox; }
  int32_t GetSquareWidth() const { return m_squareWidth; }
  int32_t GetSquareHeight() const { return m_squareHeight; }
  int32_t GetHueBarWidth() const { return m_hueBarWidth; }
  int32_t GetHueBarHeight() const { return m_hueBarHeight; }

 private:
  // A press or a drag with the left button held picks at the point.
  void PickAt(int32_t x, int32_t y);
  void UpdateHueColor();
  void DrawSquare(float ox, float oy);

  int32_t m_squareWidth;
  int32_t m_squareHeight;
  int32_t m_hueBarHeight;
  int32_t m_hueBarWidth;
  int32_t m_segmentHeight;
  uint32_t m_hueColor = 0x0000FF;
  float m_hueFraction = 0;
  float m_saturation = 0;
  float m_value = 1;
  bool m_draggingInSquare = false;
  bool m_pressCaptured = false;  // a press on the square or bar holds the mouse
  TextBox* m_textBox;            // a child
  ColorPicker* m_owner = nullptr;  // not owned
};

class ColorPicker : public Component, public CssSkinnedObject {
 public:
  // White; 30 x 20 times the UI scale as its minimum size.
  ColorPicker();
  // A shown pop-up leaves the root first; then it is deleted.
  ~ColorPicker() override;

  // A left release opens the pop-up while it is not shown. Every event is
  // taken; the picker's own handlers do not run.
  bool HandleEvent(Event* event) override;
  // The swatch in the colour.
  void Draw() override;

  // Stores the three values and calls the change callbacks.
  void SetHsv(float hueFraction, float saturation, float value);
  // 0x00BBGGRR; no callback.
  void SetColor(int32_t colour);
  // Alpha 255.
  TColor GetColor() const;
  // The colour as 0x00BBGGRR.
  uint32_t GetColorValue() const;

  float GetHueFraction() const { return m_hueFraction; }
  float GetSaturation() const { return m_saturation; }
  float GetValue() const { return m_value; }
  bool IsPopupShown() const { return m_popupShown; }
  void SetPopupShown(bool shown) { m_popupShown = shown; }
  ColorPickerPopup* GetPopup() const { return m_popup; }
  // Filled directly by the owner of the picker.
  TCallbackList& ChangeCallbacks() { return m_changeCallbacks; }

 private:
  void OpenPopup();

  float m_hueFraction = 0;
  float m_saturation = 0;
  float m_value = 1;
  bool m_popupShown = false;
  TCallbackList m_changeCallbacks;
  ColorPickerPopup* m_popup = nullptr;  // owned; made at the first opening
};
