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
    kTextOneFileFailed = 7015,   // "1 Datei wurde nicht installiert:\n%s" (the first problem)
    kTextFilesFailed = 7016,     // "%d Dateien wurden nicht installiert, ..." (count, first problem)
    kTextOneItemLeftOut = 7017,  // a program item was not asked for
    kTextItemsLeftOut = 7018,    // "%d Menüeinträge wurden ausgelassen, ..."
    kTextNothingInstalled = 7019,  // "Setup konnte keine Datei installieren:\n%s"
    kTextRefusedCharacter = 7020,  // a typed character that Windows-1252 lacks
    kTextTargetHelp = 7021,        // the help of D2's field
    kTextUsage = 7030,             // `setup --help`
    kTextNothingInstalledShort = 7031,  // the unattended install installed no file
    kTextGroupFailed = 7032,       // the shell refused the group's commands
    kTextLeftOutSummary = 7033,    // "%d Dateien installiert, %d nicht installiert, %d ..."
    kTextUsageHint = 7034,         // after a usage error
    kTextNoInstallList = 7100,     // the uninstall finds no list in the target (%s)
    kTextKeptChanged = 7101,       // a file changed since the install stays
    kTextRefusedToRemove = 7102,   // an entry of the list that names no file of setup's
};

// Loads the installer's resource script once (":/setup.rc").
void LoadSetupResources();
// A text of the string table (Windows-1252); the resource script is loaded on demand.
std::string SetupText(UINT id);
// The instance given to SetupMain.
HINSTANCE SetupInstance();
