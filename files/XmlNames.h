// The XML name registry: every element and attribute name of the project and
// savegame formats has a fixed id. 1..58 are the format's own names, 59..99
// placeholders ("DSunused"), 100..929 the schema's table and field names
// (registered by RegisterNameIds in data/schema), which are also the field
// ids of the object model. Filled once on the main thread before any file is
// read; read-only afterwards. Registered names are not copied: pass literals.
#pragma once

#include <cstddef>

#include "base/WString.h"

// Structural names the formats use by number.
enum TXmlNameId : int {
  XML_X = 1,
  XML_Y = 2,
  XML_TOP = 3,
  XML_LEFT = 4,
  XML_BOTTOM = 5,
  XML_RIGHT = 6,
  XML_PATH = 7,
  XML_POSITION = 8,
  XML_CUTTING = 9,
  XML_TRANSPARENT = 10,
  XML_AREA_IN_FRONT = 11,
  XML_NAME = 12,
  XML_ID = 13,
  XML_ORDER = 14,
  XML_LINK = 15,
  XML_LINKS = 16,
  XML_VERSION = 17,
  XML_NEW_ID = 18,
  XML_TABLE_ID = 19,
  XML_FIELD = 20,
  XML_PARENT_LINK = 21,
  XML_RECT = 22,
  XML_MOTIV = 23,
  XML_POINT = 24,
  XML_STRING = 25,
  XML_TEXT = 26,
  XML_INT = 27,
  XML_STANDING = 28,
  XML_SPRITE = 29,
  XML_SPRITEPART = 30,
  XML_SPRITEPARTS = 31,
  XML_PAUSE = 32,
  XML_SAVEGAME = 33,
  XML_FLOAT = 34,
  XML_SAVED_OBJECT = 35,
  XML_LINK_ANY = 36,
  XML_CLIPBOARD = 37,
  XML_CLIPBOARD_OBJECTS = 38,
  XML_TYPE = 39,
  XML_VALUE = 44,
  XML_TRANSPARENCY = 50,
  XML_TRANSP_COLOR = 51,
  XML_VERSIONED_ID = 52,
  XML_PROJECT_TYPE = 53,
  XML_REVISION = 54,
  XML_LAST_MODIFIED = 55,
  XML_CLIPBOARD_PARENT_TABLE = 56,
  XML_CLIPBOARD_PARENT_FIELD = 57,
  XML_TEXT_UPPER = 58,  // "Text"
  XML_LAST_FORMAT_NAME = 58,
  XML_LAST_PLACEHOLDER = 99,
};

// Registers the name as id; false with the error "AddXMLName failed: %s"
// unless id is the next one (registered count + 1). A name registered again
// maps to its newest id.
bool AddXMLName(const char* name, int id);
// Ids 1..58 and the placeholders 59..99; runs once.
void RegisterXMLFormatNames();
int RegisteredXmlNameCount();

// "" for an id that is not registered.
const char* GetXmlName(int id);
WString GetXmlNameW(int id);
// "T<digit>..." of at least three characters is a numeric id; other names are
// looked up; -1 when absent. name need not be terminated at length.
int XmlNameToId(const char* name, size_t length);
int XmlNameToId(const char* name);
// Map lookup only (no numeric form); -1 when absent.
int XmlNameToIdW(const WString& name);

// For tests: forgets every name so a registration can be replayed.
void ResetXmlNamesForTest();
