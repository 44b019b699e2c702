#pragma once
// The installer's texts: the numbers of its string table are the IDS_SETUP_ names of
// ids/setup_ids.h.

#include <string>

#include "ids/setup_ids.h"
#include "platform/types.h"

// Loads the installer's resource script once (":/setup.rc").
void LoadSetupResources();
// A text of the string table (Windows-1252); the resource script is loaded on demand.
std::string SetupText(UINT id);
// The instance given to SetupMain.
HINSTANCE SetupInstance();
