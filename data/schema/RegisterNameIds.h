// Registers every XML name: the format's own names (1..99) and the schema's
// table and field names (100..929). Runs once; must run before any project
// file, savegame or clipboard text is read.
#pragma once

void RegisterNameIds();
