// The language state, the language versions of texts, value tags and the
// description of text objects.

#include "runtime/texts/TextLanguages.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "data/TCorvantine.h"
#include "data/TTableStructure.h"
#include "data/hooks/TextLanguageHooks.h"
#include "data/schema/SchemaIds.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

int g_currentLanguageId = -1;
int g_speechLanguageId = -1;
WString g_commentSetEntryLabel = u"CommentSetEntry";
bool g_showIdsInDescriptions = true;

constexpr int kMsPerCharacter = 130;
// The preview of a text in a description: its first characters, with "..."
// after them.
constexpr size_t kPreviewLength = 10;
// Dialog parts shorten only texts longer than this.
constexpr size_t kDialogPreviewLimit = 13;

// Guards both setters: an object id from another table could otherwise match a language id by
// chance.
bool IsLanguageRow(const TCorObjRef& language) {
  return !language.IsEmpty() && language.GetKey().tableIndex == T::Languages;
}

class TTextLanguageRuntime final : public TTextLanguageHooks {
 public:
  // The leading :: selects the free function; without it the method would call itself without end.
  WString TextInCurrentLanguage(const TCorObjRef& text) override { return ::TextInCurrentLanguage(text); }
  int CurrentLanguageId() override { return g_currentLanguageId; }
};

// Lives at namespace scope because InstallTextLanguageRuntime hands out its address.
TTextLanguageRuntime g_languageRuntime;

}  // namespace

// ---- languages ---------------------------------------------------------------

int GetSpeechLanguageId() { return g_speechLanguageId; }

void SetCurrentLanguage(const TCorObjRef& language) {
  if (IsLanguageRow(language)) g_currentLanguageId = language.GetKey().objectId;
}

void SetSpeechLanguage(const TCorObjRef& language) {
  if (IsLanguageRow(language)) g_speechLanguageId = language.GetKey().objectId;
}

void ResetTextLanguages() {
  g_currentLanguageId = -1;
  g_speechLanguageId = -1;
}

// Returns a copy of the first entry with that language id. An empty reference counts as having no
// entries and gives the same result as a missing language.
TTextEntry GetTextEntry(const TCorObjRef& text, int languageId) {
  const TTextEntry* entries = nullptr;
  const int count = text.IsEmpty() ? 0 : text.GetTexts(F::TextTextLanguages, entries);
  for (int i = 0; i < count; ++i) {
    if (entries[i].languageId == languageId) return entries[i];
  }
  TTextEntry none;
  none.languageId = -1;
  return none;
}

TTextEntry GetCurrentTextEntry(const TCorObjRef& text) { return GetTextEntry(text, g_currentLanguageId); }

// An empty reference has no row to extend, so the caller gets the empty entry with language -1.
// Otherwise the whole entry list is copied, extended and written back, while an existing entry is
// returned without a write.
TTextEntry GetOrAddTextEntry(const TCorObjRef& text, int languageId) {
  if (text.IsEmpty()) return GetTextEntry(text, languageId);
  std::vector<TTextEntry> entries;
  text.CopyTexts(F::TextTextLanguages, entries);
  for (const TTextEntry& entry : entries) {
    if (entry.languageId == languageId) return entry;
  }
  TTextEntry added;
  added.languageId = languageId;
  entries.push_back(added);
  TCorObjRef(text).SetTexts(F::TextTextLanguages, entries, kSetQuiet);
  return added;
}

// Text and speech may come from different entries, for example subtitles in one language with
// voices in another. A chosen speech language without an entry gives an empty file name; it does
// not fall back to the current language.
void GetTextAndSpeechFile(const TCorObjRef& text, WString& out, WString& speechFile) {
  const TTextEntry current = GetCurrentTextEntry(text);
  out = current.text.ToWString();
  if (g_speechLanguageId == -1) {
    speechFile = current.soundFile.ToWString();
  } else {
    speechFile = GetTextEntry(text, g_speechLanguageId).soundFile.ToWString();
  }
}

WString TextInCurrentLanguage(const TCorObjRef& text) { return GetCurrentTextEntry(text).text.ToWString(); }

WString GetSceneDisplayName(const TCorObjRef& scene) {
  if (scene.IsEmpty()) return WString();
  return TextInCurrentLanguage(scene.GetLink(F::SceneName));
}

// ---- value tags ----------------------------------------------------------------

