// The console's command language: the typed line into a verb, an object
// word, up to three names, a switch or trace word and a value; and the
// token at the caret, which the suggestions complete. Words compare in any
// case; names stay as typed.
#include <algorithm>
#include <utility>

#include "devtools/console/DevConsole.h"

namespace {

// One row of a word table. The same code may stand in several tables, as kObjScene does for CHANGE
// and SHOW, so an object code has its meaning only together with the verb.
struct TWordCode {
  const char16_t* word;
  int code;
};

// The code of the word in the table, -1 for none.
template <size_t N>
int LookUp(const TWordCode (&table)[N], const WString& word) {
  // An empty word matches no row, so a word left out and a word misspelt both give -1.
  for (const TWordCode& entry : table) {
    if (WStringCompareNoCase(word, entry.word) == 0) return entry.code;
  }
  return -1;
}

// These tables decide what is accepted. The suggestion box has separate word lists in
// ConsoleSuggestions.cpp, so a new word has to be entered in both places to be understood and
// offered.
constexpr TWordCode kVerbs[] = {
    {u"CHANGE", kVerbChange}, {u"SET", kVerbSet},   {u"PRINT", kVerbPrint}, {u"SHOW", kVerbShow},
    {u"CLEAR", kVerbClear},   {u"ADD", kVerbAdd},   {u"REMOVE", kVerbRemove}, {u"EXEC", kVerbExec},
    {u"HELP", kVerbHelp},     {u"LOAD", kVerbLoad}, {u"SAVE", kVerbSave},
};
constexpr TWordCode kChangeObjects[] = {{u"CHARACTER", kObjCharacter}, {u"SCENE", kObjScene}};
constexpr TWordCode kSetObjects[] = {
    {u"CONDITION", kObjCondition},
    {u"VALUE", kObjValue},
    {u"CHARACTERTOOBJECT", kObjCharacterToObject},
    {u"CHARACTERTOSCENE", kObjCharacterToScene},
    {u"CHARACTERTOSCENEOBJECT", kObjCharacterToSceneObject},
    {u"OUTFIT", kObjOutfit},
    {u"TRACE", kObjTrace},
    {u"CONSOLEALPHA", kObjConsoleAlpha},
    {u"CONSOLEFONT", kObjConsoleFont},
    {u"CONSOLEBGCOLOR", kObjConsoleBgColor},
    {u"CONSOLEBGALPHA", kObjConsoleBgAlpha},
    {u"CONSOLECOMMANDBGCOLOR", kObjConsoleCommandBgColor},
    {u"CONSOLECOMMANDBGALPHA", kObjConsoleCommandBgAlpha},
    {u"CONSOLETEXTWRAP", kObjConsoleTextWrap},
};
constexpr TWordCode kPrintObjects[] = {
    {u"ANIMATIONS", kObjAnimations}, {u"PRELOADEDANIMATIONS", kObjPreloadedAnimations},
    {u"ACTIONS", kObjActions},       {u"CONDITIONS", kObjConditions},
    {u"VALUES", kObjValues},         {u"SCENES", kObjScenes},
    {u"CHARACTERS", kObjCharacters}, {u"CACHE", kObjCache},
    {u"LOG", kObjLog},               {u"TEXTURES", kObjTextures},
    {u"SOUNDS", kObjSounds},
};
constexpr TWordCode kShowObjects[] = {
    {u"CHARACTERANIMATION", kObjCharacterAnimation}, {u"OBJECTANIMATION", kObjObjectAnimation},
    {u"SCENE", kObjScene},                           {u"CHARACTER", kObjCharacter},
    {u"TEXTURES", kObjTextures},                     {u"ANIMATIONDETAILS", kObjAnimationDetails},
};
constexpr TWordCode kClearObjects[] = {{u"LOG", kObjLog}, {u"TRACE", kObjTrace}};
constexpr TWordCode kAddObjects[] = {{u"ITEM", kObjItem}};
constexpr TWordCode kRemoveObjects[] = {{u"ITEM", kObjItem}, {u"ACTION", kObjAction}, {u"ANIMATION", kObjAnimation}};
constexpr TWordCode kTrueFalse[] = {{u"TRUE", kSwitchTrue}, {u"FALSE", kSwitchFalse}};
constexpr TWordCode kOnOff[] = {{u"ON", kSwitchOn}, {u"OFF", kSwitchOff}};
constexpr TWordCode kTraceKinds[] = {
    {u"ALL", kTraceAll}, {u"PICTURE", kTracePicture}, {u"ANIMATION", kTraceAnimation}, {u"ACTION", kTraceAction}};

// Splits the rest at its first space: the word before it, the rest after
// it trimmed; without a space the whole rest.
WString SplitWord(WString& rest) {
  // The rest must come in trimmed; a leading space would give an empty word. "SET VALUE x" gives
  // "SET" and leaves "VALUE x".
  const size_t space = rest.find(u' ');
  WString word;
  if (space == WString::npos) {
    word = std::move(rest);
    // A moved-from string may hold anything, and an empty rest is what tells the callers that the
    // line is used up.
    rest.clear();
  } else {
    word = rest.substr(0, space);
    rest = rest.substr(space + 1);
    WStringTrim(rest);
  }
  return word;
}

}  // namespace

