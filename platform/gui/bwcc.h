#pragma once
// The grey custom controls of the dialogs: which faces a picture button shows. Exposed so
// that the face rule can be checked without a screen.

#include <string>

#include "platform/types.h"

// Style bits of "BorBtn": 1 makes the default button, 0x8000 a picture that is no button.
constexpr DWORD kBorBtnDefault = 0x0001;
constexpr DWORD kBorBtnPicture = 0x8000;

enum class BorFaceKind {
    Standard,  // ids 1, 2, 7, 998: drawn face with symbol and text
    Bitmaps,   // the program's bitmaps id + 1000 (normal), + 3000 (pressed), + 5000 (focused)
    Picture,   // style 0x8000: the bitmap id + 1000 alone, no button
};

struct BorFaces {
    BorFaceKind kind = BorFaceKind::Standard;
    std::string normal;   // bitmap resource names; empty for the standard faces
    std::string pressed;  // empty for a picture
    std::string focused;  // empty for a picture
    const char* text = nullptr;  // standard faces: "OK", "Abbrechen", "Nein", "Hilfe"
};

// The faces of a "BorBtn" with control id `id` and style `style`.
BorFaces ChooseBorFaces(int id, DWORD style);
