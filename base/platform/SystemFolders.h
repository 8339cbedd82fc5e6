// The folders that the system provides, in POSIX form (UTF-8, "/"), and the
// folder chooser of the developer tools.
#pragma once

#include <string>

// $HOME, else the password database's home folder; empty when neither is known.
std::string NativeHomeFolder();
// $XDG_CONFIG_HOME when absolute, else ~/.config (where Windows keeps roaming data).
std::string NativeConfigFolder();
// $XDG_DATA_HOME when absolute, else ~/.local/share (where Windows keeps local data).
std::string NativeDataFolder();
// $XDG_DOCUMENTS_DIR when absolute, else ~/Documents.
std::string NativeDocumentsFolder();
// $XDG_CACHE_HOME when absolute, else ~/.cache (files the program can make again).
std::string NativeCacheFolder();

// Asks zenity or kdialog (the first on PATH) for a folder. False when the
// user cancels, when neither program is there, or when the answer is not a
// folder.
bool NativeChooseFolder(const std::string& title, std::string& chosen);
