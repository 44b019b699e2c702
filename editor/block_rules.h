#pragma once
// The rules that keep the blocks of a listing whole while it is edited. Nesting is shown
// only by leading tabs: a loop is a "Wiederhole" line, its body one tab deeper and a "Bis"
// line; a decision is a "Wenn ... Dann" line, the Dann branch, a "Sonst" line, the Sonst
// branch and an "EndeWenn" line. Line 0 is "PROGRAMM", the last line "ENDE.".

#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_listing.h"
#include "platform/types.h"

// What the rules need from the window around them. The editor gives the real message
// boxes, clipboard and status; tests give their own.
struct BlockHost {
    virtual ~BlockHost() = default;
    // Marks the program as changed (1) or saved (0).
    virtual void SetModified(int flag) = 0;
    // A message box with caption "Vexo"; flags and result as MessageBox.
    virtual int Message(const char* text, UINT flags) = 0;
    // Puts text (Windows-1252, CR LF line ends) on the clipboard. Returns 0 when the clipboard
    // cannot be opened.
    virtual int PutClipboardText(const std::string& text) = 0;
    // Takes the clipboard's plain text. Returns 0 when the clipboard cannot be opened or holds
    // no text.
    virtual int TakeClipboardText(std::string& text) = 0;
};

// CopyBlock modes; the value 2 means "delete after copying".
enum : int { kBlockTest = 0, kBlockCopy = 1, kBlockDelete = 2, kBlockCut = 3 };

// The text after the leading blanks and tabs.
std::string_view StripIndent(std::string_view line);
// Number of tab characters anywhere in the text.
int CountTabs(std::string_view line);
// Case-sensitive comparison of the start of `text` with the first `n` characters of `keyword`.
bool StartsWithPrefix(std::string_view text, std::string_view keyword, int n);

int LineDepth(const EditListing& listing, int index);
int IsWiederholeLine(const EditListing& listing, int index);
int IsBisLine(const EditListing& listing, int index);
int IsWennLine(const EditListing& listing, int index);
int IsSonstLine(const EditListing& listing, int index);
int IsEndeLine(const EditListing& listing, int index);

// Makes the listing the empty program: "PROGRAMM" and "ENDE.", with "ENDE." selected, so
// that the first insertion goes before it.
void FillEmptyProgram(EditListing& listing);

// Number of tabs that a new line inserted before `pos` gets.
int NewLineDepth(const EditListing& listing, int pos);

// Adds `delta` leading tabs (delta > 0) or takes up to -delta leading tabs away (delta < 0).
void ShiftIndent(std::string& text, int delta);

// The clipboard text of some lines: each followed by CR LF.
std::string ClipboardTextOf(const EditListing& listing, const std::vector<int>& lines);
// The lines of a clipboard text: a line ends at LF, a CR just before it is dropped, and the
// last line ends with the text.
std::vector<std::string> SplitClipboardText(std::string_view text);

// 1 when the selection is a whole block (and the mode's action was done), else 0.
int CopyBlock(EditListing& listing, BlockHost& host, int mode);
int CutBlock(EditListing& listing, BlockHost& host);
void PutLinesOnClipboard(const EditListing& listing, BlockHost& host, const std::vector<int>& lines);
void PasteBlock(EditListing& listing, BlockHost& host);

int CanDeleteLine(const EditListing& listing);
void DeleteCurrentLine(EditListing& listing, BlockHost& host);
void SelectAfterDelete(EditListing& listing, int index);

void MarkLoop(EditListing& listing, int index);
void MarkIfFromEnd(EditListing& listing, int index);
void MarkIfFromSonst(EditListing& listing, int index);
