// Games built in memory through the registry's own operations: scenes with
// scene objects, each object with a value, names and a few fields of every
// common kind set, so that writers and readers see realistic rows; and a
// game of about 50,000 objects over many tables, with texts, paths, strings,
// owned children, links and the back-links they make.
#pragma once

#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/BinaryProject.h"
#include "data/TCorObjRef.h"
#include "data/TCorvantineObject.h"
#include "data/TFieldDescriptor.h"
#include "data/TFieldKind.h"
#include "data/TTable.h"
#include "data/TTextEntry.h"
#include "data/TTableStructure.h"
#include "data/TXMLWriter.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "files/TUtf8Buffer.h"
#include "support/FileHelpers.h"
#include "support/TempFolder.h"

namespace corv_bench {

// The objects in the tables of a game.
inline int64_t CountObjects(const TCorvantine& game) {
  int64_t n = 0;
  for (const TTable* table : game.GetTablesInOrder()) n += table->GetObjectCount();
  return n;
}

// The first field of that kind in the table's current structure that lives
// inline (not in the extra block); -1 when there is none.
inline int FirstFieldOfKind(TCorvantine& game, int tableIndex, int kind) {
  TTableStructure* s = game.GetTableStructure(tableIndex);
  for (int i = 0; i < s->FieldCount(); ++i) {
    const TFieldDescriptor& d = s->FieldAt(i);
    if (d.kind == kind && d.extra == 0) return d.id;
  }
  return -1;
}

struct TGameShape {
  int scenes = 50;
  int objectsPerScene = 40;  // each with one value: 50 + 2000 + 2000 objects
};

// Fills a new game; returns the number of objects created.
inline int BuildGame(TCorvantineGame& game, const TGameShape& shape) {
  namespace T = SchemaTable;
  namespace F = SchemaId;
  game.ResetToNewGame();
  const int objInt = FirstFieldOfKind(game, T::Objects, FK_INT);
  const int objFloat = FirstFieldOfKind(game, T::Objects, FK_FLOAT);
  const int objString = FirstFieldOfKind(game, T::Objects, FK_STRING);
  const int objPoint = FirstFieldOfKind(game, T::Objects, FK_POINT);
  int created = 0;
  TCorObjRef gameRef = game.GetGameObjectRef();
  for (int s = 0; s < shape.scenes; ++s) {
    TCorObjRef scene = game.CreateObject(T::Scenes, gameRef, F::GameSceneLinks, false);
    scene.Get()->SetName(TUtf8Buffer(FormatWString(u"Scene %d", s)));
    ++created;
    for (int o = 0; o < shape.objectsPerScene; ++o) {
      TCorObjRef object = game.CreateObject(T::Objects, scene, F::SceneObjects, false);
      TCorvantineObject* obj = object.Get();
      obj->SetName(TUtf8Buffer(FormatWString(u"Object %d of scene %d", o, s)));
      if (objInt >= 0) obj->SetInt(objInt, o * 7, kSetQuiet);
      if (objFloat >= 0) obj->SetFloat(objFloat, o * 0.25f, kSetQuiet);
      if (objString >= 0) obj->SetString(objString, u"Ein Türschild, rostig und schief", kSetQuiet);
      if (objPoint >= 0) obj->SetPoint(objPoint, TPoint(o * 10, s * 3), kSetQuiet);
      TCorObjRef value = game.CreateObject(T::Values, object, F::ObjectValues, false);
      value.Get()->SetName(TUtf8Buffer(FormatWString(u"Value %d", o)));
      value.Get()->SetInt(F::ValueInt, o, kSetQuiet);
      created += 2;
    }
  }
  return created;
}

struct TLargeGameShape {
  int scenes = 100;
  int objectsPerScene = 40;  // each: a value, a text, a condition, actions
  int actionsPerObject = 2;
  int partsPerAction = 3;
  int characters = 25;
  int valuesPerCharacter = 40;
};

// The texts of the large shape, formatted ahead, so that building the game
// times the object model and not the formatter.
struct TLargeGameTexts {
  std::vector<WString> characterNames;
  std::vector<WString> moodNames;  // per value of a character
  std::vector<WString> sceneNames;
  std::vector<WString> sceneMusic;
  std::vector<WString> objectNames;  // per scene, then per object
  std::vector<WString> textNames;
  std::vector<WString> germanTexts;  // per object of a scene
  std::vector<WString> englishTexts;
  std::vector<WString> germanSpeech;  // per scene, then per object
  std::vector<WString> englishSpeech;
  std::vector<WString> valueNames;      // per object of a scene
  std::vector<WString> conditionNames;  // per object of a scene
  std::vector<WString> stepNames;       // per part of an action
  std::vector<WString> stepSounds;      // per (object + part) % 17

