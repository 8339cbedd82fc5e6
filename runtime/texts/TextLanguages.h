// The languages of texts: the current language and the speech language (one
// per process), the language versions of a Texts row, the value tags that a
// text may hold, and the description of a text object that lists and
// messages show. InstallTextLanguageRuntime makes the game database's text
// lookups (data/hooks/TextLanguageHooks.h) answer from here;
// InstallTextDescription gives a registry's Texts table its description.
// Main thread only.
#pragma once

#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/TTextEntry.h"

class TCorvantine;

// A language is a row of the Languages table; its object id is the language
// id of the text entries. -1 before any language is chosen; the speech
// language -1 follows the current language.
int GetSpeechLanguageId();
// Only a non-empty Languages row changes the language.
void SetCurrentLanguage(const TCorObjRef& language);
void SetSpeechLanguage(const TCorObjRef& language);
// Back to no language chosen (a new game).
void ResetTextLanguages();

// The entry of the text in the current language, or of a language; an empty
// entry (language -1) when the text has none.
TTextEntry GetCurrentTextEntry(const TCorObjRef& text);
TTextEntry GetTextEntry(const TCorObjRef& text, int languageId);
// Appends an empty entry for the language when the text has none.
TTextEntry GetOrAddTextEntry(const TCorObjRef& text, int languageId);
// The text in the current language, and the speech file: of the current
// language's entry while the speech language follows it, else of the
// speech language's entry (empty when there is none).
void GetTextAndSpeechFile(const TCorObjRef& text, WString& out, WString& speechFile);
WString TextInCurrentLanguage(const TCorObjRef& text);
// The SceneName text of a scene; empty for an empty reference.
WString GetSceneDisplayName(const TCorObjRef& scene);

// Replaces the value tags of a text from the Values rows of the registry:
// "<v=name>" and "<vi=name>" by ValueInt, "<vs=name>" by ValueString, and a
// name no row has by "'?'". The search goes on after each inserted value, so
// a value that itself holds a tag is shown as it is. False for a malformed
// tag; the text then holds what was replaced before it.
bool ResolveValueTags(WString& text, const TCorvantine* registry);

// count x 130 ms, at most the int range.
int TextLengthToMs(uint64_t count);

// The description settings: the label of comment-set entries
// ("CommentSetEntry" at start) and whether descriptions lead with the id
// (on at start).
void SetCommentSetEntryLabel(const WString& label);
void SetShowIdsInDescriptions(bool show);
// The owners' names joined with ": " and a preview of the text; with ids on
// "Id: %d - %s". Empty for an empty reference.
WString DescribeTextObject(const TCorObjRef& text);

// Installs the language lookups of the game database (the current language
// and the text in it).
void InstallTextLanguageRuntime();
// The Texts table of the registry describes its rows with DescribeTextObject.
void InstallTextDescription(TCorvantine& registry);
