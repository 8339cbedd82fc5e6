// An on-screen text as the entity systems and the scenes reach it: the timed
// text and the entity that shows it, and the pausing of running texts around
// menus. Placement, lines, drawing and the running texts come with the
// on-screen texts; until then there is no running text to pause or resume.
#pragma once

#include <cstdint>

#include "runtime/TSText.h"
#include "scene/TSparseSet.h"

class TGScene;

class TGText : public TSText {
 public:
  uint32_t GetEntity() const { return m_entity; }
  void AttachEntity(uint32_t entity) { m_entity = entity; }
  // The text forgets its entity when it was this one.
  void ForgetEntity(uint32_t entity) {
    if (m_entity == entity) m_entity = kNoEntity;
  }

 private:
  uint32_t m_entity = kNoEntity;
};

// Around a menu scene: every running text pauses, and its speaker talks
// again afterwards.
void PauseAllTexts();
void ResumeTalkingAll();
// Speakers of running texts who stand on the scene and are not busy start
// talking again.
void ResumeTalkingOnScene(TGScene* scene);
