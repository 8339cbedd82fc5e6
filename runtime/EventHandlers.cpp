// The handler lists' savegame form: the registry text of
// GameRegisteredEventHandlers (written before a savegame, read back after
// one was loaded). The text:
//
//   mainLoop:a,b;mouseEvent:name|1|4,other|2;keyEvent:k;engineEvent:e;
//   actionArea:x;animationStarted:s;animationStopped:t;textStarted:u;
//   textStopped:v;objtweens:(6,12)#339#0#100#1000#0#250#5#50|
//
// An objtweens record: (table index,object id)#field#x from#x to#duration#
// easing#elapsed#y from#y to, ended by "|"; looping tweens are not saved.
//
// [SECTION] The registry text
// [SECTION] Reading the text back

#include "runtime/ScriptHandlers.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "base/Easing.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "runtime/ScriptHookNames.h"
#include "runtime/Tweens.h"
#include "world/WorldRegistry.h"

namespace F = SchemaId;

// ---------------------------------------------------------------------------
// [SECTION] The registry text
// ---------------------------------------------------------------------------

namespace {

// C's "%g": six significant digits, without the locale.
void AppendNumber(WString& text, double value) {
  char digits[64];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::general, 6);
  for (const char* c = digits; c < result.ptr; ++c) text.push_back(static_cast<char16_t>(*c));
}

void AppendInt(WString& text, int value) { text += FormatWString(u"%d", value); }

template <class Name>
void AppendList(WString& text, const std::vector<Name>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text.push_back(u',');
    if constexpr (std::is_same_v<Name, std::string>) {
      text += Utf8StdStringToWString(names[i]);
    } else {
      text += names[i];
    }
  }
}

}  // namespace

WString TScriptHandlerLists::BuildEventHandlerText() const {
  WString text = u"mainLoop:";
  AppendList(text, m_mainLoopHandlers);
  text += u";mouseEvent:";
  for (size_t i = 0; i < m_mouseEventHandlers.size(); ++i) {
    if (i > 0) text.push_back(u',');
    text += m_mouseEventHandlers[i].name;
    text.push_back(u'|');
    const std::vector<int>& kinds = m_mouseEventHandlers[i].codes;
    for (size_t k = 0; k < kinds.size(); ++k) {
      if (k > 0) text.push_back(u'|');
      AppendInt(text, kinds[k]);
    }
  }
  text += u";keyEvent:";
  AppendList(text, m_keyEventHandlers);
  text += u";engineEvent:";
  AppendList(text, m_engineEventHandlers);
  text += u";actionArea:";
  AppendList(text, m_actionAreaHandlers);
  text += u";animationStarted:" + GetAnimationStartedHandler();
  text += u";animationStopped:" + GetAnimationStoppedHandler();
  text += u";textStarted:" + GetTextStartedHandler();
  text += u";textStopped:" + GetTextStoppedHandler();
  text += u";objtweens:";
  for (const TFieldTween& tween : m_tweens.GetObjectTweens()) {
    // A looping tween never ends; one whose object is gone is dropped by
    // the next frame and has no key to write.
    if (tween.x.loop || tween.target.IsEmpty()) continue;
    const TObjectKey key = tween.target.GetKey();
    text += FormatWString(u"(%d,%d)#%d#", key.tableIndex, key.objectId, tween.fieldId);
    for (double number : {tween.x.from, tween.x.to, tween.x.duration}) {
      AppendNumber(text, number);
      text.push_back(u'#');
    }
    AppendInt(text, GetEasingNumber(tween.x.easing));
    for (double number : {tween.x.elapsed, tween.y.from, tween.y.to}) {
      text.push_back(u'#');
      AppendNumber(text, number);
    }
    text.push_back(u'|');
  }
  return text;
}

void TScriptHandlerLists::StoreEventHandlers() {
  TCorvantineGame* registry = m_registry.GetGameRegistry();
  if (registry == nullptr) return;
  registry->GetGameObjectRef().SetString(F::GameRegisteredEventHandlers, BuildEventHandlerText(), kSetQuiet);
}

// ---------------------------------------------------------------------------
// [SECTION] Reading the text back
// ---------------------------------------------------------------------------

namespace {

size_t SkipBlanks(const WString& text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == u' ' || text[at] == u'\t' || text[at] == u'\n' || text[at] == u'\r' ||
                              text[at] == u'\v' || text[at] == u'\f')) {
    ++at;
  }
  return at;
}

