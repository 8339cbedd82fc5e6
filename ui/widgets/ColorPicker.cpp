// The colour picker: hue, saturation and value on a 0..255 scale, the
// swatch that opens the pop-up, and the pop-up's square, hue bar and
// hexadecimal text.
//
// [SECTION] Colour spaces
// [SECTION] ColorPickerPopup
// [SECTION] ColorPicker
#include "ui/widgets/ColorPicker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/WString.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/Shader.h"
#include "render/TRenderer.h"
#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"
#include "ui/skin/Skin.h"
#include "ui/text/TextBox.h"

// ---------------------------------------------------------------------------
// [SECTION] Colour spaces
// ---------------------------------------------------------------------------

namespace PickerColor {

namespace {

// Turns a picked point or typed text into hue, saturation and value, and those into the packed
// colour that is drawn. A release on the swatch opens the pop-up, which gets a copy of the
// picker's three fractions and a pointer back to it. Picks and typed text change the pop-up's copy
// first and then go to the picker through SetHsv, which runs the change callbacks. Bar fractions
// and conversion hues run in opposite directions, so code here crosses between them through
// ColorOfFractions and FractionsOf. The pop-ups share one shader object, created at the first
// drawing and dropped by a renderer release hook.
constexpr float kHueToDegrees = 1.4117647f;  // 360 / 255
constexpr float kDegreesToHue = 0.7083333f;  // 255 / 360

// What a channel may fall short of a whole number through the float
// arithmetic of a conversion there and back (5 / 255 * 255 is 4.9999995).
constexpr float kChannelSlack = 1.0f / 1024;

uint32_t ChannelByte(float channel) {
  // NaN and values beyond either end are kept inside the byte.
  if (!(channel > 0)) return 0;
  if (channel >= 255) return 255;
  // Truncated, after the slack: truncation alone read most colours back
  // one lower in a channel.
  return uint32_t(channel + kChannelSlack);
}

}  // namespace

// Splits the hue circle into six sectors of 60 degrees; in each, one channel is at v, one at p and
// one on a ramp between them (q falling, t rising). For hue 21.25 with saturation and value 255,
// the angle is 30 degrees, h is 0.5, the sector 0 and t 0.5, which gives (255, 127.5, 0).
TRgb HsvToRgb(float hue, float saturation, float value) {
  const float s = saturation / 255.0f;
  const float v = value / 255.0f;
  // Grey returns before the hue is looked at, so the negative hue RgbToHsv gives for greys does no
  // harm here.
  if (saturation == 0 || s == 0) return TRgb{v * 255.0f, v * 255.0f, v * 255.0f};
  // A hue outside the scale would leave every channel unset.
  if (!(hue >= 0)) hue = 0;
  // NaN has already become 0, because the test before this one is negated; only values that are
  // too large remain.
  if (hue > 255) hue = 255;
  float h = hue * kHueToDegrees;
  // The top of the scale, 255, comes out as 360 degrees, which is the same red as 0 and belongs to
  // sector 0.
  if (h == 360.0f) h = 0;
  h /= 60.0f;
  const int sector = std::clamp(int(std::floor(h)), 0, 5);
  // The position inside the sector, from 0 at its start to just under 1 at its end.
  const float f = h - float(sector);
  const float p = (1 - s) * v;
  const float q = (1 - s * f) * v;
  const float t = (1 - s * (1 - f)) * v;
  TRgb rgb;
  switch (sector) {
    case 0: rgb = {v, t, p}; break;
    case 1: rgb = {q, v, p}; break;
    case 2: rgb = {p, v, t}; break;
    case 3: rgb = {p, q, v}; break;
    case 4: rgb = {t, p, v}; break;
    default: rgb = {v, p, q}; break;
  }
  return TRgb{rgb.red * 255.0f, rgb.green * 255.0f, rgb.blue * 255.0f};
}

// The largest channel gives the value, the spread between largest and smallest gives the
// saturation, and the hue is measured from the largest channel's own angle: red 0, green 120, blue
// 240. For (255, 128, 0) the spread is 1 and h is 0.502, or 30.1 degrees, so the result is about
// (21.3, 255, 255).
THsv RgbToHsv(float red, float green, float blue) {
  const float r = red / 255.0f;
  const float g = green / 255.0f;
  const float b = blue / 255.0f;
  float max = g > b ? g : b;
  if (r > max) max = r;
  float min = g < b ? g : b;
  if (r < min) min = r;
  const float delta = max - min;
  // Black has a maximum of 0 and must not be divided by it; it counts as unsaturated.
  const float sat = max != 0 ? delta / max : 0;
  // Stays -1 for greys, which have no hue, and leaves the function scaled to -0.7083333.
  float h = -1;
  // A saturation other than 0 also means that delta is not 0, so the divisions below are defined.
  if (sat != 0) {
    if (r == max) {
      h = (g - b) / delta;
    } else if (g == max) {
      h = (b - r) / delta + 2;
    } else {
      h = (r - g) / delta + 4;
    }
    h *= 60.0f;
    // Red with more blue than green lands below zero: (255, 0, 128) gives -30.1, which becomes
    // 329.9 degrees.
    if (h < 0) h += 360.0f;
  }
  return THsv{h * kDegreesToHue, sat * 255.0f, max * 255.0f};
}

uint32_t HsvToColor(float hue, float saturation, float value) {
  const TRgb rgb = HsvToRgb(hue, saturation, value);
  // Red goes to the low byte: (255, 127.5, 0) packs to 0x007FFF.
  return ChannelByte(rgb.red) | ChannelByte(rgb.green) << 8 | ChannelByte(rgb.blue) << 16;
}

std::string HexText(uint32_t colour) {
  return WStringToUtf8(FormatWString(u"%02x%02x%02x", colour & 0xFFu, (colour >> 8) & 0xFFu, (colour >> 16) & 0xFFu));
}

}  // namespace PickerColor