WString TDevConsole::TakeWord() {
  WStringTrim(m_rest);
  return SplitWord(m_rest);
}

// Takes one name from the rest into the given slot, with or without quotes. Without text left the
// slot stays as ClearParse made it, which is how optional names are seen to be absent. Quotes
// allow spaces: from "Old Mill" door, with the first name quoted, the slot gets Old Mill and the
// rest becomes door.
void TDevConsole::TakeArgument(int slot) {
  WStringTrim(m_rest);
  if (m_rest.empty()) return;
  WString& argument = m_arguments[size_t(slot)];
  size_t end = WString::npos;
  size_t next = 0;
  if (m_rest[0] == u'"') {
    // A quote closes the name only before a space or as the last character of the line, so a quote
    // in the middle of a word stays part of the name.
    const size_t pair = m_rest.find(u"\" ", 1);
    if (pair != WString::npos) {
      end = pair;
    } else if (m_rest.size() > 1 && m_rest.back() == u'"') {
      end = m_rest.size() - 1;
    }
    // With no closing quote the name runs to the end of the line, without its opening quote.
    if (end == WString::npos) {
      argument = m_rest.substr(1);
      m_rest.clear();
      return;
    }
    argument = m_rest.substr(1, end - 1);
    next = end + 1;
  } else {
    end = m_rest.find(u' ');
    if (end == WString::npos) {
      argument = std::move(m_rest);
      m_rest.clear();
      return;
    }
    argument = m_rest.substr(0, end);
    next = end;
  }
  m_rest = m_rest.substr(next);
  WStringTrim(m_rest);
}

// Takes a single word, so in "SET VALUE x 50 60" the 60 stays in the rest and is reported through
// m_tooManyArguments.
void TDevConsole::TakeValueWord() {
  WStringTrim(m_rest);
  m_valueText = SplitWord(m_rest);
}

void TDevConsole::ParseOnOff() { m_switch = LookUp(kOnOff, TakeWord()); }
void TDevConsole::ParseTrueFalse() { m_switch = LookUp(kTrueFalse, TakeWord()); }
void TDevConsole::ParseTraceKind() { m_traceKind = LookUp(kTraceKinds, TakeWord()); }

// Both names are taken for a scene, but the second, the object, may be missing and then leaves its
// slot empty.
void TDevConsole::ParseChangeObject() {
  m_object = LookUp(kChangeObjects, TakeWord());
  if (m_object == kObjCharacter) TakeArgument(0);
  if (m_object == kObjScene) {
    TakeArgument(0);
    TakeArgument(1);
  }
}

void TDevConsole::ParseSetObject() {
  m_object = LookUp(kSetObjects, TakeWord());
  switch (m_object) {
    case kObjCondition:
      TakeArgument(0);
      ParseTrueFalse();
      break;
    case kObjValue:
      TakeArgument(0);
      TakeValueWord();
      break;
    case kObjCharacterToObject:
    case kObjCharacterToScene:
    case kObjOutfit:
      TakeArgument(0);
      TakeArgument(1);
      break;
    case kObjCharacterToSceneObject:
      TakeArgument(0);
      TakeArgument(1);
      TakeArgument(2);
      break;
    case kObjTrace:
      // The kind is consumed before the switch, so the words must be typed in that order.
      ParseTraceKind();
      ParseOnOff();
      break;
    case kObjConsoleTextWrap: ParseOnOff(); break;
    // After an unknown word nothing more is consumed; text behind it remains and sets
    // m_tooManyArguments.
    case -1: break;
    default: TakeValueWord(); break;  // the other console settings
  }
}

void TDevConsole::ParsePrintObject() { m_object = LookUp(kPrintObjects, TakeWord()); }

void TDevConsole::ParseShowObject() {
  m_object = LookUp(kShowObjects, TakeWord());
  switch (m_object) {
    case kObjCharacterAnimation:
    case kObjObjectAnimation:
      TakeArgument(0);
      TakeArgument(1);
      break;
    case kObjScene:
    case kObjCharacter: TakeArgument(0); break;
    case kObjTextures:
    case kObjAnimationDetails: ParseOnOff(); break;
    default: break;
  }
}

