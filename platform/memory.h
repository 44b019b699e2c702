#pragma once
// Global atoms and global memory blocks, as the DDE conversation of the installer uses them;
// and handing the heap's free pages back to the system.

#include <cstddef>

#include "platform/types.h"

ATOM GlobalAddAtom(const char* name);       // same name (ignoring case) gives the same atom; counts references
ATOM GlobalDeleteAtom(ATOM atom);           // returns 0 on success
UINT GlobalGetAtomName(ATOM atom, char* buf, int size);
int GlobalAtomCount();                      // atoms still held (tests check that nothing leaks)

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);  // 0 on failure; GMEM_ZEROINIT fills with zeros
void* GlobalLock(HGLOBAL h);
BOOL GlobalUnlock(HGLOBAL h);
HGLOBAL GlobalFree(HGLOBAL h);  // returns 0 on success
DWORD GlobalSize(HGLOBAL h);
int GlobalBlockCount();  // blocks still allocated

// Gives the free pages of the heap back to the system, so that memory that start-up or a
// closed window used and freed no longer counts as the program's (a fraction of a
// millisecond for a heap of a few megabytes).
void ReleaseFreeMemory();
