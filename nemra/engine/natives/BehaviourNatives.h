// The script natives AttachBehaviour and RemoveBehaviour of the engine's
// script classes "Game", "Scene", "Object", "Character", "Button" and
// "Interface": the receiver's data object names the runtime holder (the
// game control, the current scene, the entity's scene object, character or
// button, the shown interface), which keeps the behaviours in attachment
// order with one script reference each. The engine-API registration binds
// them.
#pragma once

#include "data/TCorObjRef.h"
#include "data/hooks/ScriptRef.h"

enum class TBehaviourHolder : int { Game, Scene, Object, Character, Button, Interface };

// Nothing when the receiver has no runtime holder. Awake runs first under
// the Nemra guard (not for a scene, whose reference is taken under it); an
// object's entity gets its behaviour tag.
void AttachBehaviour(TBehaviourHolder holder, const TCorObjRef& receiver, const TScriptRef& behaviour);
// Every entry of the behaviour leaves its holder's list, each releasing its
// reference; objects, characters, buttons and interfaces run OnDestroy
// under the guard first, games and scenes nothing.
void RemoveBehaviour(TBehaviourHolder holder, const TCorObjRef& receiver, const TScriptRef& behaviour);
