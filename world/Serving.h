// What the script bindings answer from. The scripts' system functions (the
// system, steam and galaxy tables, timers, tweens, movies and text panes)
// and the graphics table are served by the running game for a part of its
// life only: the scripts from the end of its construction to the start of
// its teardown (scripts the teardown runs see none), the graphics table from
// its construction until its teardown has cleared the game's runtime. A game
// made meanwhile serves until it goes, then the one before again.
#pragma once

enum class TServed { Scripts, Graphics };

// The game that serves (an opaque owner), null while none does.
const void* GetServingGame(TServed served);
inline bool IsServed(TServed served) { return GetServingGame(served) != nullptr; }
// The game starts serving; returns the game that served before, which
// StopServing puts back.
const void* StartServing(TServed served, const void* game);
void StopServing(TServed served, const void* previous);

// What the accessor gives while a game serves; null otherwise:
// Served(TServed::Scripts, GetWorldDevices).
template <class Interface>
Interface* Served(TServed served, Interface* (*accessor)()) {
  return IsServed(served) ? accessor() : nullptr;
}
