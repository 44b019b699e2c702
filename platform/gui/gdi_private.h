#pragma once
// What the drawing files (gdi*.cpp, print.cpp) share: the records behind the object and
// device-context handles, and the canvas through which every drawing call reaches its
// target image or printer page.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/internal.h"
#include "platform/types.h"

class QPrinter;

enum class GdiKind { Pen, Brush, Font, Bitmap };

// Brush styles of our own (the header knows only solid and hatched brushes).
enum : int { kBrushSolid = 0, kBrushNull = 1, kBrushHatched = 2 };

struct GdiObjectRec {
    GdiKind kind = GdiKind::Pen;
    bool permanent = false;       // stock objects and fonts of FontObjectFor: never freed
    bool deletePending = false;   // deleted by the program while still selected somewhere
    // Pens: PS_* style, width in pixels (0 counts as 1), colour.
    // Brushes: kBrush* style, HS_* hatch, colour.
    int style = 0;
    int width = 1;
    int hatch = 0;
    COLORREF color = 0;
    // Fonts: the logical description and the Qt font made from it.
    LOGFONT lf;
    QFont font;
    // Bitmaps: the pixels (Format_RGB32) and the memory context it is selected into.
    QImage image;
    HDC selectedInto = nullptr;
};

enum class DcKind {
    Window,   // a window's backing image (GetDC, BeginPaint, CreateImageDC)
    Memory,   // a memory context drawing into its selected bitmap
    Printer,  // a print job's pages
    Info,     // the screen: measures and answers device caps, draws nothing
};

// Everything SaveDC keeps.
struct DcState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;  // memory contexts only
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    POINT pos;             // current position (MoveTo, LineTo, TA_UPDATECP)
    bool clipped = false;  // the program's clip rectangle is set
    QRect clip;            // in device pixels
};

struct PrintJob;

struct DcRec {
    DcKind kind = DcKind::Info;
    HWND owner = nullptr;     // window contexts: the window
    QImage* image = nullptr;  // fixed target image (CreateImageDC); null: the owner's backing image
    // Resolves the owner's backing image and reports changed areas; set by the window-context
    // constructors so that the object files without windows need none of the window code.
    QImage* (*imageOf)(HWND) = nullptr;
    void (*changed)(HWND, const RECT&) = nullptr;
    bool hasBaseClip = false;  // BeginPaint: drawing stays inside the update area
    QRect baseClip;
    HBITMAP defaultBitmap = nullptr;  // memory contexts: the 1x1 bitmap selected at creation
    HFONT defaultFont = nullptr;      // the font a new context starts with
    DcState st;
    std::vector<DcState> saved;
    PrintJob* job = nullptr;  // printer contexts; freed by FreePrintJob
};

// --- Handle checks and object bookkeeping (gdi.cpp) ----------------------------------
bool IsLiveDc(HDC dc);
bool IsLiveObject(HGDIOBJ obj);
GdiObjectRec* ObjectOfKind(HGDIOBJ obj, GdiKind kind);  // null when not a live object of that kind
HGDIOBJ NewObject(std::unique_ptr<GdiObjectRec> rec);   // counted by GetObjectCount unless permanent
HDC NewDc(DcKind kind);                                 // with the default objects selected
void FreeDc(HDC dc);
void CopyFace(LOGFONT& lf, const char* face);  // bounded copy of a face name
// Frees objects the program deleted while they were selected, once nothing holds them.
void CollectPendingDeletes();

// --- Canvas (gdi.cpp) ------------------------------------------------------------------
// The target of one drawing call: the painter (null when the context draws nothing), the
// image behind it for pixel work (null on a printer), and the clip in device pixels.
struct Canvas {
    HDC dc = nullptr;
    QImage* image = nullptr;
    QPainter* painter = nullptr;
    QRect clip;  // where drawing may land (already inside the image)
    std::optional<QPainter> local;
    QRect touched;  // bounding box of what the call drew, reported to the window
    ~Canvas();
    bool ok() const { return painter != nullptr && !clip.isEmpty(); }
    void Touch(const QRect& r) { touched |= r; }
    // Ends the image painter before pixels are written directly; nothing is painted after.
    void EndPainter() {
        if (local && local->isActive()) local->end();
    }
};
// Opens the canvas of a context; false when the context draws nothing (or the clip is empty).
bool OpenCanvas(HDC dc, Canvas& c);
QImage* TargetImage(HDC dc);  // the image a context draws into, null for printers and info contexts
// The clip in device pixels without the image bounds (null optional: no clip at all).
std::optional<QRect> ClipRectOf(HDC dc);

// Applies a binary raster operation (R2_*) to the 24 colour bits: pen p, destination d.
QRgb Rop2Pixel(int rop2, QRgb pen, QRgb dst);
// Sets the painter's composition mode for a raster operation; false when nothing is drawn
// (R2_NOP). *color is changed for R2_BLACK, R2_WHITE.
bool ApplyRop2(QPainter& p, int rop2, QColor* color);
QBrush QBrushOf(const GdiObjectRec* brush);
// Fills a rectangle with a brush, honouring hatch background and bk mode.
void FillWithBrush(Canvas& c, const QRect& r, const GdiObjectRec* brush, int rop2);

// --- Fonts (gdi_text.cpp) -----------------------------------------------------------
QFont MakeQFont(const LOGFONT& lf);
// The printer's default font for a page resolution (dots per inch).
HFONT DefaultPrinterFont(int dpi);

// --- Device caps (gdi_paint.cpp) ----------------------------------------------------
int ScreenDeviceCaps(int index);

// --- Print jobs (print.cpp) ---------------------------------------------------------
QPaintDevice* MetricsDevice(HDC dc);  // the printer for printer contexts, else null (screen)
// The painter of the page being printed (null outside a print job).
QPainter* PrinterPainter(HDC dc);
int PrinterDeviceCaps(HDC dc, int index);
void FreePrintJob(HDC dc);
