// Device contexts and drawing objects: the handle tables, stock objects, selection, colours
// and modes, SaveDC/RestoreDC, clipping, the canvas every drawing call opens, rectangles.

#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <unordered_set>

#include "platform/gdi.h"
#include "platform/gui/gdi_private.h"

// Objects marked permanent are not counted. DeleteObject lowers the count at once, even for an
// object that must wait until it is deselected.
int g_objectCount = 0;  // objects the program created and has not deleted

namespace {
std::unordered_set<GdiObjectRec*> g_objects;  // every live object, stock ones included
std::unordered_set<DcRec*> g_dcs;             // every live device context
// Raised in DeleteObject and lowered in FreeObject. At zero, CollectPendingDeletes returns without
// scanning the tables.
int g_pendingCount = 0;                       // deleted objects still waiting to be deselected

constexpr int kStockCount = SYSTEM_FIXED_FONT + 1;
// Filled on first request by GetStockObject. The DEVICE_DEFAULT_FONT slot stays null there,
// because that index is redirected to SYSTEM_FONT.
GdiObjectRec* g_stock[kStockCount] = {};

// Region kinds returned by the clipping calls.
constexpr int kNullRegion = 1;
constexpr int kSimpleRegion = 2;

// The flag must be set before NewObject, which reads it to decide whether the object counts as the
// program's own.
GdiObjectRec* MakePermanent(std::unique_ptr<GdiObjectRec> rec) {
    rec->permanent = true;
    return NewObject(std::move(rec));
}

// A stock pen or brush: `style` is a PS_* or kBrush* style.
GdiObjectRec* StockPenOrBrush(GdiKind kind, int style, COLORREF color) {
    auto rec = std::make_unique<GdiObjectRec>();
    rec->kind = kind;
    rec->style = style;
    rec->color = color;
    return MakePermanent(std::move(rec));
}

GdiObjectRec* StockPen(int style, COLORREF color) { return StockPenOrBrush(GdiKind::Pen, style, color); }
GdiObjectRec* StockBrush(int style, COLORREF color) { return StockPenOrBrush(GdiKind::Brush, style, color); }

GdiObjectRec* StockFont(int height, int weight, BYTE pitchAndFamily, const char* face) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = pitchAndFamily;
    CopyFace(lf, face);
    auto rec = std::make_unique<GdiObjectRec>();
    rec->kind = GdiKind::Font;
    rec->lf = lf;
    rec->font = MakeQFont(lf);
    return MakePermanent(std::move(rec));
}

