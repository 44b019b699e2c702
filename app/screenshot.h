#pragma once
// The screenshot mode of the main program (`vexo --screenshot NAME FILE.png`), built as a
// library of its own beside the windows: it opens any dialog by its template name with the
// choices, the sample program and the simulated seconds of app/dialog_table.cpp.

#include <string>

// After StartUp: renders the main window ("main") or a dialog opened by its template name
// into a PNG file. Returns 0 on success, 1 with a message on standard error otherwise.
int TakeScreenshot(const std::string& name, const std::string& pngPath);
