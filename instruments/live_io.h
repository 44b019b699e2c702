#pragma once
// The live inputs and outputs as the I/O panel and the editor show them on their timer: the
// two input gauges, the eight input indicators and the eight output check boxes.

#include "instruments/input_gauges.h"
#include "platform/types.h"

// Control ids of a window's live inputs and outputs.
struct LiveIoControls {
    InputControls inputs;  // the input gauges and indicators
    int firstOutput = 0;   // check box of output i: firstOutput + i
};

// Shows one reading (as ShowInputReadings) and the link's state over the two input gauges.
void ShowLiveInputs(HWND dlg, const InputControls& ids, int a, int b, int inputs, ShownInputs& shown);

// Writes the remembered outputs again, so that the interface follows them after a reset or
// a reconnection, and puts the output check boxes to them. They differ only after an
// unplugged adapter came back while the window was open: its reset put every output to rest.
void RewriteLiveOutputs(HWND dlg, int firstOutput);

// WM_COMMAND from a live control; FALSE when the command comes from none. An output check
// box sends the outputs as the boxes show them. A click on an indicator changes the
// simulated input over; a real input cannot be changed, so the next reading puts the
// indicators back.
BOOL LiveIoCommand(HWND dlg, const LiveIoControls& ids, WPARAM wParam, LPARAM lParam, ShownInputs& shown);