GdiObjectRec* MakeStock(int index) {
    switch (index) {
    case WHITE_BRUSH: return StockBrush(kBrushSolid, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return StockBrush(kBrushSolid, RGB(192, 192, 192));
    case GRAY_BRUSH: return StockBrush(kBrushSolid, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return StockBrush(kBrushSolid, RGB(64, 64, 64));
    case BLACK_BRUSH: return StockBrush(kBrushSolid, RGB(0, 0, 0));
    case NULL_BRUSH: return StockBrush(kBrushNull, 0);
    case WHITE_PEN: return StockPen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return StockPen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return StockPen(PS_NULL, 0);
    // Cell heights in pixels of the classic VGA fonts.
    case OEM_FIXED_FONT: return StockFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal");
    case ANSI_FIXED_FONT: return StockFont(13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
    case ANSI_VAR_FONT: return StockFont(13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return StockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "");
    case SYSTEM_FIXED_FONT: return StockFont(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
    }
    return nullptr;
}

// Compares pointers without reading through obj, over the four slots that a state can hold.
bool SelectedIn(const DcState& st, const GdiObjectRec* obj) {
    return st.pen == obj || st.brush == obj || st.font == obj || st.bitmap == obj;
}

// Whether any context (now or in a saved state) holds the object.
bool InUse(const GdiObjectRec* obj) {
    // Saved states count as use because RestoreDC copies their pointers back into the current
    // state. Freeing an object that is held only there would leave a dangling selection after the
    // restore.
    for (const DcRec* dc : g_dcs) {
        if (SelectedIn(dc->st, obj)) return true;
        for (const DcState& s : dc->saved) {
            if (SelectedIn(s, obj)) return true;
        }
    }
    return false;
}

// The caller must know that no remaining context needs the object. The pending flag lives in the
// object itself, so the counter is settled before the delete.
void FreeObject(GdiObjectRec* obj) {
    if (obj->deletePending) --g_pendingCount;
    g_objects.erase(obj);
    delete obj;
}

// After a memory context's bitmap changed, records which context holds which bitmap.
void NoteBitmapSelection(HDC dc, HBITMAP previous) {
    // The previous bitmap may be gone by now, so its liveness is tested before its selectedInto is
    // read. The mark is cleared only if it names this context; a claim by another one stays.
    if (previous != nullptr && previous != dc->st.bitmap && IsLiveObject(previous) &&
        previous->selectedInto == dc) {
        previous->selectedInto = nullptr;
    }
    if (dc->st.bitmap != nullptr) dc->st.bitmap->selectedInto = dc;
}

// Corners may come in either order, and right and bottom are exclusive. For example (10, 5, 4, 9)
// has left and right swapped and becomes x 4, y 5, width 6, height 4.
QRect QRectOf(int left, int top, int right, int bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    return QRect(left, top, right - left, bottom - top);
}
}  // namespace

// --- Bookkeeping -----------------------------------------------------------------------

bool IsLiveDc(HDC dc) { return dc != nullptr && g_dcs.count(dc) != 0; }
// The pointer is looked up by value and not dereferenced, so a handle whose object has been freed
// can be passed here.
bool IsLiveObject(HGDIOBJ obj) { return obj != nullptr && g_objects.count(obj) != 0; }

// Liveness is tested before the kind is read, since a dead handle must not be dereferenced.
GdiObjectRec* ObjectOfKind(HGDIOBJ obj, GdiKind kind) {
    if (!IsLiveObject(obj) || obj->kind != kind) return nullptr;
    return obj;
}

// Ownership passes from the unique_ptr to g_objects; from here on the object is deleted through
// FreeObject. Every object has to be entered here, or the liveness checks reject its handle.
HGDIOBJ NewObject(std::unique_ptr<GdiObjectRec> rec) {
    GdiObjectRec* obj = rec.release();
    g_objects.insert(obj);
    if (!obj->permanent) ++g_objectCount;
    return obj;
}

// The whole array is zeroed first and the loop stops one short of its size, so the name stays
// terminated. A longer name is cut, and a null one gives an empty name.
void CopyFace(LOGFONT& lf, const char* face) {
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), '\0');
    if (face == nullptr) return;
    for (size_t i = 0; i + 1 < sizeof(lf.lfFaceName) && face[i] != '\0'; ++i) lf.lfFaceName[i] = face[i];
}

HDC NewDc(DcKind kind) {
    auto* dc = new DcRec;
    dc->kind = kind;
    dc->st.pen = GetStockObject(BLACK_PEN);
    dc->st.brush = GetStockObject(WHITE_BRUSH);
    dc->st.font = GetStockObject(SYSTEM_FONT);
    dc->defaultFont = dc->st.font;
    if (kind == DcKind::Memory) {
        // A new memory context holds a one-pixel bitmap until the program selects its own.
        auto bmp = std::make_unique<GdiObjectRec>();
        bmp->kind = GdiKind::Bitmap;
        // Permanent keeps DeleteObject from freeing this bitmap and keeps it out of g_objectCount.
        // It belongs to the context, and FreeDc removes it.
        bmp->permanent = true;
        bmp->image = QImage(1, 1, QImage::Format_RGB32);
        bmp->image.fill(Qt::black);
        dc->defaultBitmap = NewObject(std::move(bmp));
        dc->st.bitmap = dc->defaultBitmap;
        dc->defaultBitmap->selectedInto = dc;
    }
    g_dcs.insert(dc);
    return dc;
}

// Ends the context in a fixed order. The print job goes while the context is still registered. The
// context then leaves g_dcs before pending deletes are collected, so that InUse no longer sees its
// current and saved selections and objects held only by it can go.
void FreeDc(HDC dc) {
    if (!IsLiveDc(dc)) return;
    if (dc->job != nullptr) FreePrintJob(dc);
    g_dcs.erase(dc);
    // The bitmap outlives the context unless it is the default one, so its back pointer is
    // cleared; otherwise it would name a deleted context.
    if (dc->st.bitmap != nullptr && IsLiveObject(dc->st.bitmap) && dc->st.bitmap->selectedInto == dc) {
        dc->st.bitmap->selectedInto = nullptr;
    }
    if (dc->defaultBitmap != nullptr) FreeObject(dc->defaultBitmap);
    delete dc;
    CollectPendingDeletes();
}

// Frees deleted objects that no context holds any more. It has to run after any step that drops a
// selection or a saved state.
void CollectPendingDeletes() {
    if (g_pendingCount == 0) return;
    // Collected first and freed afterwards, because FreeObject erases from g_objects and would
    // invalidate the iterator of the loop over it.
    std::vector<GdiObjectRec*> done;
    for (GdiObjectRec* obj : g_objects) {
        if (obj->deletePending && !InUse(obj)) done.push_back(obj);
    }
    for (GdiObjectRec* obj : done) FreeObject(obj);
}

// --- Objects ---------------------------------------------------------------------------

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index >= kStockCount) return nullptr;
    if (g_stock[index] == nullptr) {
        // DEVICE_DEFAULT_FONT is the system font itself.
        if (index == DEVICE_DEFAULT_FONT) return GetStockObject(SYSTEM_FONT);
        g_stock[index] = MakeStock(index);
    }
    return g_stock[index];
}

