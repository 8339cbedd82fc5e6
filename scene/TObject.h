// A scene object's runtime object as the entity drawing reaches it through
// its entity's TObject* component: the script behaviours attached to it, in
// attachment order. Building scene objects comes with the scenes; until
// then nothing makes one.
#pragma once

#include <vector>

#include "runtime/EComponent.h"

class TObject : public EComponent {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  // ObjectBehaviour script objects, one reference each.
  const std::vector<void*>& GetBehaviours() const { return m_behaviours; }

 protected:
  std::vector<void*> m_behaviours;
};
