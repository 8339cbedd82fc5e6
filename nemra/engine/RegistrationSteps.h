// The steps of the engine API's registration that live in their own files;
// RegisterEngineApi (EngineApi.cpp) runs them in its order.
#pragma once

#include <string>

#include "nemra/engine/library/LibraryModules.h"

class TCorvantine;

// The handler-list classes EventHandler, IIEventHandler and IEventHandler,
// then the members of Cor (EventClasses.cpp).
void RegisterEventClasses();
// CorObj, the base of every engine-object class (SchemaClasses.cpp).
void RegisterCorObjClass();
// The enum CorField, for every table from -1 to 43 its class, collection
// class and list class, then CorObjList and CorObjPtr (SchemaClasses.cpp).
void RegisterSchemaClasses(TCorvantine* registry);
// TextTextHookList and TextRenderHookList, Game's static hook-list
// properties, and AttachBehaviour/RemoveBehaviour of Game, Object, Scene,
// Character, Button and Interface (EventClasses.cpp).
void RegisterHookListsAndBehaviours();

// Loads the library's precompiled modules (ListEnumerator, Array,
// HashHelpers, CoroutineEnumerator) from their texts; a missing one is
// logged and the rest load (library/LibraryModules.cpp).
void LoadLibraryModules(const TLibraryModuleTexts& texts);