HPEN CreatePen(int style, int width, COLORREF color) {
    auto rec = std::make_unique<GdiObjectRec>();
    rec->kind = GdiKind::Pen;
    // An unknown style becomes a solid pen and a width below 1 becomes 1, so creation does not
    // fail on odd arguments.
    rec->style = (style >= PS_SOLID && style <= PS_INSIDEFRAME) ? style : PS_SOLID;
    rec->width = std::max(1, width);
    // Only the three colour bytes are kept; a flag in the top byte is dropped, so 0x020000FF is
    // stored as 0x0000FF.
    rec->color = color & 0xFFFFFF;
    return NewObject(std::move(rec));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto rec = std::make_unique<GdiObjectRec>();
    rec->kind = GdiKind::Brush;
    rec->style = kBrushSolid;
    rec->color = color & 0xFFFFFF;
    return NewObject(std::move(rec));
}

HBRUSH CreateHatchBrush(int style, COLORREF color) {
    auto rec = std::make_unique<GdiObjectRec>();
    rec->kind = GdiKind::Brush;
    rec->style = kBrushHatched;
    // An unknown hatch falls back to horizontal, which keeps the value inside the pattern table
    // that QBrushOf indexes.
    rec->hatch = (style >= HS_HORIZONTAL && style <= HS_DIAGCROSS) ? style : HS_HORIZONTAL;
    rec->color = color & 0xFFFFFF;
    return NewObject(std::move(rec));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
    // An object already deleted but still selected somewhere cannot be selected again; otherwise
    // its pending deletion could be put off without end.
    if (!IsLiveDc(dc) || !IsLiveObject(obj) || obj->deletePending) return nullptr;
    HGDIOBJ previous = nullptr;
    switch (obj->kind) {
    case GdiKind::Pen: previous = dc->st.pen; dc->st.pen = obj; break;
    case GdiKind::Brush: previous = dc->st.brush; dc->st.brush = obj; break;
    case GdiKind::Font: previous = dc->st.font; dc->st.font = obj; break;
    case GdiKind::Bitmap:
        // Only a memory context takes a bitmap, and a bitmap sits in one context at a time.
        if (dc->kind != DcKind::Memory) return nullptr;
        // Selecting a bitmap again into the context that already holds it is allowed. The liveness
        // test keeps a mark that names a vanished context from blocking the selection.
        if (obj->selectedInto != nullptr && obj->selectedInto != dc && IsLiveDc(obj->selectedInto)) return nullptr;
        previous = dc->st.bitmap;
        dc->st.bitmap = obj;
        NoteBitmapSelection(dc, previous);
        break;
    }
    // The replaced object may have been waiting for this moment. If no other context or saved
    // state holds it, it is freed here, and the returned handle no longer names a live object.
    if (previous != nullptr && previous->deletePending) CollectPendingDeletes();
    return previous;
}

BOOL DeleteObject(HGDIOBJ obj) {
    // A second delete of an object that is still waiting returns FALSE, so neither counter is
    // changed twice.
    if (!IsLiveObject(obj) || obj->deletePending) return FALSE;
    if (obj->permanent) return TRUE;  // stock objects stay
    --g_objectCount;
    if (InUse(obj)) {
        // Still selected: the program no longer owns it, and it goes once it is deselected.
        obj->deletePending = true;
        ++g_pendingCount;
        return TRUE;
    }
    FreeObject(obj);
    return TRUE;
}