// Blanks, an optional sign, then decimal digits up to the first other
// character; 0 without digits. Clamped to 32 bits.
int ReadInt(const WString& text) {
  size_t at = SkipBlanks(text);
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  int64_t value = 0;
  while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
    value = std::min<int64_t>(value * 10 + (text[at++] - u'0'), int64_t(INT_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// Blanks, then the longest prefix that is a decimal floating-point number;
// 0 when there is none.
double ReadDouble(const WString& text) {
  size_t at = SkipBlanks(text);
  if (at < text.size() && text[at] == u'+') ++at;
  std::string narrow;
  for (; at < text.size() && text[at] < 0x80; ++at) narrow.push_back(static_cast<char>(text[at]));
  double value = 0.0;
  if (std::from_chars(narrow.data(), narrow.data() + narrow.size(), value, std::chars_format::general).ec !=
      std::errc()) {
    return 0.0;
  }
  return value;
}

std::vector<std::string> ToUtf8(const std::vector<WString>& pieces) {
  std::vector<std::string> out;
  out.reserve(pieces.size());
  for (const WString& piece : pieces) out.push_back(WStringToUtf8(piece));
  return out;
}

}  // namespace

// Names read back are only ever used as names of global Lua functions: the
// registry looks them up by name when it calls them, and never runs a name
// as code.
void TScriptHandlerLists::RestoreEventHandlers() {
  TCorvantineGame* registry = m_registry.GetGameRegistry();
  if (registry == nullptr) return;
  const WString text = registry->GetGameObjectRef().GetStringW(F::GameRegisteredEventHandlers);
  for (const WString& entry : SplitWString(text, u';')) {
    const std::vector<WString> pieces = SplitWString(entry, u':');
    if (pieces.size() != 2) continue;
    const WString& event = pieces[0];
    const WString& value = pieces[1];
    if (event == u"mainLoop") {
      m_mainLoopHandlers = ToUtf8(SplitWString(value, u','));
    } else if (event == u"engineEvent") {
      m_engineEventHandlers = ToUtf8(SplitWString(value, u','));
    } else if (event == u"actionArea") {
      m_actionAreaHandlers = ToUtf8(SplitWString(value, u','));
    } else if (event == u"keyEvent") {
      m_keyEventHandlers = SplitWString(value, u',');
    } else if (event == u"mouseEvent") {
      m_mouseEventHandlers.clear();
      for (const WString& handler : SplitWString(value, u',')) {
        const std::vector<WString> parts = SplitWString(handler, u'|');
        if (parts.empty()) continue;
        TMouseEventHandler entry{parts[0], {}};
        for (size_t i = 1; i < parts.size(); ++i) entry.codes.push_back(ReadInt(parts[i]));
        if (!entry.codes.empty()) m_mouseEventHandlers.push_back(std::move(entry));
      }
    } else if (event == u"animationStarted") {
      SetAnimationStartedHandler(value);
    } else if (event == u"animationStopped") {
      SetAnimationStoppedHandler(value);
    } else if (event == u"textStarted") {
      SetTextStartedHandler(value);
    } else if (event == u"textStopped") {
      SetTextStoppedHandler(value);
    } else if (event == u"objtweens") {
      std::vector<TFieldTween> tweens;
      for (const WString& record : SplitWString(value, u'|')) {
        const std::vector<WString> fields = SplitWString(record, u'#');
        if (fields.size() < 9) continue;
        const int easing = ReadInt(fields[5]);
        if (easing < 0 || easing >= kEasingCount) continue;
        TFieldTween tween;
        const WString& key = fields[0];
        int table = -1;
        int id = -1;
        if (key.size() >= 2 && key.front() == u'(' && key.back() == u')') {
          const size_t comma = key.find(u',');
          if (comma != WString::npos) {
            table = ReadInt(key.substr(1, comma - 1));
            id = ReadInt(key.substr(comma + 1, key.size() - comma - 2));
          }
        }
        // An object that is not found leaves the target empty; the next
        // frame drops such a tween.
        if (table == -1 && id != -1) {
          tween.target = registry->GetGameObjectRef();
        } else if (table >= 0) {
          registry->FindObjectRef(TObjectKey(id, table), tween.target, true);
        }
        tween.fieldId = ReadInt(fields[1]);
        const double duration = ReadDouble(fields[4]);
        const double elapsed = ReadDouble(fields[6]);
        const TEasingFunction curve = GetEasingFunction(easing);
        tween.x = TTween(ReadDouble(fields[2]), ReadDouble(fields[3]), duration, curve);
        tween.y = TTween(ReadDouble(fields[7]), ReadDouble(fields[8]), duration, curve);
        tween.x.elapsed = elapsed;
        tween.y.elapsed = elapsed;
        tweens.push_back(std::move(tween));
      }
      m_tweens.ReplaceObjectTweens(std::move(tweens));
    }
  }
}