namespace {

using PickerColor::HsvToColor;

// The picker's colour of hue, saturation and value fractions.
uint32_t ColorOfFractions(float hueFraction, float saturation, float value) {
  // The bar runs against the hue scale, so the fraction is mirrored: 1/3 from the top is hue 170,
  // or 240 degrees, which is blue. FractionsOf mirrors it back, and the two must change together.
  return HsvToColor(255 - 255 * hueFraction, 255 * saturation, 255 * value);
}

// The fractions of a colour 0x00BBGGRR.
PickerColor::THsv FractionsOf(uint32_t colour) {
  const PickerColor::THsv hsv =
      PickerColor::RgbToHsv(float(colour & 0xFFu), float((colour >> 8) & 0xFFu), float((colour >> 16) & 0xFFu));
  // A grey's hue of -0.7083333 becomes a fraction of about 1.0028, slightly past the end of the
  // bar. HsvToRgb tolerates that, and PickAt clamps it at the next pick in the square.
  return PickerColor::THsv{1 - hsv.hue / 255, hsv.saturation / 255, hsv.value / 255};
}

// std::clamp would hand NaN through unchanged, so it is replaced by 0 first.
float Clamp01(float f) { return std::clamp(std::isnan(f) ? 0.0f : f, 0.0f, 1.0f); }

TShader* g_pickerShader = nullptr;

void ReleasePickerShader() {
  delete g_pickerShader;
  // Back to null, so that the next PickerShader call creates a new object instead of using the
  // deleted one.
  g_pickerShader = nullptr;
}

// One shader object for every pop-up, loaded again whenever it is not valid.
TShader* PickerShader() {
  if (g_pickerShader == nullptr) {
    if (gGraphicsSubSystem == nullptr) return nullptr;
    g_pickerShader = gGraphicsSubSystem->CreateShader();
    // The shader belongs to the device: it goes with the renderer.
    AddRendererReleaseHook(&ReleasePickerShader);
  }
  // A failed load is tried again at the next call; until one succeeds the caller gets null and the
  // square is left out.
  if (!g_pickerShader->IsValid()) g_pickerShader->LoadFile(ColorPickerPopup::kShaderFile);
  return g_pickerShader->IsValid() ? g_pickerShader : nullptr;
}

// The hue bar's six segments from the top: red, magenta, blue, cyan,
// green, yellow, red.
constexpr uint32_t kHueStops[7] = {0x0000FF, 0xFF00FF, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF};

// The height is the square plus the text box, 200 + 30. The square and the hue bar take 220 of the
// width, and the background fills the rest.
constexpr float kPopupSide = 230;
constexpr float kSquareSide = 200;
constexpr float kHueBarWidth = 20;
constexpr float kTextBoxHeight = 30;
constexpr float kSwatchWidth = 30;
constexpr float kSwatchHeight = 20;
constexpr uint32_t kPopupBackground = 0xCCCCCC;

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] ColorPickerPopup
// ---------------------------------------------------------------------------