// --- Colours and modes -------------------------------------------------------------------

COLORREF SetTextColor(HDC dc, COLORREF color) {
    if (!IsLiveDc(dc)) return CLR_INVALID;
    // The old colour is returned so that the caller can put it back later; the top byte of the new
    // one is dropped.
    return std::exchange(dc->st.textColor, color & 0xFFFFFF);
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    if (!IsLiveDc(dc)) return CLR_INVALID;
    return std::exchange(dc->st.bkColor, color & 0xFFFFFF);
}

int SetBkMode(HDC dc, int mode) {
    // 0 reports a dead context or an unknown mode, and the current mode then stays. FillWithBrush
    // reads the mode to decide whether the gaps of a hatch are filled.
    if (!IsLiveDc(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->st.bkMode, mode);
}

UINT SetTextAlign(HDC dc, UINT align) {
    if (!IsLiveDc(dc)) return GDI_ERROR;
    return std::exchange(dc->st.textAlign, align);
}

int SetROP2(HDC dc, int mode) {
    // The range check keeps the stored mode between 1 and 16, which is what the truth table in
    // Rop2Pixel needs.
    if (!IsLiveDc(dc) || mode < R2_BLACK || mode > R2_WHITE) return 0;
    return std::exchange(dc->st.rop2, mode);
}

QColor QColorOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// --- Saved states ----------------------------------------------------------------------

int SaveDC(HDC dc) {
    if (!IsLiveDc(dc)) return 0;
    // The whole state is copied, clip and selections included. The number returned is the new
    // depth, so the first save gives 1 and the next one 2.
    dc->saved.push_back(dc->st);
    return static_cast<int>(dc->saved.size());
}

// saved > 0: the state SaveDC returned that number for; saved < 0: that many states back.
BOOL RestoreDC(HDC dc, int saved) {
    if (!IsLiveDc(dc) || saved == 0) return FALSE;
    const int count = static_cast<int>(dc->saved.size());
    // With three saved states, -1 gives 3 - 1 + 1 = 3, the newest, and -3 gives 1, the oldest. A
    // result outside 1 to count is refused and changes nothing.
    const int level = saved > 0 ? saved : count + saved + 1;
    if (level < 1 || level > count) return FALSE;
    const HBITMAP previous = dc->st.bitmap;
    dc->st = dc->saved[level - 1];
    // The restored state and all newer ones are dropped: going back to level 2 of 3 leaves one
    // saved state. The copy above must come first, as its source disappears here.
    dc->saved.resize(level - 1);
    if (dc->kind == DcKind::Memory) NoteBitmapSelection(dc, previous);
    // Both the replaced state and the dropped ones may have been the last holders of deleted
    // objects.
    CollectPendingDeletes();
    return TRUE;
}

// --- Clipping --------------------------------------------------------------------------

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    if (!IsLiveDc(dc)) return 0;
    const QRect r = QRectOf(left, top, right, bottom);
    // The first clip is taken as it is; later ones can only shrink it, until SelectClipRect or
    // RestoreDC replaces it.
    dc->st.clip = dc->st.clipped ? (dc->st.clip & r) : r;
    // Kept apart from the rectangle because an empty clip means that nothing may be drawn, while
    // no clip means no limit.
    dc->st.clipped = true;
    return dc->st.clip.isEmpty() ? kNullRegion : kSimpleRegion;
}

int SelectClipRect(HDC dc, const RECT* rc) {
    if (!IsLiveDc(dc)) return 0;
    // Null lifts the program's own clip. The base clip that BeginPaint sets is stored separately
    // and still applies through ClipRectOf.
    if (rc == nullptr) {
        dc->st.clipped = false;
        dc->st.clip = QRect();
        return kSimpleRegion;
    }
    dc->st.clip = QRectOf(rc->left, rc->top, rc->right, rc->bottom);
    dc->st.clipped = true;
    return dc->st.clip.isEmpty() ? kNullRegion : kSimpleRegion;
}

