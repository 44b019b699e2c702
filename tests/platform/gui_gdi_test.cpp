// Drawing: pixel-exact lines and shapes, raster operations, objects and their selection,
// clipping and saved states, fonts and text measuring, bitmaps and blits, window contexts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi.h"
#include "platform/test_support.h"
#include "platform/window.h"
#include "tests/support/window_test_support.h"

namespace {
using PixelSet = std::set<std::pair<int, int>>;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// LTGRAY_BRUSH paints this colour, so shape tests look for it as the fill. GRAY_BRUSH is a darker
// 128 per channel.
constexpr COLORREF kGrey = RGB(192, 192, 192);

// Runs before the first drawing call of a test, either through Surface or directly in tests that
// create contexts or windows themselves. It is called many times in one process, so the
// initialisation has to accept repeated calls.
void EnsurePlatform() {
    InitTestPlatform("gui_gdi_test");
}

// A white memory bitmap to draw on.
struct Surface {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    // The bitmap the context held before ours. It is kept only so the destructor can put it back.
    HGDIOBJ old = nullptr;
    int w, h;
    // The white fill gives every test the same start: Where and NotWhite then report only what the
    // test itself drew. A new context starts with the black pen and white brush selected, which
    // many tests rely on without selecting them.
    Surface(int width, int height) : w(width), h(height) {
        EnsurePlatform();
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateCompatibleBitmap(dc, w, h);
        old = SelectObject(dc, bmp);
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // The order matters: the old bitmap goes back in first, so that ours is no longer selected
    // when it is deleted, and the context goes last. Pens, brushes and fonts a test selected are
    // not touched here; the test that created them must deselect and delete them.
    ~Surface() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    // Reads the whole surface through GetPixel and keeps exact colour matches, so a pixel that is
    // off by one in a single channel does not count.
    PixelSet Where(COLORREF c) const {
        PixelSet out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (GetPixel(dc, x, y) == c) out.insert({x, y});
        return out;
    }
    // Catches ink of any colour. Use it instead of Where when glyph edges or a mix of outline and
    // fill may produce several colours.
    PixelSet NotWhite() const {
        PixelSet out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (GetPixel(dc, x, y) != kWhite) out.insert({x, y});
        return out;
    }
};

// Bounding box of a pixel set as left, top, right (exclusive), bottom (exclusive).
RECT Bounds(const PixelSet& px) {
    // Starts inside out, so the first pixel sets all four sides. Pixels (2,3) and (7,8) give {2,
    // 3, 8, 9}. An empty set returns the inside-out rectangle, with a right side of -1048576, so
    // compare Bounds only where something was drawn.
    RECT r{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (auto [x, y] : px) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
    }
    return r;
}

// Row(2, 7, 5) holds six pixels. With x0 greater than x1 the set is empty.
PixelSet Row(int x0, int x1, int y) {  // x0..x1 inclusive
    PixelSet s;
    for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}
// Both ends are included, as in Row, while the line functions leave out their end point: a line
// from y 2 to y 8 is expected as Column(5, 2, 7).
PixelSet Column(int x, int y0, int y1) {
    PixelSet s;
    for (int y = y0; y <= y1; ++y) s.insert({x, y});
    return s;
}

// --- Lines -------------------------------------------------------------------------------

struct LineCase {
    const char* what;
    int x1, y1, x2, y2;
    // Every pixel the line must set; the comparison is for equality, so extra pixels fail as well
    // as missing ones.
    PixelSet expected;
};

// The start point is drawn and the end point is not, whichever way the line runs: 2 to 8 sets
// 2..7, while 8 to 2 sets 3..8. A line of zero length therefore draws nothing.
TEST(GdiLines, LeaveOutTheirEndPoint) {
    const LineCase cases[] = {
        {"horizontal", 2, 5, 8, 5, Row(2, 7, 5)},
        {"horizontal leftwards", 8, 5, 2, 5, Row(3, 8, 5)},
        {"vertical", 5, 2, 5, 8, Column(5, 2, 7)},
        {"diagonal", 1, 1, 6, 6, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"anti-diagonal", 6, 1, 1, 6, {{6, 1}, {5, 2}, {4, 3}, {3, 4}, {2, 5}}},
        {"single pixel long", 3, 3, 4, 3, {{3, 3}}},
        {"zero length", 3, 3, 3, 3, {}},
    };
    for (const LineCase& c : cases) {
        // Each case gets a fresh surface, so pixels of an earlier line cannot hide a gap in a
        // later one.
        Surface s(12, 12);
        MoveTo(s.dc, c.x1, c.y1);
        LineTo(s.dc, c.x2, c.y2);
        EXPECT_EQ(s.Where(kBlack), c.expected) << c.what;
    }
}

TEST(GdiLines, ShallowLineHasOnePixelPerColumn) {
    Surface s(30, 10);
    MoveTo(s.dc, 0, 0);
    LineTo(s.dc, 20, 7);
    const PixelSet px = s.Where(kBlack);
    // Twenty pixels spread over twenty different columns leave exactly one per column, 0 to 19.
    // Either count alone would also accept a line with doubled or missing columns.
    EXPECT_EQ(px.size(), 20u);
    std::set<int> columns;
    for (auto [x, y] : px) columns.insert(x);
    EXPECT_EQ(columns.size(), 20u);
    EXPECT_TRUE(px.count({0, 0}));
    EXPECT_FALSE(px.count({20, 7}));
}

// A clipped line has exactly the pixels of the whole line that fall inside the clip, also
// for dashed pens (the pattern keeps its phase) and for lines far outside the image.
TEST(GdiLines, ClippedLinesKeepTheirPixels) {
    struct L {
        int x1, y1, x2, y2;
        int style;
    };
    // The lines run in both directions, and three of them start and end outside the 40 by 40
    // image, so clipping has to cut at the start as well as at the end.
    const L lines[] = {{0, 0, 39, 17, PS_SOLID}, {39, 3, 2, 38, PS_SOLID}, {5, 39, 33, 0, PS_DASHDOT},
                       {-50, 12, 90, 25, PS_DOT},  {20, -70, 25, 99, PS_DASH}, {-30, -30, 70, 70, PS_SOLID}};
    for (const L& l : lines) {
        HPEN pen = CreatePen(l.style, 1, kBlack);
        // Both surfaces get the same pen and the same line; only the second has a clip. The first
        // then serves as the reference for the second.
        Surface whole(40, 40), clipped(40, 40);
        for (Surface* s : {&whole, &clipped}) {
            SelectObject(s->dc, pen);
            SetBkMode(s->dc, TRANSPARENT);
        }
        // Right and bottom are exclusive, so pixels 10 to 29 stay visible in both directions. The
        // filter below uses the same limits.
        IntersectClipRect(clipped.dc, 10, 10, 30, 30);
        for (Surface* s : {&whole, &clipped}) {
            MoveTo(s->dc, l.x1, l.y1);
            LineTo(s->dc, l.x2, l.y2);
        }
        PixelSet inside;
        for (auto p : whole.Where(kBlack))
            if (p.first >= 10 && p.first < 30 && p.second >= 10 && p.second < 30) inside.insert(p);
        // Without this check a line that misses the clip would compare two empty sets and prove
        // nothing.
        EXPECT_FALSE(inside.empty());
        EXPECT_EQ(clipped.Where(kBlack), inside) << l.x1 << "," << l.y1 << " to " << l.x2 << "," << l.y2;
        // Both contexts outlive this statement, so the pen is swapped for a stock pen in each
        // before it is deleted.
        for (Surface* s : {&whole, &clipped}) SelectObject(s->dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
    Surface s(20, 20);
    // The horizontal distance is 4,000,000,000, more than a signed 32-bit int can hold, so the
    // line code has to compute in a wider type. Inside the image the line needs one pixel in each
    // of the 20 columns, whether that pixel lies in row 5 or 6.
    MoveTo(s.dc, -2000000000, 5);
    LineTo(s.dc, 2000000000, 6);
    EXPECT_EQ(s.Where(kBlack).size(), 20u) << "a line across the whole range crosses the image once";
}

TEST(GdiLines, XorRubberLineDrawnTwiceLeavesNothing) {
    Surface s(20, 20);
    // The grey band covers rows 0 to 9 and the rest stays white, so the one line is tested on two
    // backgrounds.
    const RECT band{0, 0, 20, 10};
    FillRect(s.dc, &band, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
    HGDIOBJ oldPen = SelectObject(s.dc, pen);
    // With a white pen both modes have the same effect: xor with 255 turns 128 into 127 and 255
    // into 0, just as inverting does.
    for (int mode : {R2_XORPEN, R2_NOT}) {
        SetROP2(s.dc, mode);
        MoveTo(s.dc, 1, 1);
        LineTo(s.dc, 18, 17);
        EXPECT_EQ(GetPixel(s.dc, 1, 1), RGB(127, 127, 127)) << "grey 128 inverted";
        // (17, 16) is the last pixel drawn, since the end point (18, 17) is left out.
        EXPECT_EQ(GetPixel(s.dc, 17, 16), kBlack) << "white xor white and not white are both black";
        MoveTo(s.dc, 1, 1);
        LineTo(s.dc, 18, 17);
        // The second pass inverts each pixel back. Had one pass touched a pixel twice, or the two
        // passes taken different paths, black would remain on the white part.
        EXPECT_EQ(s.Where(kBlack).size(), 0u) << mode;
        EXPECT_EQ(GetPixel(s.dc, 1, 1), RGB(128, 128, 128));
    }
    SelectObject(s.dc, oldPen);
    DeleteObject(pen);
}

TEST(GdiLines, XorPolylineTouchesEachCornerOnce) {
    Surface s(20, 20);
    // Inverting makes double drawing visible: a corner touched by two sides would turn white again
    // and drop out of the count.
    SetROP2(s.dc, R2_NOT);
    // The fifth point repeats the first to close the outline. Each side leaves out its end, which
    // the next side draws as its start; the last side stops short of (2, 2), which the first side
    // has already drawn.
    const POINT square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}};
    Polyline(s.dc, square, 5);
    // The closed outline: 4 sides of 10 pixels, every corner exactly once (not inverted back).
    EXPECT_EQ(s.Where(kBlack).size(), 40u);
    EXPECT_EQ(GetPixel(s.dc, 12, 2), kBlack);
    EXPECT_EQ(GetPixel(s.dc, 2, 2), kBlack);
}

TEST(GdiLines, DottedPenFillsGapsOnlyWhenOpaque) {
    Surface s(40, 4);
    HPEN pen = CreatePen(PS_DOT, 1, kBlack);
    HGDIOBJ oldPen = SelectObject(s.dc, pen);
    SetBkColor(s.dc, RGB(255, 0, 0));
    // In opaque mode the gaps of the pen are painted in the background colour, red here. In
    // transparent mode they keep what was there, white here.
    SetBkMode(s.dc, OPAQUE);
    MoveTo(s.dc, 0, 1);
    LineTo(s.dc, 30, 1);
    SetBkMode(s.dc, TRANSPARENT);
    MoveTo(s.dc, 0, 2);
    LineTo(s.dc, 30, 2);
    int black1 = 0, red1 = 0, black2 = 0, white2 = 0;
    for (int x = 0; x < 30; ++x) {
        black1 += GetPixel(s.dc, x, 1) == kBlack;
        red1 += GetPixel(s.dc, x, 1) == RGB(255, 0, 0);
        black2 += GetPixel(s.dc, x, 2) == kBlack;
        white2 += GetPixel(s.dc, x, 2) == kWhite;
    }
    // Every one of the 30 pixels is either dot or gap. The limits of 5 only ask that both occur,
    // without fixing the length of the dots.
    EXPECT_EQ(black1 + red1, 30);
    EXPECT_GT(black1, 5);
    EXPECT_GT(red1, 5);
    // Both lines start at x 0 after a MoveTo, so the dot pattern falls the same way and only the
    // gaps differ.
    EXPECT_EQ(black2, black1);
    EXPECT_EQ(white2, 30 - black2);
    SelectObject(s.dc, oldPen);
    DeleteObject(pen);
}

// --- Shapes ------------------------------------------------------------------------------

TEST(GdiShapes, RectangleCoversLeftToRightMinusOne) {
    Surface s(12, 12);
    // The outline comes from the black pen a new context already holds.
    SelectObject(s.dc, GetStockObject(LTGRAY_BRUSH));
    Rectangle(s.dc, 2, 3, 8, 9);
    // For a right side of 8 and a bottom of 9 the last column is 7 and the last row is 8. The four
    // sides share their corners, which the set stores once.
    PixelSet outline = Row(2, 7, 3);
    for (auto p : Row(2, 7, 8)) outline.insert(p);
    for (auto p : Column(2, 3, 8)) outline.insert(p);
    for (auto p : Column(7, 3, 8)) outline.insert(p);
    EXPECT_EQ(s.Where(kBlack), outline);
    // What the one-pixel outline leaves over: columns 3 to 6 and rows 4 to 7, 16 pixels.
    PixelSet inside;
    for (int y = 4; y <= 7; ++y)
        for (int x = 3; x <= 6; ++x) inside.insert({x, y});
    EXPECT_EQ(s.Where(kGrey), inside);

    // Without a pen the brush alone covers the same area.
    Surface t(12, 12);
    SelectObject(t.dc, GetStockObject(NULL_PEN));
    SelectObject(t.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(t.dc, 2, 3, 8, 9);
    EXPECT_EQ(Bounds(t.NotWhite()).left, 2);
    EXPECT_EQ(Bounds(t.NotWhite()).right, 8);
    // 6 columns by 6 rows: without a pen the brush also takes the pixels the outline would have
    // used.
    EXPECT_EQ(t.NotWhite().size(), 36u);
}

TEST(GdiShapes, EllipseAndPieStayInsideTheirBox) {
    Surface s(30, 30);
    SelectObject(s.dc, GetStockObject(LTGRAY_BRUSH));
    Ellipse(s.dc, 3, 4, 23, 18);
    // Outline and fill together must touch all four sides of the box. Bounds is exclusive at right
    // and bottom, so its result can be compared with the Ellipse arguments directly.
    const RECT b = Bounds(s.NotWhite());
    EXPECT_EQ(b.left, 3);
    EXPECT_EQ(b.top, 4);
    EXPECT_EQ(b.right, 23);
    EXPECT_EQ(b.bottom, 18);
    EXPECT_EQ(GetPixel(s.dc, 13, 11), kGrey) << "the brush fills the middle";

    // The upper half pie, counter-clockwise from the right end to the left end.
    Surface p(30, 30);
    SelectObject(p.dc, GetStockObject(BLACK_BRUSH));
    Pie(p.dc, 0, 0, 21, 21, 20, 10, 0, 10);
    // The centre lies near row 10. Row 4 is above it and belongs to the pie, row 16 is below it
    // and must stay white; had the arc run the other way, the two would be swapped.
    EXPECT_EQ(GetPixel(p.dc, 10, 4), kBlack);
    EXPECT_EQ(GetPixel(p.dc, 10, 16), kWhite);
}

TEST(GdiShapes, PolygonFillsAndOutlines) {
    Surface s(20, 20);
    SelectObject(s.dc, GetStockObject(LTGRAY_BRUSH));
    // Three points are enough, as Polygon closes the shape itself. The slanted side runs along x +
    // y = 18: (5, 5) with a sum of 10 lies inside, (14, 14) with 28 outside.
    const POINT tri[] = {{2, 2}, {16, 2}, {2, 16}};
    Polygon(s.dc, tri, 3);
    EXPECT_EQ(GetPixel(s.dc, 2, 2), kBlack);
    EXPECT_EQ(GetPixel(s.dc, 5, 5), kGrey);
    EXPECT_EQ(GetPixel(s.dc, 14, 14), kWhite);
}

TEST(GdiShapes, FillAndFrameRectLeaveOutRightAndBottom) {
    Surface s(10, 10);
    const RECT r{2, 2, 6, 5};
    FillRect(s.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Columns 2 to 5 by rows 2 to 4 make 4 * 3 = 12 pixels.
    EXPECT_EQ(s.Where(kBlack).size(), 12u);
    EXPECT_EQ(Bounds(s.Where(kBlack)).right, 6);
    EXPECT_EQ(Bounds(s.Where(kBlack)).bottom, 5);

    Surface f(10, 10);
    const RECT box{1, 1, 7, 6};
    FrameRect(f.dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The box is 6 wide and 5 high: two full rows of 6, plus the 3 rows between them at the left
    // and right sides, make 18 pixels.
    EXPECT_EQ(f.Where(kBlack).size(), 2u * 6 + 2u * 3);
    EXPECT_EQ(GetPixel(f.dc, 3, 3), kWhite);

    const RECT empty{5, 5, 5, 9};
    // An empty rectangle is a success with nothing to draw, unlike the missing brush below, which
    // is an error.
    EXPECT_EQ(FillRect(f.dc, &empty, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    EXPECT_EQ(FillRect(f.dc, &r, nullptr), 0) << "no brush";
}

TEST(GdiShapes, PatBltAndPixels) {
    Surface s(10, 10);
    SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(PatBlt(s.dc, 1, 1, 3, 2, PATCOPY));
    EXPECT_EQ(s.Where(kBlack).size(), 6u);
    // WHITENESS ignores the selected brush, which is still the black one.
    EXPECT_TRUE(PatBlt(s.dc, 0, 0, 10, 10, WHITENESS));
    EXPECT_EQ(s.Where(kBlack).size(), 0u);
    EXPECT_EQ(SetPixel(s.dc, 4, 4, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(s.dc, 4, 4), RGB(1, 2, 3));
    // Column 10 is the first one past a surface 10 wide. Reading outside returns CLR_INVALID, so
    // it cannot be mistaken for a drawn colour.
    EXPECT_EQ(GetPixel(s.dc, 10, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(s.dc, -1, 0), CLR_INVALID);
}

// --- Objects, states, clipping -------------------------------------------------------------

TEST(GdiObjects, SelectionReturnsPreviousAndCountsLeaks) {
    Surface s(4, 4);
    // Taken after the Surface exists, so its bitmap does not disturb the comparison. The count
    // covers the whole process; only differences mean anything.
    const int before = GetObjectCount();
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    EXPECT_EQ(GetObjectCount(), before + 2);
    // SelectObject hands back the object it replaces. The first calls therefore show the defaults
    // of a new context, and the next two return our own pen and brush, which are then free to be
    // deleted.
    EXPECT_EQ(SelectObject(s.dc, red), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(s.dc, blue), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(s.dc, GetStockObject(NULL_PEN)), red);
    EXPECT_EQ(SelectObject(s.dc, GetStockObject(WHITE_BRUSH)), blue);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(blue));
    EXPECT_FALSE(DeleteObject(red)) << "a second delete is refused, not a crash";
    EXPECT_EQ(GetObjectCount(), before);

    // Stock objects survive deletion.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    // The null pen was selected further up, so it is what comes back. That the black pen can still
    // be selected shows that deleting it had no effect.
    EXPECT_EQ(SelectObject(s.dc, GetStockObject(BLACK_PEN)), GetStockObject(NULL_PEN));
    EXPECT_EQ(GetObjectCount(), before);
}

TEST(GdiObjects, DeletingASelectedObjectWaitsUntilItIsDeselected) {
    Surface s(8, 8);
    const int before = GetObjectCount();
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(s.dc, red);
    // Deleting succeeds and the count drops at once, although the context goes on using the pen
    // until another one is selected.
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_EQ(GetObjectCount(), before);
    MoveTo(s.dc, 0, 0);
    LineTo(s.dc, 5, 0);  // still draws with it, nothing dangles
    EXPECT_EQ(GetPixel(s.dc, 0, 0), RGB(255, 0, 0));
    // The handle is still returned on deselection, but here it is only compared. It must not be
    // used after this.
    EXPECT_EQ(SelectObject(s.dc, old), red);
}

TEST(GdiObjects, SaveAndRestoreState) {
    Surface s(10, 10);
    // The returned level is the depth of the stack of saved states, starting at 1, and can be
    // passed to RestoreDC later.
    const int level = SaveDC(s.dc);
    EXPECT_EQ(level, 1);
    SetTextColor(s.dc, RGB(255, 0, 0));
    SetBkMode(s.dc, TRANSPARENT);
    SelectObject(s.dc, GetStockObject(NULL_PEN));
    IntersectClipRect(s.dc, 0, 0, 2, 2);
    EXPECT_EQ(SaveDC(s.dc), 2);
    SetTextColor(s.dc, RGB(0, 255, 0));
    // A negative number counts back from the newest saved state, a positive one names a level. -1
    // undoes only the change to green.
    EXPECT_TRUE(RestoreDC(s.dc, -1));
    // The setters return the previous value, which serves here to read the state: red was set
    // before the second SaveDC and so survives the first restore.
    EXPECT_EQ(SetTextColor(s.dc, 0), RGB(255, 0, 0));
    EXPECT_TRUE(RestoreDC(s.dc, level));
    // Opaque mode, the black pen and an unlimited clip are the defaults that were in force at the
    // first SaveDC.
    EXPECT_EQ(SetBkMode(s.dc, OPAQUE), OPAQUE);
    EXPECT_EQ(SelectObject(s.dc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
    const RECT all{0, 0, 10, 10};
    FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(s.Where(kBlack).size(), 100u) << "the clip went with the restored state";
    EXPECT_FALSE(RestoreDC(s.dc, 1)) << "nothing saved any more";
}

TEST(GdiObjects, ClipRectangles) {
    Surface s(10, 10);
    IntersectClipRect(s.dc, 2, 2, 8, 8);
    // Each call narrows the existing clip further: {2, 2, 8, 8} and {5, 0, 10, 6} leave {5, 2, 8,
    // 6}, the limits checked below.
    IntersectClipRect(s.dc, 5, 0, 10, 6);
    const RECT all{0, 0, 10, 10};
    FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(Bounds(s.Where(kBlack)).left, 5);
    EXPECT_EQ(Bounds(s.Where(kBlack)).right, 8);
    EXPECT_EQ(Bounds(s.Where(kBlack)).top, 2);
    EXPECT_EQ(Bounds(s.Where(kBlack)).bottom, 6);
    // A null rectangle removes the clip altogether. IntersectClipRect could not do this, as it can
    // only shrink the area.
    SelectClipRect(s.dc, nullptr);
    MoveTo(s.dc, 0, 9);
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    LineTo(s.dc, 10, 9);
    EXPECT_EQ(GetPixel(s.dc, 0, 9), kBlack);
    const RECT inner{1, 1, 3, 3};
    SelectClipRect(s.dc, &inner);
    SetPixel(s.dc, 0, 0, kBlack);
    // The clip stops the write but not the read: GetPixel still reports white outside it instead
    // of CLR_INVALID.
    EXPECT_EQ(GetPixel(s.dc, 0, 0), kWhite);
}

// --- Text --------------------------------------------------------------------------------

HFONT MakeFont(int height, const char* face, BYTE pitch = DEFAULT_PITCH) {
    return CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, pitch, face);
}

// GetTextExtent packs the width into the low word and the height into the high word. The length
// comes from a std::string and ends at the first zero byte, so "Hallo\0Welt" is measured as five
// characters.
int Width(HDC dc, const char* text) { return LOWORD(GetTextExtent(dc, text, static_cast<int>(std::string(text).size()))); }

TEST(GdiText, ExtentEqualsWhatTextOutAdvances) {
    Surface s(200, 40);
    HFONT font = MakeFont(-13, "Helv");
    HGDIOBJ old = SelectObject(s.dc, font);
    // With TA_UPDATECP, TextOut ignores its coordinates, starts at the current position and moves
    // it on by the width of the text. That is why the calls below pass 0, 0.
    SetTextAlign(s.dc, TA_UPDATECP);
    MoveTo(s.dc, 10, 5);
    const std::string word = "Hallo";
    int sum = 0;
    for (char ch : word) {
        TextOut(s.dc, 0, 0, &ch, 1);
        sum += Width(s.dc, std::string(1, ch).c_str());
    }
    POINT pos;
    // MoveToEx is used for its output here: it reports the position the text left behind.
    // Subtracting the start at 10 gives the total advance.
    MoveToEx(s.dc, 0, 0, &pos);
    EXPECT_EQ(pos.x - 10, Width(s.dc, "Hallo"));
    // Single widths add up to the width of the word, so callers may measure or draw piece by piece
    // without drift.
    EXPECT_EQ(sum, Width(s.dc, "Hallo"));
    SIZE size;
    EXPECT_TRUE(GetTextExtentPoint(s.dc, "Hallo", 5, &size));
    EXPECT_EQ(size.cx, Width(s.dc, "Hallo"));
    TEXTMETRIC tm;
    GetTextMetrics(s.dc, &tm);
    EXPECT_EQ(size.cy, tm.tmHeight);
    EXPECT_EQ(HIWORD(GetTextExtent(s.dc, "Hallo", 5)), tm.tmHeight);
    EXPECT_EQ(Width(s.dc, "Hallo\0Welt"), Width(s.dc, "Hallo"));
    SelectObject(s.dc, old);
    DeleteObject(font);
}

// A text drawn at once and the same text drawn piece by piece look the same, pixel for pixel.
TEST(GdiText, TextAtOnceMatchesTextPieceByPiece) {
    for (const char* face : {"Helv", "Times", "Courier"}) {
        HFONT font = MakeFont(-15, face);
        Surface whole(220, 30), pieces(220, 30);
        for (Surface* s : {&whole, &pieces}) {
            SelectObject(s->dc, font);
            SetBkMode(s->dc, TRANSPARENT);  // an opaque cell would cover the overhang before it
        }
        const std::string text = "Wiederhole 12 Mal: Ausg\xE4nge = 1";
        TextOut(whole.dc, 3, 4, text.c_str(), static_cast<int>(text.size()));
        SetTextAlign(pieces.dc, TA_UPDATECP);
        MoveTo(pieces.dc, 3, 4);
        // Each call continues where the previous character ended, so a rounding error in a single
        // advance would shift everything after it.
        for (char ch : text) TextOut(pieces.dc, 0, 0, &ch, 1);
        EXPECT_EQ(whole.NotWhite(), pieces.NotWhite()) << face;
        EXPECT_FALSE(whole.NotWhite().empty());
        // The surfaces are destroyed only at the end of the loop body, after the font is deleted,
        // so both have to let go of it here.
        for (Surface* s : {&whole, &pieces}) SelectObject(s->dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
}

TEST(GdiText, HeightsNegativeIsCharacterPositiveIsCell) {
    Surface s(4, 4);
    for (int h : {9, 13, 20, 32}) {
        HFONT byChar = MakeFont(-h, "Helv");
        HGDIOBJ old = SelectObject(s.dc, byChar);
        TEXTMETRIC tm;
        GetTextMetrics(s.dc, &tm);
        // Internal leading is the part of the cell above the characters. For -20 the cell may be
        // taller than 20, but without the leading exactly 20 must remain.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, h);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        SelectObject(s.dc, old);
        DeleteObject(byChar);

        HFONT byCell = MakeFont(h, "Helv");
        old = SelectObject(s.dc, byCell);
        GetTextMetrics(s.dc, &tm);
        // For a positive height the cell may fall short by up to 2 pixels but must not exceed the
        // request: 20 accepts 18 to 20.
        EXPECT_LE(tm.tmHeight, h);
        EXPECT_GE(tm.tmHeight, h - 2);
        SelectObject(s.dc, old);
        DeleteObject(byCell);
    }
}

TEST(GdiText, FaceNamesMapToThreeFamilies) {
    Surface s(4, 4);
    // Returns three widths as a fingerprint of the font. Two names count as the same family when
    // all three agree; narrow and wide letters are measured apart to recognise a monospaced font.
    auto measure = [&](const char* face, BYTE pitch) {
        HFONT f = MakeFont(-16, face, pitch);
        HGDIOBJ old = SelectObject(s.dc, f);
        const int iw = Width(s.dc, "iiii"), ww = Width(s.dc, "WWWW"), text = Width(s.dc, "Hallo Welt, Zahl 12");
        SelectObject(s.dc, old);
        DeleteObject(f);
        return std::vector<int>{iw, ww, text};
    };
    const auto helv = measure("Helv", DEFAULT_PITCH);
    const auto times = measure("Times", DEFAULT_PITCH);
    const auto courier = measure("Courier", DEFAULT_PITCH);
    EXPECT_EQ(measure("MS Sans Serif", DEFAULT_PITCH), helv);
    EXPECT_EQ(measure("Tms Rmn", DEFAULT_PITCH), times);
    EXPECT_EQ(measure("system", DEFAULT_PITCH), courier);
    EXPECT_EQ(measure("Helv", FIXED_PITCH), courier) << "fixed pitch wins over the face";
    EXPECT_EQ(courier[0], courier[1]) << "monospace";
    EXPECT_LT(helv[0], helv[1]);
    EXPECT_NE(helv[2], times[2]);
}

// Where the ink of a text lands for each alignment, relative to the reference point.
TEST(GdiText, AlignmentAndOpaqueBackground) {
    struct Case {
        UINT align;
        int left, right, top, bottom;  // expected cell relative to (100, 40); w = width, h = height
    };
    // Used only to measure. It lives to the end of the test, so the font is taken out of it again
    // once the numbers are known.
    Surface probe(4, 4);
    HFONT font = MakeFont(-14, "Helv");
    SelectObject(probe.dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(probe.dc, &tm);
    const int w = Width(probe.dc, "Mm");
    const int h = tm.tmHeight;
    const int a = tm.tmAscent;
    SelectObject(probe.dc, GetStockObject(SYSTEM_FONT));
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 0, w, 0, h},
        {TA_RIGHT | TA_TOP, -w, 0, 0, h},
        {TA_CENTER | TA_TOP, -w / 2, w - w / 2, 0, h},
        {TA_LEFT | TA_BOTTOM, 0, w, -h, 0},
        {TA_LEFT | TA_BASELINE, 0, w, -a, h - a},
    };
    for (const Case& c : cases) {
        Surface s(200, 80);
        SelectObject(s.dc, font);
        SetBkColor(s.dc, RGB(255, 0, 0));
        SetBkMode(s.dc, OPAQUE);
        SetTextAlign(s.dc, c.align);
        TextOut(s.dc, 100, 40, "Mm", 2);
        // The glyphs are black, so the red pixels are the background cell around them, and their
        // bounds give the position of the cell whatever the letters look like. For centred text
        // with an odd width of 25 the cell runs from -12 to 13; w - w / 2 takes up the odd pixel.
        const RECT cell = Bounds(s.Where(RGB(255, 0, 0)));
        EXPECT_EQ(cell.left, 100 + c.left) << c.align;
        EXPECT_EQ(cell.right, 100 + c.right) << c.align;
        EXPECT_EQ(cell.top, 40 + c.top) << c.align;
        EXPECT_EQ(cell.bottom, 40 + c.bottom) << c.align;
        SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    }
    Surface t(200, 80);
    SelectObject(t.dc, font);
    SetBkColor(t.dc, RGB(255, 0, 0));
    SetBkMode(t.dc, TRANSPARENT);
    SetTextColor(t.dc, RGB(0, 0, 255));
    TextOut(t.dc, 10, 10, "Mm", 2);
    // The background colour is set but must not appear in transparent mode; only the blue glyphs
    // may.
    EXPECT_TRUE(t.Where(RGB(255, 0, 0)).empty());
    EXPECT_FALSE(t.Where(RGB(0, 0, 255)).empty()) << "the text colour is used";
    SelectObject(t.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(GdiText, Windows1252TextIsShown) {
    Surface s(100, 30);
    // "Ä" and "€" are single bytes; each shows one glyph, not a replacement pair.
    EXPECT_GT(Width(s.dc, "\xC4"), 0);
    // Two bytes give twice the width of one, so each byte is a character of its own and is not
    // combined with its neighbour.
    EXPECT_EQ(Width(s.dc, "\xC4\xC4"), 2 * Width(s.dc, "\xC4"));
    EXPECT_NE(Width(s.dc, "\x80"), Width(s.dc, "?"));
    TextOut(s.dc, 2, 2, "\xC4\x80", 2);
    EXPECT_FALSE(s.Where(kBlack).empty());
}

TEST(GdiText, DrawTextLinesAlignmentAndCalcRect) {
    Surface s(300, 120);
    HFONT font = MakeFont(-12, "Helv");
    SelectObject(s.dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(s.dc, &tm);

    // Only the top left corner matters on input. DT_CALCRECT sets right and bottom to fit the
    // text, so the width must be taken relative to 10.
    RECT calc{10, 10, 10, 10};
    // The length -1 means the text ends at its zero byte. "\r\n" counts as one line break, so the
    // height is two lines, and the width is that of the longer second line.
    EXPECT_EQ(DrawText(s.dc, "Eins\r\nZwei Drei", -1, &calc, DT_CALCRECT), 2 * tm.tmHeight);
    EXPECT_EQ(calc.right - calc.left, Width(s.dc, "Zwei Drei"));
    EXPECT_EQ(calc.bottom - calc.top, 2 * tm.tmHeight);
    EXPECT_TRUE(s.NotWhite().empty()) << "measuring draws nothing";

    // Word breaking at blanks: three words, each about the box width, give three lines.
    const int wide = Width(s.dc, "Ausgang") + 2;
    RECT wrap{0, 0, wide, 100};
    EXPECT_EQ(DrawText(s.dc, "Ausgang Ausgang Ausgang", -1, &wrap, DT_WORDBREAK | DT_CALCRECT), 3 * tm.tmHeight);

    // Prefix: "&&" is one ampersand, "&D" underlines D.
    RECT prefixed{0, 0, 0, 0};
    DrawText(s.dc, "&Datei && mehr", -1, &prefixed, DT_CALCRECT);
    // The single ampersand takes no width and the double one takes that of one character. With
    // DT_NOPREFIX, below, the ampersand is measured like any other character.
    EXPECT_EQ(prefixed.right, Width(s.dc, "Datei & mehr"));
    RECT plain{0, 0, 0, 0};
    DrawText(s.dc, "&Datei", -1, &plain, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(plain.right, Width(s.dc, "&Datei"));

    // Centred on one line: the text's cell is centred in the box.
    RECT box{0, 0, 300, 120};
    SetBkMode(s.dc, OPAQUE);
    SetBkColor(s.dc, RGB(255, 0, 0));
    DrawText(s.dc, "Mitte", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The calls before this one only measured, so every red pixel belongs to this text.
    const RECT cell = Bounds(s.Where(RGB(255, 0, 0)));
    const int w = Width(s.dc, "Mitte");
    EXPECT_EQ(cell.left, (300 - w) / 2);
    EXPECT_EQ(cell.top, (120 - tm.tmHeight) / 2);
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(GdiText, DrawTextClipsToItsBox) {
    Surface s(100, 40);
    RECT box{0, 0, 20, 40};
    DrawText(s.dc, "WWWWWWWWWW", -1, &box, DT_SINGLELINE);
    EXPECT_LE(Bounds(s.NotWhite()).right, 20);
    RECT free{0, 0, 20, 40};
    // Drawn over the first text on the same surface. That one ended at column 20, so any ink
    // further right must come from the unclipped call.
    DrawText(s.dc, "WWWWWWWWWW", -1, &free, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(Bounds(s.NotWhite()).right, 20);
}

// --- Bitmaps -----------------------------------------------------------------------------

TEST(GdiBitmaps, BlitRasterOperations) {
    struct Case {
        DWORD rop;
        COLORREF expected;
    };
    // The channels are chosen so that the operations give different results: for red, F0 and 3C
    // give 30 with AND, FC with OR and CC with XOR.
    const COLORREF src = RGB(0xF0, 0x0F, 0x55), dst = RGB(0x3C, 0x3C, 0xFF);
    const Case cases[] = {
        {SRCCOPY, src},
        {SRCAND, RGB(0x30, 0x0C, 0x55)},
        {SRCPAINT, RGB(0xFC, 0x3F, 0xFF)},
        {SRCINVERT, RGB(0xCC, 0x33, 0xAA)},
    };
    for (const Case& c : cases) {
        Surface from(4, 4), to(8, 8);
        HBRUSH sb = CreateSolidBrush(src), db = CreateSolidBrush(dst);
        const RECT all4{0, 0, 4, 4}, all8{0, 0, 8, 8};
        FillRect(from.dc, &all4, sb);
        FillRect(to.dc, &all8, db);
        // Covers columns and rows 2 to 4. The checks take the first and last pixel inside and one
        // neighbour on either side.
        EXPECT_TRUE(BitBlt(to.dc, 2, 2, 3, 3, from.dc, 0, 0, c.rop));
        EXPECT_EQ(GetPixel(to.dc, 2, 2), c.expected) << std::hex << c.rop;
        EXPECT_EQ(GetPixel(to.dc, 4, 4), c.expected) << std::hex << c.rop;
        EXPECT_EQ(GetPixel(to.dc, 5, 5), dst) << "outside the blit";
        EXPECT_EQ(GetPixel(to.dc, 1, 2), dst);
        // The brushes were only passed to FillRect and never selected, so they can be deleted
        // directly.
        DeleteObject(sb);
        DeleteObject(db);
    }
}

TEST(GdiBitmaps, StretchReplicatesPixelsAndSelfBlitOverlaps) {
    Surface from(2, 1), to(8, 4);
    SetPixel(from.dc, 0, 0, kBlack);
    // Both directions grow by a factor of 4, so each source pixel becomes a block of 4 by 4: the
    // black one fills the left half, the white one the right.
    EXPECT_TRUE(StretchBlt(to.dc, 0, 0, 8, 4, from.dc, 0, 0, 2, 1, SRCCOPY));
    PixelSet left;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) left.insert({x, y});
    EXPECT_EQ(to.Where(kBlack), left);

    // Shifting a picture onto itself by one pixel copies the source as it was.
    Surface self(6, 1);
    SetPixel(self.dc, 0, 0, RGB(1, 1, 1));
    SetPixel(self.dc, 1, 0, RGB(2, 2, 2));
    SetPixel(self.dc, 2, 0, RGB(3, 3, 3));
    // Source columns 0 to 2 and target columns 1 to 3 overlap. Copying in place from left to right
    // would carry the first value into all three targets.
    BitBlt(self.dc, 1, 0, 3, 1, self.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(self.dc, 1, 0), RGB(1, 1, 1));
    EXPECT_EQ(GetPixel(self.dc, 2, 0), RGB(2, 2, 2));
    EXPECT_EQ(GetPixel(self.dc, 3, 0), RGB(3, 3, 3));
}

TEST(GdiBitmaps, BitmapLivesInOneMemoryContextAtATime) {
    EnsurePlatform();
    const int before = GetObjectCount();
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(a, 5, 3);
    SIZE size;
    EXPECT_TRUE(GetBitmapSize(bmp, &size));
    EXPECT_EQ(size.cx, 5);
    EXPECT_EQ(size.cy, 3);
    HGDIOBJ oldA = SelectObject(a, bmp);
    EXPECT_NE(oldA, nullptr) << "the context's own bitmap comes back";
    // A refused selection returns null and leaves the second context with its own bitmap. Once the
    // first context has let go of it, the same call succeeds.
    EXPECT_EQ(SelectObject(b, bmp), nullptr) << "already selected elsewhere";
    SelectObject(a, oldA);
    HGDIOBJ oldB = SelectObject(b, bmp);
    EXPECT_NE(oldB, nullptr);
    SelectObject(b, oldB);
    DeleteDC(a);
    DeleteDC(b);
    DeleteObject(bmp);
    EXPECT_EQ(GetObjectCount(), before);
    // A bitmap without width is refused with null and not created as an empty object.
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 10), nullptr);
}

TEST(GdiBitmaps, LoadBitmapFromEmbeddedPictures) {
    EnsurePlatform();
    HBITMAP icon = LoadBitmap(GetInstance(), "ICON_9");
    ASSERT_NE(icon, nullptr);
    SIZE size;
    GetBitmapSize(icon, &size);
    EXPECT_GT(size.cx, 0);
    DeleteObject(icon);
    // A name made of "#" and digits refers to a picture by its number. An unknown number gives
    // null, as the last check shows.
    HBITMAP numbered = LoadBitmap(GetInstance(), "#1600");
    EXPECT_NE(numbered, nullptr);
    DeleteObject(numbered);
    EXPECT_EQ(LoadBitmap(GetInstance(), "#31999"), nullptr);
}

// --- Window contexts ---------------------------------------------------------------------

int g_paints = 0;

LRESULT FILL_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint limits the context to the invalid area and marks that area as valid. Without
        // the BeginPaint and EndPaint pair the window would keep asking to be painted.
        HDC dc = BeginPaint(hwnd, &ps);
        RECT all;
        GetClientRect(hwnd, &all);
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));  // only the invalid part lands
        EndPaint(hwnd, &ps);
        ++g_paints;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND MakeWindow() {
    EnsurePlatform();
    // The class stays registered for the whole process, so it is registered once and shared by
    // later calls. If registration fails the flag stays false and the next call tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc;
        wc.lpfnWndProc = FILL_PROC;
        wc.hbrBackground = WHITE_BRUSH;
        wc.lpszClassName = "GdiTestWindow";
        registered = RegisterClass(&wc) != 0;
    }
    HWND hwnd = CreateWindow("GdiTestWindow", "Test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 120, 90, nullptr,
                             nullptr, GetInstance(), nullptr);
    // Delivers the first WM_PAINT, so the caller receives a window that is already painted black.
    // The caller has to destroy it.
    ProcessPendingMessages();
    return hwnd;
}

TEST(GdiWindow, PaintStaysInsideTheInvalidArea) {
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    ProcessPendingMessages();
    // First paint covers everything.
    EXPECT_EQ(WindowPixel(hwnd, 50, 40), kBlack);
    HDC dc = GetDC(hwnd);
    const RECT all{0, 0, 120, 90};
    // Turns the window white, so that the black of the next paint shows exactly which pixels it
    // reached.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(hwnd, dc);
    EXPECT_EQ(WindowPixel(hwnd, 50, 40), kWhite) << "GetDC draws at once";

    const RECT part{10, 10, 20, 30};
    // Only marks the area; the paint follows when messages are processed. FALSE asks for no
    // background erase.
    InvalidateRect(hwnd, &part, FALSE);
    const int paints = g_paints;
    ProcessPendingMessages();
    // Exactly one paint: FILL_PROC fills the whole client area, yet only columns 10 to 19 and rows
    // 10 to 29 may turn black. Column 20 is the first that must stay white.
    EXPECT_EQ(g_paints, paints + 1);
    EXPECT_EQ(WindowPixel(hwnd, 10, 10), kBlack);
    EXPECT_EQ(WindowPixel(hwnd, 19, 29), kBlack);
    EXPECT_EQ(WindowPixel(hwnd, 20, 29), kWhite);
    EXPECT_EQ(WindowPixel(hwnd, 50, 40), kWhite);
    DestroyWindow(hwnd);
}

TEST(GdiWindow, DeviceCapsOfTheScreen) {
    EnsurePlatform();
    HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
    EXPECT_GT(GetDeviceCaps(dc, VERTRES), 0);
    EXPECT_GT(GetDeviceCaps(dc, HORZSIZE), 0);
    EXPECT_GT(GetDeviceCaps(dc, VERTSIZE), 0);
    EXPECT_GT(GetDeviceCaps(dc, LOGPIXELSY), 0);
    // Pixels per 100 mm, as the gauge computes them, are plausible for a screen.
    const int perDm = MulDiv(GetDeviceCaps(dc, HORZRES), 100, GetDeviceCaps(dc, HORZSIZE));
    EXPECT_GT(perDm, 100);
    EXPECT_LT(perDm, 2000);
    TEXTMETRIC tm;
    EXPECT_TRUE(GetTextMetrics(dc, &tm)) << "an information context measures";
    DeleteDC(dc);
}

TEST(GdiRects, HelpersAndMulDiv) {
    RECT a, b, out;
    SetRect(&a, 0, 0, 10, 10);
    SetRect(&b, 5, 5, 15, 20);
    // The overlap is {5, 5, 10, 10}; the union below is the box around both, {0, 0, 15, 20}.
    EXPECT_TRUE(IntersectRect(&out, &a, &b));
    EXPECT_EQ(out.left, 5);
    EXPECT_EQ(out.bottom, 10);
    EXPECT_TRUE(UnionRect(&out, &a, &b));
    EXPECT_EQ(out.right, 15);
    EXPECT_EQ(out.bottom, 20);
    // Now b begins at column 10, where a ends. As the right side is exclusive they share no pixel,
    // and the result is set to an empty rectangle. PtInRect follows the same rule: (0, 0) is
    // inside, (10, 5) is not.
    SetRect(&b, 10, 0, 20, 10);
    EXPECT_FALSE(IntersectRect(&out, &a, &b)) << "touching rectangles do not overlap";
    EXPECT_TRUE(IsRectEmpty(&out));
    EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
    // Each side moves outwards by the given amount, so the width grows by 4 and the height by 2.
    InflateRect(&a, 2, 1);
    EXPECT_EQ(a.left, -2);
    EXPECT_EQ(a.bottom, 11);

    struct M {
        int a, b, c, r;
    };
    // The result is rounded to the nearest integer, with halves going away from zero: 2.5 becomes
    // 3, -2.5 becomes -3 and -10.5 becomes -11. Division by zero gives -1, and so does a result
    // that does not fit, such as 0x40000000 * 4 = 4294967296.
    for (const M& m : {M{1024, 100, 270, 379}, M{5, 1, 2, 3}, M{-5, 1, 2, -3}, M{7, 3, -2, -11},
                       M{1, 1, 0, -1}, M{0x40000000, 4, 1, -1}, M{600, 100, 169, 355}}) {
        EXPECT_EQ(MulDiv(m.a, m.b, m.c), m.r) << m.a << "*" << m.b << "/" << m.c;
    }
}
}  // namespace

namespace {
// A sample of every kind of drawing in a window, saved as a picture for a person to look at.
LRESULT GALLERY_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // All fonts, pens and brushes are made anew for each paint and deleted at its end, which the
    // object count in GallerySnapshot checks.
    HFONT helv = MakeFont(-11, "Helv"), times = MakeFont(-14, "Times"), courier = MakeFont(-12, "Courier");
    HPEN red = CreatePen(PS_SOLID, 1, RGB(200, 0, 0)), wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 160)),
         dots = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
    HGDIOBJ oldFont = SelectObject(dc, helv);
    // The lengths are counted by hand in bytes, with each escape as one character. Change the
    // number together with the text.
    TextOut(dc, 8, 6, "Helv: Ausg\xE4nge = 00001111, \x80 12,50", 34);
    SelectObject(dc, times);
    TextOut(dc, 8, 22, "Times: Wiederhole ... Bis", 25);
    SelectObject(dc, courier);
    TextOut(dc, 8, 40, "Courier:  5 Warte 100", 21);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkColor(dc, RGB(255, 255, 160));
    TextOut(dc, 8, 58, "System, OPAQUE", 14);
    HGDIOBJ oldPen = SelectObject(dc, red);
    SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    Rectangle(dc, 8, 84, 68, 124);
    Ellipse(dc, 76, 84, 136, 124);
    SelectObject(dc, hatch);
    // From the right end to the left end, counter-clockwise, this is the upper half. The Arc below
    // runs the same way around its own box.
    Pie(dc, 144, 84, 204, 144, 204, 114, 144, 114);
    SelectObject(dc, wide);
    MoveTo(dc, 212, 84);
    LineTo(dc, 262, 134);
    SelectObject(dc, dots);
    SetBkMode(dc, TRANSPARENT);
    MoveTo(dc, 8, 150);
    LineTo(dc, 262, 150);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Arc(dc, 8, 156, 68, 216, 68, 186, 8, 186);
    // The points visit every second tip, so the sides cross each other and form a star.
    const POINT star[] = {{100, 160}, {112, 200}, {80, 176}, {120, 176}, {88, 200}};
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
    Polygon(dc, star, 5);
    RECT box{140, 156, 262, 216};
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, helv);
    DrawText(dc, "DrawText mit &Umbruch: zentriert in mehreren Zeilen", -1, &box, DT_CENTER | DT_WORDBREAK);
    // Font, pen and brush are replaced before the deletions, so nothing deleted below is still
    // selected in the context.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    for (HGDIOBJ o : {helv, times, courier, red, wide, dots, hatch}) DeleteObject(o);
    EndPaint(hwnd, &ps);
    return 0;
}

TEST(GdiWindow, GallerySnapshot) {
    EnsurePlatform();
    // Read before the window exists, so anything a paint leaves behind shows up as a difference.
    const int before = GetObjectCount();
    WNDCLASS wc;
    wc.lpfnWndProc = GALLERY_PROC;
    wc.hbrBackground = WHITE_BRUSH;
    wc.lpszClassName = "GdiGallery";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("GdiGallery", "Zeichnen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 280, 230, nullptr,
                             nullptr, GetInstance(), nullptr);
    ASSERT_NE(hwnd, nullptr);
    ProcessPendingMessages();
    EXPECT_EQ(GetObjectCount(), before) << "the painter deleted what it made";
    // (38, 104) is the centre of the rectangle drawn from (8, 84) to (68, 124), well away from its
    // red outline.
    EXPECT_EQ(WindowPixel(hwnd, 38, 104), kGrey) << "the rectangle's brush";
    EXPECT_TRUE(SaveWindowImage(hwnd, TestOutputPath("gdi_gallery.png").c_str()));
    DestroyWindow(hwnd);
}
}  // namespace
