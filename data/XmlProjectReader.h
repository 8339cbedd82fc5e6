// The walk that turns a parsed project or savegame document into the contents
// of a registry: the game object, the objects of each table, their field
// values, links with their back-links and the pending parent links. One
// recursive pass over the document with a small state machine; no tree of its
// own is built.
#pragma once

#include <cstdint>
#include <vector>

#include "data/LoadPass.h"
#include "files/XmlReading.h"

class EventHandler;
class TCorvantine;
class TCorvantineObject;
class TTable;
class TTableStructure;
class TUtf8Arena;
struct TRestoredObject;
struct TXmlNameMemo;

enum TXMLReadState : int { ReadRoot = 0, ReadGame = 1, ReadTables = 2, ReadObjects = 3, ReadFields = 4, ReadSprite = 5 };

// The read context of one walk. Open elements are remembered by node, so an
// element ends exactly where it began whatever its children are named.
struct TXMLReadContext {
  int state = ReadRoot;
  TCorvantine* registry = nullptr;
  bool isSavegame = false;
  int expectedRootId = 100;
  // First: the game element and the table of index 21 only; Rest: every
  // other table; All: everything.
  TLoadPass pass = TLoadPass::All;
  unsigned* versionOut = nullptr;
  EventHandler* progressTarget = nullptr;

  TCorvantineObject* object = nullptr;
  TTable* table = nullptr;
  TTableStructure* structure = nullptr;
  bool skip = false;

  const TXmlNode* tableNode = nullptr;
  const TXmlNode* objectNode = nullptr;
  const TXmlNode* fieldNode = nullptr;
  const TXmlNode* spriteNode = nullptr;
  int tableElementId = -1;
  int objectElementId = -1;
  int fieldId = -1;
  int fieldKind = -1;
  uint8_t* fieldStorage = nullptr;
  // The sprite being filled: the open field's own sprite (-1) or an item of
  // its sprite list.
  int spriteIndex = -1;

  // Inside a savegame's "RunTimeObjects" element: the objects the game made
  // while it ran, made again under their ids; those made again are
  // collected (by the outermost walk) and entered in their parents at its
  // end.
  const TXmlNode* runTimeNode = nullptr;
  std::vector<TRestoredObject>* restored = nullptr;

  int depth = 0;
  bool error = false;
  // The names met at each place so far, and the arena of the strings read
  // (both kept by the outermost walk).
  TXmlNameMemo* names = nullptr;
  TUtf8Arena* arena = nullptr;
};

// Elements below the root that a project file can hold nest five levels;
// deeper elements are refused (error) and not visited.
constexpr int kMaxProjectElementDepth = 16;

// Reads node and its following siblings, recursing into children. A null node
// does nothing. The walk succeeded when context.error is still false.
void ReadProjectXmlNode(const TXmlNode* node, TXMLReadContext& context);
