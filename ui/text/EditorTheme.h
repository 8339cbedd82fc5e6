// The script editor's colour theme: a property-list XML file of the kind
// text editors keep their colour schemes in sets the skin's named script
// colours (the editor's "background", "foreground" and "caret", one colour
// per token class, and "scope", the background blended 15 % toward the
// foreground). The developer window loads one theme from its skin's
// script-editor folder after the editor font.
//
//   plist > dict > array > entries (dicts of "key" and value elements):
//     settings entry  "settings", then a dict of key/value pairs
//     scope entry     "name" ..., "scope" and its text, then a settings dict
//                     of which "foreground" is read
#pragma once

#include <string>

// A missing or empty file changes nothing; a file that does not parse
// changes nothing and is logged once. An expected element that is missing
// ends the load (logged) with the colours set so far kept.
void LoadEditorTheme(const std::string& utf8Path);
