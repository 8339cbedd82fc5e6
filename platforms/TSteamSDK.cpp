// The Steam wrapper before the store platforms exist: nothing is deleted
// remotely.

#include "platforms/TSteamSDK.h"

bool TSteamSDK::DeleteRemoteFile(const WString&) { return false; }
