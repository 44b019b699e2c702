#pragma once
// The editor's file, print and run commands: "Neu", "Öffnen ...", "Speichern ...",
// "Drucken" and "Programm Start". Each works on the editor window `dlg`, its listing and
// what loading and saving tell it.

#include <string>

#include "editor/edit_listing.h"
#include "files/program_file.h"
#include "platform/types.h"

// While one of these commands has a dialog open, the others (and a second of its kind) do
// nothing.

// "Neu": after the save prompt, the listing of a new program and its program information.
void NewProgramCommand(HWND dlg, EditListing& listing, EditorFileLink& files);
// "Öffnen ...": a file chosen in the file selection dialog replaces the program, after the
// save prompt. A file that cannot be read is named in a message and changes nothing.
void OpenProgramCommand(HWND dlg, EditListing& listing, EditorFileLink& files);
// A program file named from outside (the command line, another start): replaces the
// program as a file chosen in "Öffnen ..." does, after the save prompt; the file selection
// then starts in its folder with its name. Does nothing while a command has a dialog open.
void OpenProgramFileCommand(HWND dlg, EditListing& listing, EditorFileLink& files, const std::string& path);
// 1 while one of these commands has a dialog or question open.
int EditorCommandOpen();
// 1 while the run dialog of "Start" is open: nothing may change the listing under the run.
int EditorRunOpen();
// "Speichern ...": the program saved under a file chosen in the file selection dialog.
void SaveProgramCommand(HWND dlg, EditListing& listing, EditorFileLink& files);
// "Drucken": the program printed under the main window's title.
void PrintProgramCommand(HWND dlg, EditListing& listing);
// "Programm Start": the run dialog over the editor, with the result list when the program
// writes.
void RunProgramCommand(HWND dlg, EditListing& listing);

// The save prompt for the program in the editor, for the main window's close and the end of
// the session: 1 when the pending action is to be cancelled, as it always is while one of
// the commands above has a dialog open.
int ConfirmEditorSaveChanges(EditListing& listing, EditorFileLink& files);