ColorPickerPopup::ColorPickerPopup() : Container("colorpickerpopup"), m_textBox(new TextBox()) {
  const float scale = GetUiScale();
  m_squareWidth = int32_t(kSquareSide * scale);
  m_squareHeight = int32_t(kSquareSide * scale);
  m_hueBarHeight = int32_t(kSquareSide * scale);
  m_hueBarWidth = int32_t(kHueBarWidth * scale);
  // Whole pixels: at a scale of 1, 200 / 6 gives 33. Draw places the segments at multiples of this
  // height, so neighbours meet without a gap.
  m_segmentHeight = m_hueBarHeight / 6;
  // The picker deletes it, shown or not.
  SetOwnedByRoot(false);
  m_textBox->SetSingleLine();
  m_textBox->SetBounds(TRectF(0, kSquareSide * scale, kSquareSide * scale, kTextBoxHeight * scale));
  // Text changes reach the colour through this callback; it captures the pop-up itself, whose
  // child the text box is.
  m_textBox->AddChangedCallback([this] { ParseHexText(); });
  AppendChild(m_textBox);
}

ColorPickerPopup::~ColorPickerPopup() = default;

// Copies the values without telling the owner or touching the text; OpenPopup calls ShowColorText
// separately once the pop-up is in place.
void ColorPickerPopup::SetHsv(float hueFraction, float saturation, float value) {
  m_hueFraction = hueFraction;
  m_saturation = saturation;
  m_value = value;
  UpdateHueColor();
}

// The pure hue at full saturation and value, which DrawSquare hands to the shader. It must be
// refreshed after each change of the hue fraction, or the square keeps showing the old hue.
void ColorPickerPopup::UpdateHueColor() { m_hueColor = ColorOfFractions(m_hueFraction, 1, 1); }

void ColorPickerPopup::ShowColorText() {
  m_textBox->SetText(PickerColor::HexText(ColorOfFractions(m_hueFraction, m_saturation, m_value)));
}

void ColorPickerPopup::ParseHexText() {
  const std::string& text = m_textBox->GetText();
  // Half-typed text is ignored, and the last colour stays until there are exactly six bytes.
  if (text.size() != 6) return;
  // RRGGBB read as BBGGRR: red comes out in the low byte.
  std::string swapped = text;
  // Swaps the first and last pairs of digits: "ff8000" becomes "0080ff", which reads as 0x0080FF
  // with red in the low byte.
  std::swap(swapped[0], swapped[4]);
  std::swap(swapped[1], swapped[5]);
  // Parsing stops at the first character that is no hexadecimal digit, and gives 0, black, if no
  // digit came before it.
  const unsigned long number = std::strtoul(swapped.c_str(), nullptr, 16);
  const PickerColor::THsv f = FractionsOf(uint32_t(number & 0xFFFFFFu));
  m_hueFraction = f.hue;
  m_saturation = f.saturation;
  m_value = f.value;
  if (m_owner != nullptr) m_owner->SetHsv(m_hueFraction, m_saturation, m_value);
  UpdateHueColor();
}

// Which part is being picked was settled by the press, not by the current point, so a drag that
// leaves the square keeps picking there, held at its edge. In a square of 200 pixels, the point
// (50, 50) gives saturation 0.25 and value 0.75; on the bar, y = 100 gives the hue fraction 0.5.
void ColorPickerPopup::PickAt(int32_t x, int32_t y) {
  if (m_draggingInSquare) {
    // A hue taken from a grey can lie just above 1; it is brought back onto the bar.
    m_hueFraction = Clamp01(m_hueFraction);
    m_saturation = Clamp01(float(x) / float(std::max(m_squareWidth, 1)));
    m_value = 1 - Clamp01(float(y) / float(std::max(m_squareHeight, 1)));
  } else {
    m_hueFraction = Clamp01(float(y) / float(std::max(m_hueBarHeight, 1)));
  }
  UpdateHueColor();
  ShowColorText();
  // Told last, so the pop-up's own colour and text are already up to date when the picker's
  // callbacks run.
  if (m_owner != nullptr) m_owner->SetHsv(m_hueFraction, m_saturation, m_value);
}

