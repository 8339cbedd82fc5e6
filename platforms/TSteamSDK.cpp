// The Steam wrapper before the store platforms exist: no wrapper, nothing
// deleted remotely.

#include "platforms/TSteamSDK.h"

bool TSteamSDK::DeleteRemoteFile(const WString&) { return false; }

TSteamSDK* GetSteamSDK() { return nullptr; }
