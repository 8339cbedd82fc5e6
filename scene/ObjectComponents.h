// What the component building of scene objects shares with the scene: the
// time uniform of object shaders, particle systems made from settings text,
// and the ComponentType order.
#pragma once

#include <string>
#include <vector>

#include "data/TCorObjRef.h"

class TParticles;
class TShader;

// The beforeDraw callback of an object's or a button's shader with a float
// uniform "time": sets it to the frame time in seconds (milliseconds /
// 1000), so a fixed frame time draws a shader-animated object the same in
// every run.
void ObjectShaderTimeUpdater(TShader& shader);
// Runs "return particleSystem:new(<settings>)" in Lua and takes the system
// out of the "Corvantine.TParticles" value it returns (which then holds
// none); null for an empty text, without a Lua state, or when the chunk
// fails (Lua says why) or returns anything else (noSystem, when given, then
// says so). The Lua stack is left as found.
TParticles* MakeParticleSystemFromSettings(const std::string& settings, bool* noSystem = nullptr);
// Ascending ComponentType; equal types keep their order.
void SortComponentsByType(std::vector<TCorObjRef>& components);