// No value means unlimited, whereas an empty rectangle blocks all drawing. A base clip of x 0 to
// 100 and a program clip of x 80 to 120 leave 80 to 100. The context is not checked here, so
// callers must pass a live one.
std::optional<QRect> ClipRectOf(HDC dc) {
    std::optional<QRect> clip;
    if (dc->hasBaseClip) clip = dc->baseClip;
    if (dc->st.clipped) clip = clip ? (*clip & dc->st.clip) : dc->st.clip;
    return clip;
}

// --- The program's scale -------------------------------------------------------------------

double ProgramPixelRatio() {
    // Without a running application object the scale is 1.
    const double ratio = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    return ratio > 0.0 ? ratio : 1.0;
}

QImage NewScaledImage(QSize logical, const QColor& fill) {
    const double ratio = ProgramPixelRatio();
    logical = logical.expandedTo(QSize(1, 1));
    // Rounded up so that the last logical column and row are fully covered: 3 logical units at a
    // ratio of 1.5 need 4.5 pixels and get 5. LogicalSize rounds down and finds 3 again.
    QImage image(static_cast<int>(std::ceil(logical.width() * ratio)), static_cast<int>(std::ceil(logical.height() * ratio)),
                 QImage::Format_RGB32);
    // The image is null if its memory could not be had; callers have to test for that.
    if (image.isNull()) return image;
    image.setDevicePixelRatio(ratio);
    image.fill(fill);
    return image;
}

QSize LogicalSize(const QImage& image) {
    const double ratio = image.devicePixelRatio();
    if (ratio == 1.0) return image.size();
    // The small addition makes up for a division that lands just under a whole number, which floor
    // would otherwise turn into one unit less.
    return QSize(static_cast<int>(std::floor(image.width() / ratio + 0.001)),
                 static_cast<int>(std::floor(image.height() / ratio + 0.001)));
}

// Both edges are rounded down, not the width, so that neighbours meet. At 1.5, logical x 0 to 1
// becomes pixels 0 to 1, and 1 to 2 becomes 1 to 3. Left plus width is used because QRect::right()
// is the last column inside. The result is at least one pixel in each direction.
QRect ImagePixels(const QImage& image, const QRect& logical) {
    const double ratio = image.devicePixelRatio();
    if (ratio == 1.0) return logical;
    const int x0 = static_cast<int>(std::floor(logical.left() * ratio));
    const int y0 = static_cast<int>(std::floor(logical.top() * ratio));
    const int x1 = static_cast<int>(std::floor((logical.left() + logical.width()) * ratio));
    const int y1 = static_cast<int>(std::floor((logical.top() + logical.height()) * ratio));
    return QRect(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0));
}

// --- Canvas ----------------------------------------------------------------------------

QImage* TargetImage(HDC dc) {
    if (!IsLiveDc(dc)) return nullptr;
    switch (dc->kind) {
    case DcKind::Window:
        // An image set directly, as CreateImageDC does, wins over the window's callback. The
        // callback is asked on each call, so no pointer to the window's image is kept in the
        // context.
        if (dc->image != nullptr) return dc->image;
        return (dc->imageOf != nullptr && dc->owner != nullptr) ? dc->imageOf(dc->owner) : nullptr;
    case DcKind::Memory:
        return (dc->st.bitmap != nullptr) ? &dc->st.bitmap->image : nullptr;
    case DcKind::Printer:
    // Neither kind has an image. OpenCanvas handles a printer before it comes here, and fails for
    // an information context.
    case DcKind::Info: return nullptr;
    }
    return nullptr;
}

// Prepares a canvas for one drawing call, and returns false if the context has nothing to draw on.
// The area is in logical units, cut down by the context's clip, and also bounds what the
// destructor reports as changed.
bool OpenCanvas(HDC dc, Canvas& c) {
    if (!IsLiveDc(dc)) return false;
    c.dc = dc;
    QRect area;
    if (dc->kind == DcKind::Printer) {
        c.painter = PrinterPainter(dc);
        if (c.painter == nullptr) return false;
        area = c.painter->viewport();
        // Only the size of the viewport matters; the area starts at the origin, as drawing
        // coordinates do.
        area.moveTo(0, 0);
    } else {
        QImage* image = TargetImage(dc);
        if (image == nullptr || image->isNull()) return false;
        if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32 &&
            image->format() != QImage::Format_ARGB32_Premultiplied) {
            // Pixel work assumes 32-bit pixels; images of other formats are converted once.
            *image = image->convertToFormat(QImage::Format_RGB32);
        }
        c.image = image;
        c.local.emplace(image);
        c.painter = &*c.local;
        area = QRect(QPoint(0, 0), LogicalSize(*image));
    }
    if (const auto clip = ClipRectOf(dc)) area &= *clip;
    c.clip = area;
    // The painter's state is set in full, so that a drawing call does not depend on settings left
    // on a painter that PrinterPainter hands out.
    c.painter->setRenderHint(QPainter::Antialiasing, false);
    c.painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    c.painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    c.painter->setBackgroundMode(Qt::TransparentMode);
    c.painter->setPen(Qt::NoPen);
    c.painter->setBrush(Qt::NoBrush);
    c.painter->setClipRect(c.clip);
    return c.ok();
}

