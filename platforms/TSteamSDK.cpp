// The Steam wrapper without the Steam library: never active; every call
// answers as a failed one.
#include "platforms/TSteamSDK.h"

bool TSteamSDK::IsActive() { return false; }

void TSteamSDK::RunCallbacks() {}

bool TSteamSDK::GetAchievement(const WString&) { return false; }

int32_t TSteamSDK::GetStat(const WString&) { return -1; }

bool TSteamSDK::SetAchievement(const WString&) { return false; }

bool TSteamSDK::ClearAchievement(const WString&) { return false; }

bool TSteamSDK::SetStat(const WString&, int32_t) { return false; }

bool TSteamSDK::ResetStats(bool) { return false; }

bool TSteamSDK::OpenOverlayWebPage(const WString&) { return false; }

bool TSteamSDK::DeleteRemoteFile(const WString&) { return false; }
