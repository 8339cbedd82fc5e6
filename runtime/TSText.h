// The timed text with speech, the base of on-screen texts: its data object
// (an ActiveTexts row), the character that speaks it and the object that
// owns it. Its parts, speech and timing come with the timed texts; until
// then a text does not advance.
#pragma once

#include "data/TCorObjRef.h"

class TGCharacter;

class TSText {
 public:
  TSText() = default;
  virtual ~TSText();
  // The per-frame timer of a timed text (parts, speech, end).
  void Update(int elapsedMs);

  const TCorObjRef& GetDataObject() const { return m_dataObject; }
  // The row's TextActive.
  bool IsActive() const;
  // The speaking character, null for none.
  TGCharacter* GetCharacter() const { return m_character; }
  // The object (or character) the text belongs to; empty for none.
  const TCorObjRef& GetOwner() const { return m_owner; }

 protected:
  TCorObjRef m_dataObject;
  TGCharacter* m_character = nullptr;  // not owned
  TCorObjRef m_owner;
};
