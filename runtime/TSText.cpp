// Timed texts before their timing exists: nothing advances.

#include "runtime/TSText.h"

#include "data/schema/SchemaIds.h"

TSText::~TSText() = default;

void TSText::Update(int) {}

bool TSText::IsActive() const { return m_dataObject.GetBool(SchemaId::TextActive); }