  explicit TLargeGameTexts(const TLargeGameShape& shape) {
    for (int c = 0; c < shape.characters; ++c) characterNames.push_back(FormatWString(u"Character %d", c));
    for (int v = 0; v < shape.valuesPerCharacter; ++v) moodNames.push_back(FormatWString(u"Mood %d", v));
    for (int s = 0; s < shape.scenes; ++s) {
      sceneNames.push_back(FormatWString(u"Scene %d", s));
      sceneMusic.push_back(FormatWString(u"music\\scene%d.ogg", s));
      for (int o = 0; o < shape.objectsPerScene; ++o) {
        objectNames.push_back(FormatWString(u"Object %d of scene %d", o, s));
        textNames.push_back(FormatWString(u"Name of object %d of scene %d", o, s));
        germanSpeech.push_back(FormatWString(u"speech\\de\\obj%d_%d.ogg", s, o));
        englishSpeech.push_back(FormatWString(u"speech\\en\\obj%d_%d.ogg", s, o));
      }
    }
    for (int o = 0; o < shape.objectsPerScene; ++o) {
      germanTexts.push_back(FormatWString(u"Ein T\u00fcrschild, rostig und schief (%d)", o));
      englishTexts.push_back(FormatWString(u"A door sign, rusty and crooked (%d)", o));
      valueNames.push_back(FormatWString(u"Value %d", o));
      conditionNames.push_back(FormatWString(u"Visible %d", o));
    }
    for (int p = 0; p < shape.partsPerAction; ++p) stepNames.push_back(FormatWString(u"Step %d", p));
    for (int i = 0; i < 17; ++i) stepSounds.push_back(FormatWString(u"sounds\\step%d.wav", i));
  }
};

// Fills a new game with the large shape: every scene object owns a value, a
// condition and its actions (which own their parts) and names a text of two
// languages; the actions and their parts link back to objects, characters
// and conditions, so that a load rebuilds tens of thousands of back-links.
// Returns the number of objects created.
inline int BuildLargeGame(TCorvantineGame& game, const TLargeGameShape& shape, const TLargeGameTexts& texts) {
  namespace T = SchemaTable;
  namespace F = SchemaId;
  game.ResetToNewGame();
  int created = 0;
  TCorObjRef gameRef = game.GetGameObjectRef();
  std::vector<TObjectKey> characters;
  for (int c = 0; c < shape.characters; ++c) {
    TCorObjRef character = game.CreateObject(T::Characters, gameRef, F::GameCharacterLinks, false);
    character.Get()->SetName(TUtf8Buffer(texts.characterNames[static_cast<size_t>(c)]));
    characters.push_back(character.GetKey());
    ++created;
    for (int v = 0; v < shape.valuesPerCharacter; ++v) {
      TCorObjRef value = game.CreateObject(T::Values, character, F::CharacterValues, false);
      value.Get()->SetName(TUtf8Buffer(texts.moodNames[static_cast<size_t>(v)]));
      value.Get()->SetInt(F::ValueInt, v * 3, kSetQuiet);
      value.Get()->SetString(F::ValueString, u"gelassen", kSetQuiet);
      ++created;
    }
  }
  for (int s = 0; s < shape.scenes; ++s) {
    TCorObjRef scene = game.CreateObject(T::Scenes, gameRef, F::GameSceneLinks, false);
    scene.Get()->SetName(TUtf8Buffer(texts.sceneNames[static_cast<size_t>(s)]));
    scene.Get()->SetPath(F::SceneBackgroundMusic, texts.sceneMusic[static_cast<size_t>(s)], kSetQuiet);
    ++created;
    std::vector<TObjectKey> sceneObjects;
    for (int o = 0; o < shape.objectsPerScene; ++o) {
      const size_t so = static_cast<size_t>(s * shape.objectsPerScene + o);
      const size_t oi = static_cast<size_t>(o);
      TCorObjRef object = game.CreateObject(T::Objects, scene, F::SceneObjects, false);
      TCorvantineObject* obj = object.Get();
      obj->SetName(TUtf8Buffer(texts.objectNames[so]));
      obj->SetPoint(F::ObjectPosition, TPoint(o * 10, s * 3), kSetQuiet);
      obj->SetInt(F::ObjectDirection, o % 8, kSetQuiet);
      obj->SetBool(F::ObjectIsItem, o % 5 == 0, kSetQuiet);
      sceneObjects.push_back(object.GetKey());

      TCorObjRef text = game.CreateObject(T::Texts, TCorObjRef(), -1, false);
      text.Get()->SetName(TUtf8Buffer(texts.textNames[so]));
      std::vector<TTextEntry> languages(2);
      languages[0].text = TUtf8Buffer(texts.germanTexts[oi]);
      languages[0].soundFile = TUtf8Buffer(texts.germanSpeech[so]);
      languages[0].languageId = 0;
      languages[1].text = TUtf8Buffer(texts.englishTexts[oi]);
      languages[1].soundFile = TUtf8Buffer(texts.englishSpeech[so]);
      languages[1].languageId = 1;
      text.Get()->SetTexts(F::TextTextLanguages, languages, kSetQuiet);
      obj->SetLink(F::ObjectName, text.GetKey(), false);

      TCorObjRef value = game.CreateObject(T::Values, object, F::ObjectValues, false);
      value.Get()->SetName(TUtf8Buffer(texts.valueNames[oi]));
      value.Get()->SetInt(F::ValueInt, o, kSetQuiet);

      TCorObjRef condition = game.CreateObject(T::Conditions, object, F::ObjectConditions, false);
      condition.Get()->SetName(TUtf8Buffer(texts.conditionNames[oi]));
      condition.Get()->SetBool(F::ConditionValue, o % 2 == 0, kSetQuiet);
      obj->SetLink(F::ObjectCondition, condition.GetKey(), false);
      created += 4;

      for (int a = 0; a < shape.actionsPerObject; ++a) {
        TCorObjRef action = game.CreateObject(T::Actions, object, F::ObjectActions, false);
        action.Get()->SetName(TUtf8Buffer(a == 0 ? u"Look" : u"Use"));
        action.Get()->SetInt(F::ActionExecutionType, a, kSetQuiet);
        action.Get()->SetLink(F::ActionFixture, characters[static_cast<size_t>((s + o) % shape.characters)], false);
        ++created;
        for (int p = 0; p < shape.partsPerAction; ++p) {
          TCorObjRef part = game.CreateObject(T::ActionParts, action, F::ActionActionParts, false);
          TCorvantineObject* pt = part.Get();
          pt->SetName(TUtf8Buffer(texts.stepNames[static_cast<size_t>(p)]));
          pt->SetInt(F::ActionPartCommand, 10 + p, kSetQuiet);
          pt->SetPath(F::ActionPartPath, texts.stepSounds[static_cast<size_t>((o + p) % 17)], kSetQuiet);
          pt->SetString(F::ActionPartString, u"Das ist abgeschlossen.", kSetQuiet);
          pt->SetLink(F::ActionPartLink, sceneObjects[static_cast<size_t>((o * 7 + p) % sceneObjects.size())], false);
          if (p % 2 == 0) pt->SetLink(F::ActionPartAltLink, condition.GetKey(), false);
          ++created;
        }
      }
    }
  }
  return created;
}

inline int BuildLargeGame(TCorvantineGame& game, const TLargeGameShape& shape) {
  return BuildLargeGame(game, shape, TLargeGameTexts(shape));
}

// The game's two stored forms: its XML text (TXMLStringWriter's) and the bytes
// of the "CBIN" file written as "game.ceb" in temp; the game is also saved as
// XML as "game.xml" there. False when a writer failed or a form is empty.
inline bool WriteStoredForms(TCorvantineGame& game, const TTempFolder& temp, std::vector<uint8_t>& xml,
                             std::vector<uint8_t>& cbin) {
  TXMLStringWriter writer;
  writer.SetSavegame(false);
  if (!game.Write(writer, nullptr, false) || !writer.Close()) return false;
  const TMemoryBuffer& text = writer.GetBuffer();
  xml.assign(text.GetData(), text.GetData() + text.GetLength());
  if (!WriteBinaryProject(game, temp.Path("game.ceb"), nullptr, false, nullptr)) return false;
  cbin = ReadBytes(temp.Native("game.ceb"));
  return !xml.empty() && !cbin.empty() && game.SaveToFile(temp.Path("game.xml"), nullptr);
}

}  // namespace corv_bench
