// Enters the physics bindings' natives (PhysicsBindings.h) into the
// override table for the records of the physics classes; false when an
// entry found no record (logged).
#pragma once

bool EnterPhysicsNativeOverrides();
