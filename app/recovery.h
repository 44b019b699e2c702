#pragma once
// A changed program that a signal ended the session over (the question whether to save it
// cannot be asked then) is kept in a recovery file beside the settings file; the next start
// offers to open it again.

#include <string>

// The recovery file: VEXO-RETTUNG.VXT in the settings file's directory.
std::string RecoveryPath();

// Writes the editor's program to the recovery file when it is changed. Returns 1 when a
// file was written.
int KeepChangedProgram();

// When an in-place save was cut short and left its file torn, asks first whether to open the
// file's old content (kept beside VEXO.INI), as the recovery file is offered; a recovery
// file then waits for the next start.
// When a recovery file is there, asks whether to open it. Yes loads it into the editor,
// marked changed and with the file name it had; the file is removed after it was opened or
// declined. Returns 1 when the program was restored.
int OfferRecovery();