bool ColorPickerPopup::HandleEvent(Event* event) {
  // A press of the pop-up's own holds the mouse until its release: neither
  // the moves nor the release go to the text box under the pointer.
  const bool ownPress = m_pressCaptured && (event->kind == kEventMouseMove || event->kind == kEventLeftUp);
  if (!ownPress && Container::HandleEvent(event)) return true;  // the text box took it
  switch (event->kind) {
    case kEventFocusLost:
      // Clearing the flag lets the next release on the swatch open the pop-up again. The pop-up
      // only leaves the root here; the picker keeps the object and uses it again.
      if (m_owner != nullptr) m_owner->SetPopupShown(false);
      if (BaseContainer* root = GetRoot()) root->RemoveComponent(this);
      return true;
    case kEventLeftDown:
      // The press decides the part for the whole drag: within the square's width it picks
      // saturation and value, to the right of that the hue. The release clears the choice.
      if (event->x <= m_squareWidth) m_draggingInSquare = true;
      m_pressCaptured = true;
      CaptureMouse();
      if (event->left_down) PickAt(event->x, event->y);
      return true;
    case kEventLeftUp:
      m_draggingInSquare = false;
      m_pressCaptured = false;
      ReleaseMouse();
      return true;
    case kEventMouseMove:
      if (event->left_down) PickAt(event->x, event->y);
      return true;
    default:
      return true;
  }
}

void ColorPickerPopup::DrawSquare(float ox, float oy) {
  TShader* shader = PickerShader();
  // Without a renderer or a usable shader the square is skipped, while the rest of the pop-up can
  // still be drawn.
  if (shader == nullptr || g_renderer == nullptr) return;
  shader->Bind();
  const float w = float(m_squareWidth);
  const float h = float(m_squareHeight);
  // Two triangles of (x, y, tx, ty): saturation along tx, value down ty.
  const float vertices[24] = {ox,     oy,     0, 0, ox + w, oy,     1, 0, ox + w, oy + h, 1, 1,
                              ox,     oy,     0, 0, ox + w, oy + h, 1, 1, ox,     oy + h, 0, 1};
  shader->SetVec3("color", float(m_hueColor & 0xFFu) / 255.0f, float((m_hueColor >> 8) & 0xFFu) / 255.0f,
                  float((m_hueColor >> 16) & 0xFFu) / 255.0f);
  TMatrix4 projection;
  // Maps render pixels directly, with y growing downwards, so the vertices can use screen
  // positions.
  MakeOrthoMatrix(0, float(g_renderer->GetRenderWidth()), float(g_renderer->GetRenderHeight()), 0, projection);
  shader->SetMat4("mvp_mat", projection);
  g_renderer->NextVertexBuffer()->Upload(int(sizeof(vertices)), vertices);
  // A vertex is four floats, 16 bytes: the position at offset 0 and the interpolation pair at
  // offset 8. Both attributes must follow any change in the layout of the vertices array.
  const TVertexAttrib position{shader->GetAttribLocation("position"), 0, 16, 2, kAttribFloat, true};
  const TVertexAttrib interpolate{shader->GetAttribLocation("interpolate"), 8, 16, 2, kAttribFloat, true};
  gGraphicsSubSystem->SetVertexAttribs(&position, &interpolate);
  gGraphicsSubSystem->DrawTriangles(0, 6);
}