void TDevConsole::ParseClearObject() {
  m_object = LookUp(kClearObjects, TakeWord());
  if (m_object == kObjTrace) ParseTraceKind();
}

void TDevConsole::ParseAddObject() {
  m_object = LookUp(kAddObjects, TakeWord());
  if (m_object == kObjItem) TakeArgument(0);
}

void TDevConsole::ParseRemoveObject() {
  m_object = LookUp(kRemoveObjects, TakeWord());
  // Each known word here takes one name, so a new row in kRemoveObjects gets its argument without
  // a change here.
  if (m_object != -1) TakeArgument(0);
}

// Puts all results of the last parse back, so that nothing from an earlier line shows up in a
// shorter one. It must leave m_rest alone, because ParseCommandLine fills that just before calling
// it.
void TDevConsole::ClearParse() {
  m_verb = 0;
  m_object = 0;
  m_switch = 0;
  m_traceKind = 0;
  for (WString& argument : m_arguments) argument.clear();
  m_valueText.clear();
  m_tooManyArguments = false;
}

// Works on a copy of the typed line, which stays unchanged for the display and for
// FindTokenAtCaret. The verb picks the method that reads its object word, and that method takes
// the names, switch or value from m_rest in order.
void TDevConsole::ParseCommandLine() {
  m_rest = m_input;
  ClearParse();

  m_verb = LookUp(kVerbs, TakeWord());
  switch (m_verb) {
    case kVerbChange: ParseChangeObject(); break;
    case kVerbSet: ParseSetObject(); break;
    case kVerbPrint: ParsePrintObject(); break;
    case kVerbShow: ParseShowObject(); break;
    case kVerbClear: ParseClearObject(); break;
    case kVerbAdd: ParseAddObject(); break;
    case kVerbRemove: ParseRemoveObject(); break;
    case kVerbExec:
    case kVerbLoad:
    case kVerbSave:
      WStringTrim(m_rest);
      // These verbs take the remaining line whole, with inner spaces and quotes, since a script
      // cannot be cut into words.
      m_valueText = std::move(m_rest);
      m_rest.clear();
      break;
    default: break;
  }
  // Whatever no step consumed counts as excess. This also applies to words after HELP or after an
  // unknown verb.
  m_tooManyArguments = !m_rest.empty();
  m_rest.clear();
}

// Reports the token the caret is in or would begin: its number counted from 0, the range start to
// end that it occupies, and its text without quotes. For "SET VALUE sc" with the caret at the end,
// index is 2, start 10, end 12 and text "sc". Token rules follow TakeArgument, so that the index
// agrees with what the parser takes.
void TDevConsole::FindTokenAtCaret(int& index, int& start, int& end, WString& text, bool& inside) const {
  const WString& line = m_input;
  // Keeps the scan inside the line when the caret stands beyond its end.
  const int caret = std::min(m_caret, int(line.size()));
  index = 0;
  int tokenStart = -1;
  int afterLast = 0;  // after the last ended token and its separator
  bool quoted = false;
  // Only characters before the caret are scanned, so the index does not depend on what follows it.
  for (int i = 0; i < caret; ++i) {
    const char16_t c = line[size_t(i)];
    if (tokenStart < 0) {
      if (c == u' ') continue;
      tokenStart = i;
      quoted = c == u'"';
    } else if (quoted) {
      // A quote ends the token only with its space before the caret.
      if (c == u'"' && i + 1 < caret && line[size_t(i) + 1] == u' ') {
        ++index;
        tokenStart = -1;
        afterLast = i + 2;
        ++i;
      }
    } else if (c == u' ') {
      ++index;
      tokenStart = -1;
      afterLast = i + 1;
    }
  }
  inside = tokenStart >= 0;
  const int length = int(line.size());
  text.clear();
  // Between tokens there is no text, and the range runs from behind the last separator to the end
  // of the line, taking in everything after the caret.
  if (!inside) {
    start = afterLast;
    end = length;
    return;
  }
  start = tokenStart;
  const int textStart = quoted ? tokenStart + 1 : tokenStart;
  // A closing quote just before the caret still closes the token there.
  const int from = quoted ? std::max(caret - 1, textStart) : caret;
  const size_t mark = line.find(quoted ? u'"' : u' ', size_t(from));
  if (mark == WString::npos) {
    end = length;
    text = line.substr(size_t(textStart));
  } else {
    // The range includes the separator: one space, or the closing quote and its space. With the
    // caret at 2 in "SET VALUE", text is "SET" and end is 4. At the end of the line there may be
    // no space, hence the limit to length.
    end = std::min(int(mark) + (quoted ? 2 : 1), length);
    text = line.substr(size_t(textStart), mark - size_t(textStart));
  }
}
