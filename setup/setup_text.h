#pragma once
// The installer's texts: numbers of its string table in resources/setup.rc.

#include <string>

#include "platform/types.h"

enum : UINT {
    kTextCaption = 7000,       // "Setup": caption of the message boxes
    kTextWindowTitle = 7001,   // title of the main window
    kTextTitle = 7002,         // the painted title
    kTextDefaultTarget = 7003, // "C:\VEXOQUIB": D2 opens with it
    kTextDefaultGroup = 7004,  // D4 opens with it
    kTextMkdirFailed = 7010,   // "Verzeichnis %s konnte nicht angelegt werden!"
    kTextNoSource = 7011,      // "Verzeichnis konnte nicht gefunden werden!"
    kTextNoList = 7012,        // "SETUP.LOG nicht vorhanden!"
    kTextDdeLinkFailed = 7013,
    kTextDdeExecuteFailed = 7014,
};

// Loads the installer's resource script once (":/setup.rc").
void LoadSetupResources();
// A text of the string table (Windows-1252); the resource script is loaded on demand.
std::string SetupText(UINT id);
// The instance given to SetupMain.
HINSTANCE SetupInstance();
