#pragma once
// Ids of the installer's resource script setup.rc, for the script and the code. Plain
// #define lines only: the resource script reads this header too, and it includes nothing,
// since the installer shares only the platform layer with the program.

// The string table.
#define IDS_SETUP_CAPTION 7000                  // "Setup": caption of the message boxes
#define IDS_SETUP_WINDOW_TITLE 7001             // title of the main window
#define IDS_SETUP_TITLE 7002                    // the painted title
#define IDS_SETUP_DEFAULT_TARGET 7003           // "C:\VEXOQUIB": D2 opens with it
#define IDS_SETUP_DEFAULT_GROUP 7004            // D4 opens with it
#define IDS_SETUP_MKDIR_FAILED 7010             // "Verzeichnis %s konnte nicht angelegt werden!"
#define IDS_SETUP_NO_SOURCE 7011                // "Verzeichnis konnte nicht gefunden werden!"
#define IDS_SETUP_NO_LIST 7012                  // "SETUP.LOG nicht vorhanden!"
#define IDS_SETUP_DDE_LINK_FAILED 7013
#define IDS_SETUP_DDE_EXECUTE_FAILED 7014
#define IDS_SETUP_ONE_FILE_FAILED 7015          // "1 Datei wurde nicht installiert:\n%s" (the first problem)
#define IDS_SETUP_FILES_FAILED 7016             // "%d Dateien wurden nicht installiert, ..." (count, first problem)
#define IDS_SETUP_ONE_ITEM_LEFT_OUT 7017        // a program item was not asked for
#define IDS_SETUP_ITEMS_LEFT_OUT 7018           // "%d Menüeinträge wurden ausgelassen, ..."
#define IDS_SETUP_NOTHING_INSTALLED 7019        // "Setup konnte keine Datei installieren:\n%s"
#define IDS_SETUP_REFUSED_CHARACTER 7020        // a typed character that Windows-1252 lacks
#define IDS_SETUP_TARGET_HELP 7021              // the help of D2's field
#define IDS_SETUP_USAGE 7030                    // `setup --help`
#define IDS_SETUP_NOTHING_INSTALLED_SHORT 7031  // the unattended install installed no file
#define IDS_SETUP_GROUP_FAILED 7032             // the shell refused the group's commands
#define IDS_SETUP_LEFT_OUT_SUMMARY 7033         // "%d Dateien installiert, %d nicht installiert, %d ..."
#define IDS_SETUP_USAGE_HINT 7034               // after a usage error
#define IDS_SETUP_NO_INSTALL_LIST 7100          // the uninstall finds no list in the target (%s)
#define IDS_SETUP_KEPT_CHANGED 7101             // a file changed since the install stays
#define IDS_SETUP_REFUSED_TO_REMOVE 7102        // an entry of the list that names no file of setup's

// D2, D3, D4: the one edit field (target, source and group); while the copy runs, D3's
// field shows the file being copied.
#define IDC_SETUP_FIELD 101
// D3: the line above the field.
#define IDC_SETUP_SOURCE_LABEL 100