bool ResolveValueTags(WString& text, const TCorvantine* registry) {
  size_t from = 0;
  for (;;) {
    if (text.size() < 2) return true;
    const size_t tag = text.find(u"<v", from);
    if (tag == WString::npos) return true;
    const size_t end = text.find(u'>', tag);
    if (end == WString::npos) return false;
    const char16_t kind = tag + 2 < text.size() ? text[tag + 2] : 0;
    bool isString = false;
    size_t nameStart = 0;
    if (kind == u'=') {
      nameStart = tag + 3;
    } else if ((kind == u'i' || kind == u's') && text.size() - tag >= 6 && text[tag + 3] == u'=') {
      isString = kind == u's';
      nameStart = tag + 4;
    } else {
      return false;
    }
    if (nameStart > end) return false;
    const WString name = text.substr(nameStart, end - nameStart);
    TCorObjRef value;
    // Stays in place when the registry is null as well as when no row has the name; neither case
    // counts as a malformed tag.
    WString replacement = u"'?'";
    if (registry && registry->FindObjectByName(T::Values, name, value)) {
      replacement = isString ? value.GetStringW(F::ValueString) : FormatWString(u"%d", value.GetInt(F::ValueInt));
    }
    text.replace(tag, end - tag + 1, replacement);
    // Go on after the inserted text: a value holding a tag stays as it is.
    from = tag + replacement.size();
  }
}

int TextLengthToMs(uint64_t count) {
  constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int>::max());
  // Compared by division, so the product cannot overflow: counts up to 16519104 are multiplied,
  // larger ones give the int maximum.
  if (count > kMax / kMsPerCharacter) return std::numeric_limits<int>::max();
  return static_cast<int>(count * kMsPerCharacter);
}

// ---- descriptions ----------------------------------------------------------------

void SetCommentSetEntryLabel(const WString& label) { g_commentSetEntryLabel = label; }
void SetShowIdsInDescriptions(bool show) { g_showIdsInDescriptions = show; }

namespace {

// The limit decides whether to shorten, but the cut is always at kPreviewLength. With the dialog
// limit of 13, a shortened text is 10 characters plus the dots, again 13, so shortening never
// makes a text longer.
WString Preview(const WString& text, size_t limit) {
  if (text.size() <= limit) return text;
  return text.substr(0, kPreviewLength) + u"...";
}

WString NameOf(const TCorObjRef& object) { return object.GetNameBuffer().ToWString(); }

}  // namespace

// The table of the text's parent decides which names lead the description. The value -1 stands for
// a text without a parent, which is described by its preview alone.
WString DescribeTextObject(const TCorObjRef& text) {
  if (text.IsEmpty()) return WString();
  const WString content = TextInCurrentLanguage(text);
  const TCorObjRef owner = text.GetParent();
  const int ownerTable = owner.IsEmpty() ? -1 : owner.GetKey().tableIndex;
  std::vector<WString> parts;
  switch (ownerTable) {
    case T::CommentSetEntries:
      // Comment-set entries get the dots even when the text is short: "Hello" becomes "Hello...".
      // The text's own name follows the preview.
      parts = {NameOf(owner.GetParent()), g_commentSetEntryLabel, content.substr(0, kPreviewLength) + u"...",
               NameOf(text)};
      break;
    case T::DialogParts:
      // The dialog, the part, the preview.
      parts = {NameOf(owner.GetParent()), NameOf(owner), Preview(content, kDialogPreviewLimit)};
      break;
    case T::Objects: {
      const TCorObjRef scene = owner.GetParent();
      // The scene's name leads only when the object's parent is a Scenes row; for other parents
      // the description starts with the object.
      if (!scene.IsEmpty() && scene.GetKey().tableIndex == T::Scenes) parts.push_back(NameOf(scene));
      parts.push_back(NameOf(owner));
      parts.push_back(Preview(content, kDialogPreviewLimit));
      break;
    }
    case -1:
      parts = {Preview(content, kDialogPreviewLimit)};
      break;
    default:
      parts = {NameOf(owner), Preview(content, kDialogPreviewLimit)};
      break;
  }
  WString description;
  for (const WString& part : parts) {
    // Testing the joined text, not the index, avoids a leading separator when the first name is
    // empty: "", "Door" and "Open it" give "Door: Open it".
    if (!description.empty()) description += u": ";
    description += part;
  }
  // The id is that of the text row itself, not of the owner whose name comes first.
  if (g_showIdsInDescriptions) return FormatWString(u"Id: %d - %s", text.GetKey().objectId, description);
  return description;
}

void InstallTextLanguageRuntime() { InstallTextLanguageHooks(&g_languageRuntime); }

// Does nothing for a registry without a Texts table. The hook ignores its string argument and
// builds the description anew from the object at each call, so language and label changes show at
// once.
void InstallTextDescription(TCorvantine& registry) {
  TTableStructure* texts = registry.GetTableStructure(T::Texts);
  if (!texts) return;
  texts->SetTextHook([](TCorvantineObject* object, const WString&) { return DescribeTextObject(TCorObjRef(object)); });
}
