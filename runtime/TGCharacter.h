// The runtime character as the entity frame update reaches it. Walking,
// turning and animation choice come with the characters; until then the
// per-frame hook does nothing.
#pragma once

class TGCharacter {
 public:
  // The character's per-frame entity hook (animation choice and lip sync).
  void OnEntityUpdate();
};