Canvas::~Canvas() {
    // Painting must end before the owner is told, because the callback may read the image that the
    // painter was working on.
    EndPainter();
    if (dc != nullptr && IsLiveDc(dc) && dc->changed != nullptr && dc->owner != nullptr) {
        const QRect r = touched & clip;
        // QRect::right() and bottom() are the last pixels inside, while a RECT ends one past them.
        // A width of 6 from x 4 has right() 9 and is reported as 4 to 10.
        if (!r.isEmpty()) dc->changed(dc->owner, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
}

QRgb Rop2Pixel(int rop2, QRgb pen, QRgb dst) {
    // The operation's number minus one is its truth table over (pen bit, destination bit),
    // bit index pen * 2 + destination.
    const unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
    const QRgb p = pen & 0xFFFFFF;
    const QRgb d = dst & 0xFFFFFF;
    QRgb out = 0;
    // R2_XORPEN is 7, so the table is 6, binary 0110: the second and third lines apply and give ~p
    // & d | p & ~d, an exclusive or. R2_COPYPEN is 13, table 12, and the last two lines together
    // give p.
    if (table & 1) out |= ~p & ~d;
    if (table & 2) out |= ~p & d;
    if (table & 4) out |= p & ~d;
    if (table & 8) out |= p & d;
    // The complements also set the top byte, so it is masked off and the pixel made opaque.
    return (out & 0xFFFFFF) | 0xFF000000;
}

// Returns false if nothing is to be drawn. For black and white it replaces *color instead of using
// a raster mode, so the caller must set up its pen or brush with the colour it gets back. The mode
// stays on the painter until the caller restores it.
bool ApplyRop2(QPainter& p, int rop2, QColor* color) {
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (rop2) {
    case R2_BLACK: *color = Qt::black; break;
    case R2_WHITE: *color = Qt::white; break;
    case R2_NOT: mode = QPainter::RasterOp_NotDestination; break;
    case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
    case 4: mode = QPainter::RasterOp_NotSource; break;                 // R2_NOTCOPYPEN
    case 9: mode = QPainter::RasterOp_SourceAndDestination; break;      // R2_MASKPEN
    case 10: mode = QPainter::RasterOp_NotSourceXorDestination; break;  // R2_NOTXORPEN
    case 11: return false;                                              // R2_NOP
    case 15: mode = QPainter::RasterOp_SourceOrDestination; break;      // R2_MERGEPEN
    // The modes not listed, R2_COPYPEN among them, draw the plain colour over the destination.
    default: break;
    }
    // Raster operations exist only on images; a printer draws the plain colour.
    if (mode != QPainter::CompositionMode_SourceOver && p.device()->devType() != QInternal::Image) {
        mode = QPainter::CompositionMode_SourceOver;
    }
    p.setCompositionMode(mode);
    return true;
}

QBrush QBrushOf(const GdiObjectRec* brush) {
    if (brush == nullptr || brush->style == kBrushNull) return Qt::NoBrush;
    if (brush->style == kBrushHatched) {
        static const Qt::BrushStyle kHatch[] = {Qt::HorPattern, Qt::VerPattern, Qt::BDiagPattern,
                                                Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // Checks the number of entries only; their order must follow the HS_* values, which serve
        // as the index.
        static_assert(std::size(kHatch) == HS_DIAGCROSS + 1, "one Qt pattern per hatch style");
        return QBrush(QColorOf(brush->color), kHatch[std::clamp(brush->hatch, 0, 5)]);
    }
    return QBrush(QColorOf(brush->color));
}

void FillWithBrush(Canvas& c, const QRect& r, const GdiObjectRec* brush, int rop2) {
    if (r.isEmpty() || brush == nullptr || brush->style == kBrushNull) return;
    QPainter& p = *c.painter;
    QColor color = QColorOf(brush->color);
    // Saved and restored around the fill so that the raster mode does not carry over to later
    // drawing on the same canvas.
    p.save();
    if (ApplyRop2(p, rop2, &color)) {
        QBrush b = QBrushOf(brush);
        // ApplyRop2 may have turned the colour into black or white, so the brush takes it from
        // there.
        b.setColor(color);
        // Qt leaves the gaps of a hatch untouched here, so in OPAQUE mode the background colour is
        // laid down first, under the same raster mode.
        if (brush->style == kBrushHatched && c.dc->st.bkMode == OPAQUE) p.fillRect(r, QColorOf(c.dc->st.bkColor));
        p.fillRect(r, b);
        // Reached only if something was drawn: with R2_NOP the owner is not told of a change.
        c.Touch(r);
    }
    p.restore();
}

// --- Rectangles ------------------------------------------------------------------------

BOOL SetRect(RECT* rc, int left, int top, int right, int bottom) {
    if (rc == nullptr) return FALSE;
    *rc = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rc) { return SetRect(rc, 0, 0, 0, 0); }

BOOL IsRectEmpty(const RECT* rc) {
    // A null pointer counts as empty, and so does a rectangle with swapped or equal edges.
    return rc == nullptr || rc->right <= rc->left || rc->bottom <= rc->top;
}

BOOL InflateRect(RECT* rc, int dx, int dy) {
    if (rc == nullptr) return FALSE;
    // Negative amounts shrink. Shrinking too far crosses the edges: 0 to 4 with dx -3 becomes 3 to
    // 1, which IsRectEmpty reports as empty.
    rc->left -= dx;
    rc->right += dx;
    rc->top -= dy;
    rc->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(RECT* rc, int dx, int dy) {
    if (rc == nullptr) return FALSE;
    rc->left += dx;
    rc->right += dx;
    rc->top += dy;
    rc->bottom += dy;
    return TRUE;
}

BOOL PtInRect(const RECT* rc, POINT pt) {
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so a point
    // on a shared border lies in just one of two neighbours.
    return rc != nullptr && pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}

// An empty source does not count; both empty gives an empty result and FALSE.
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
    if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
    // Both tests are made before dst is written, so dst may be the same rectangle as a or b.
    const bool emptyA = IsRectEmpty(a), emptyB = IsRectEmpty(b);
    if (emptyA && emptyB) return SetRectEmpty(dst), FALSE;
    if (emptyA) return *dst = *b, TRUE;
    if (emptyB) return *dst = *a, TRUE;
    *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
    if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
    const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                 std::min(a->bottom, b->bottom)};
    // Rectangles that merely touch do not intersect: 0 to 10 and 10 to 20 give 10 to 10, so dst is
    // set to zeros and the result is FALSE.
    if (IsRectEmpty(&r)) return SetRectEmpty(dst), FALSE;
    *dst = r;
    return TRUE;
}

// a * b / c rounded to the nearest integer, halves away from zero; -1 when c is 0 or the
// result does not fit 32 bits.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    // The product of two 32-bit values fits in 64 bits, so no precision is lost before the
    // division.
    const long long product = static_cast<long long>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const unsigned long long num = static_cast<unsigned long long>(product < 0 ? -product : product);
    // Widened before the sign is changed, because the negation of the smallest int does not fit in
    // an int.
    const unsigned long long den = static_cast<unsigned long long>(c < 0 ? -static_cast<long long>(c) : c);
    // Adding half the divisor to the magnitude rounds halves away from zero: 7 * 1 / 2 is (7 + 1)
    // / 2 = 4, and -7 gives -4 once the sign is put back.
    const unsigned long long q = (num + den / 2) / den;
    // A negative result may be one larger in magnitude, since the smallest int is -2147483648. A
    // returned -1 can also be a true result, so it does not prove failure.
    if (q > 0x7FFFFFFFULL + (negative ? 1 : 0)) return -1;
    return negative ? static_cast<int>(-static_cast<long long>(q)) : static_cast<int>(q);
}
