#pragma once
// Printing the program on the default printer: a title line, the four lines of program
// information and the numbered listing, with a page break at three quarters of the page.

#include <string>

#include "lang/listing.h"

// The default printer's device name, driver and port (the parts of "device,driver,port";
// a missing part is empty, all three are empty without a printer).
void DefaultPrinter(std::string& device, std::string& driver, std::string& port);

// Asks "%s an %s" with the printer's name and port and prints `listing` with g_programInfo
// under `title` (the main window's caption, at most 29 characters). Returns 0 when the user
// cancels the question and 1 otherwise, also after a failure, which it shows.
int PrintProgram(const char* title, const ListingReader& listing);