void ColorPickerPopup::Draw() {
  const float ox = g_drawOrigin.x;
  const float oy = g_drawOrigin.y;
  if (g_renderer != nullptr) {
    g_renderer->FillRect(TRect(int(ox), int(oy), int(m_width), int(m_height)), kPopupBackground, 1.0f);
    DrawSquare(ox, oy);
    for (int k = 0; k < 6; ++k) {
      g_renderer->FillGradientRect(TRect(int(ox + float(m_squareWidth)), int(oy + float(k * m_segmentHeight)),
                                         m_hueBarWidth, m_segmentHeight),
                                   kHueStops[k], kHueStops[k + 1], 1.0f, 1.0f);
    }
    // A 3 x 3 frame centred on the picked point, white on the dark lower half of the square and
    // black on the light upper half so that it stays visible.
    g_renderer->DrawRect(TRect(int(float(m_squareWidth) * m_saturation + ox - 1),
                               int((1 - m_value) * float(m_squareHeight) + oy - 1), 3, 3),
                         m_value < 0.5f ? 0xFFFFFF : 0x000000, 1.0f);
    // The hue marker sticks out by one pixel on either side of the bar.
    g_renderer->DrawRect(TRect(int(ox + float(m_squareWidth) - 1), int(float(m_hueBarHeight) * m_hueFraction + oy - 1),
                               m_hueBarWidth + 2, 3),
                         0x000000, 1.0f);
  }
  // Children come last, so the text box lies over the background filled above.
  Container::Draw();
}

// ---------------------------------------------------------------------------
// [SECTION] ColorPicker
// ---------------------------------------------------------------------------

ColorPicker::ColorPicker() : Component("colorpicker") { SetMinSize(kSwatchWidth, kSwatchHeight); }

ColorPicker::~ColorPicker() {
  if (m_popup == nullptr) return;
  if (m_popupShown) {
    // The root must let go of the pop-up before the delete, or it would be left with a pointer to
    // a freed component.
    if (BaseContainer* root = m_popup->GetRoot()) root->RemoveComponent(m_popup);
  }
  delete m_popup;
  m_popup = nullptr;
}

void ColorPicker::SetHsv(float hueFraction, float saturation, float value) {
  m_hueFraction = hueFraction;
  m_saturation = saturation;
  m_value = value;
  // Called after all three values are stored, so a callback that reads the picker gets the new
  // colour.
  InvokeCallbacks(m_changeCallbacks);
}

void ColorPicker::SetColor(int32_t colour) {
  // The mask drops the top byte, so an alpha there, or a negative number, does not disturb the
  // three channels.
  const PickerColor::THsv f = FractionsOf(uint32_t(colour) & 0xFFFFFFu);
  m_hueFraction = f.hue;
  m_saturation = f.saturation;
  m_value = f.value;
}

uint32_t ColorPicker::GetColorValue() const { return ColorOfFractions(m_hueFraction, m_saturation, m_value); }

TColor ColorPicker::GetColor() const {
  const uint32_t c = GetColorValue();
  TColor colour;
  colour.Set(uint8_t(c & 0xFFu), uint8_t((c >> 8) & 0xFFu), uint8_t((c >> 16) & 0xFFu), 255);
  return colour;
}

void ColorPicker::OpenPopup() {
  m_popupShown = true;
  // Made once and kept for later openings; each opening copies the current colour in again.
  if (m_popup == nullptr) m_popup = new ColorPickerPopup();
  m_popup->SetHsv(m_hueFraction, m_saturation, m_value);
  m_popup->SetOwner(this);
  // Right below the swatch.
  const float scale = GetUiScale();
  // The swatch's lower left corner in local coordinates, which LocalToScreen converts in place.
  int x = 0;
  int y = int(kSwatchHeight * scale);
  LocalToScreen(x, y);
  m_popup->SetBounds(TRectF(float(x), float(y), kPopupSide * scale, kPopupSide * scale));
  if (BaseContainer* root = GetRoot()) {
    root->AddComponent(m_popup);
    // The focus is what keeps the pop-up open: losing it is the event on which the pop-up removes
    // itself.
    m_popup->RequestFocus();
  }
  m_popup->ShowColorText();
}

bool ColorPicker::HandleEvent(Event* event) {
  // Releases while the pop-up is shown are swallowed without opening it a second time.
  if (event->kind == kEventLeftUp && !m_popupShown) OpenPopup();
  return true;
}

void ColorPicker::Draw() {
  if (g_renderer == nullptr) return;
  const float scale = GetUiScale();
  g_renderer->FillRect(TRect(int(g_drawOrigin.x), int(g_drawOrigin.y), int(kSwatchWidth * scale),
                             int(kSwatchHeight * scale)),
                       GetColorValue(), 1.0f);
}
