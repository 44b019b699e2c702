#pragma once
// Command ids of the main window's menus MENU_1 and NCMENU (vexo.rc) and of the commands it
// posts to itself. The resource script includes this header as the code does, so it holds
// nothing but #define lines.

// MENU_1, while no program is edited.
#define IDM_QUIT 108
#define IDM_IO_PANEL 201
#define IDM_TIME_RECORDER 202
#define IDM_XY_RECORDER 203
#define IDM_INPUT_LOGGER 204
#define IDM_EDITOR 301
#define IDM_SETTINGS 901
#define IDM_ABOUT 999
#define IDM_CLASS_VIEW 3600
#define IDM_HELP_INDEX 13200
#define IDM_HELP_MENUS 13201
#define IDM_HELP_USING 13202

// NCMENU, while the program editor is shown.
#define IDM_CLOSE_EDITOR 2  // "&Schließen": hides the editor
#define IDM_NEW 5101
#define IDM_OPEN 5102
#define IDM_SAVE 5103
#define IDM_PRINT 5105
#define IDM_DELETE_LINE 5201
#define IDM_EDIT_LINE 5204
#define IDM_CUT 5205
#define IDM_COPY 5206
#define IDM_PASTE 5207
#define IDM_UNDO 5210
#define IDM_REDO 5211
#define IDM_RUN 5301
#define IDM_INFO 5302
#define IDM_EDITOR_HELP_INDEX 14200
#define IDM_EDITOR_HELP_PROGRAM 14201
#define IDM_EDITOR_HELP_USING 14202

// On no menu: posted by the main window to itself.
#define IDM_OPEN_GIVEN 3700  // open the program file named from outside
