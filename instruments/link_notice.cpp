/*
 * Shows the link's state on a window in two places, a suffix on its caption and a child window
 * with the words in red. The public calls reduce their arguments to one rectangle or none and end
 * in Follow, which passes the same answer of LinkLost to the caption and to the notice. No state
 * is kept here between calls: the caption text and the child found by its id tell what is shown
 * already. The child is made at the first loss that comes with a rectangle, and afterwards only
 * hidden, moved or shown again.
 */
#include "instruments/link_notice.h"

#include <cstdint>
#include <cstring>

#include "device/device_link.h"
#include "platform/platform.h"

const char* const kLinkLostText = "Keine Verbindung zum Interface";

namespace {

const char* const kNoticeClass = "VexoLinkNotice";
// The caption's suffix: an en dash between blanks, then the words.
const std::string kCaptionSuffix = std::string(" \x96 ") + kLinkLostText;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr int kMarginX = 8;  // pixels between the frame and the words
constexpr int kMarginY = 4;

// The notice paints its words in red, bold, on white inside a red frame.
HFONT NoticeFont(HWND notice) {
    // The height comes from the parent's font; when WM_GETFONT gives null, the font already in the
    // fresh DC is measured. Each call creates a new font, which the caller has to delete.
    HWND parent = GetParent(notice);
    const HFONT base = parent != nullptr ? reinterpret_cast<HFONT>(SendMessage(parent, WM_GETFONT, 0, 0)) : nullptr;
    HDC dc = GetDC(notice);
    if (base != nullptr) SelectObject(dc, base);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    ReleaseDC(notice, dc);
    return CreateFont(tm.tmHeight, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "helv");
}

void PaintNotice(HWND notice) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(notice, &ps);
    RECT rc;
    GetClientRect(notice, &rc);
    HBRUSH paper = CreateSolidBrush(kPaper);
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(dc, &rc, paper);
    FrameRect(dc, &rc, red);
    // FrameRect draws a border one pixel wide, so a second one on the shrunken rectangle makes the
    // frame two pixels thick.
    InflateRect(&rc, -1, -1);
    FrameRect(dc, &rc, red);
    HFONT font = NoticeFont(notice);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kRed);
    DrawText(dc, kLinkLostText, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // A font still selected in a DC must not be deleted, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteObject(paper);
    DeleteObject(red);
    EndPaint(notice, &ps);
}

LRESULT NOTICE_PROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PaintNotice(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void RegisterNoticeClass() {
    // Stays false when registering fails, so the next notice tries again.
    static bool registered = false;
    if (registered) return;
    WNDCLASS wc;
    wc.style = 0;
    wc.lpfnWndProc = NOTICE_PROC;
    wc.hInstance = GetInstance();
    wc.hbrBackground = WHITE_BRUSH;
    wc.lpszClassName = kNoticeClass;
    registered = RegisterClass(&wc) != 0;
}

bool EndsWithSuffix(const std::string& caption) {
    // The suffix has 33 characters. The size test comes first because for a caption of 10
    // characters the unsigned 10 - 33 would wrap round.
    return caption.size() >= kCaptionSuffix.size() &&
           caption.compare(caption.size() - kCaptionSuffix.size(), kCaptionSuffix.size(), kCaptionSuffix) == 0;
}

void FollowCaption(HWND window, bool lost) {
    const std::string caption = GetWindowTextString(window);
    // Equal means the caption already says the right thing. This keeps the suffix from being added
    // twice and the caption from being set on every tick.
    if (EndsWithSuffix(caption) == lost) return;
    const std::string shown = lost ? caption + kCaptionSuffix : CaptionWithoutLinkNotice(caption);
    SetWindowText(window, shown.c_str());
}

// A child's (or the window's own) client area in the client coordinates of `window`.
RECT AreaIn(HWND window, HWND area) {
    RECT box{};
    GetClientRect(area, &box);
    // A client rectangle starts at 0,0 of its own window, so a child's has to be shifted by its
    // corner; the window's own fits as it is.
    if (area != window) {
        POINT corner{0, 0};
        ClientToScreen(area, &corner);
        ScreenToClient(window, &corner);
        OffsetRect(&box, corner.x, corner.y);
    }
    return box;
}

// Where the notice goes: centred over the box, as large as its words need.
RECT NoticeRect(const RECT& box, HWND notice) {
    HFONT font = NoticeFont(notice);
    HDC dc = GetDC(notice);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE words{};
    GetTextExtentPoint(dc, kLinkLostText, static_cast<int>(std::strlen(kLinkLostText)), &words);
    SelectObject(dc, old);
    ReleaseDC(notice, dc);
    DeleteObject(font);
    // Words of 200 x 16 pixels give 216 x 24. In a box from 0,0 to 400,100 the notice then starts
    // at 92,38. Words wider than the box stick out equally on both sides.
    const int cx = words.cx + 2 * kMarginX;
    const int cy = words.cy + 2 * kMarginY;
    const int x = (box.left + box.right - cx) / 2;
    const int y = (box.top + box.bottom - cy) / 2;
    RECT rc;
    SetRect(&rc, x, y, x + cx, y + cy);
    return rc;
}

void FollowNotice(HWND window, const RECT& box, bool lost) {
    HWND notice = GetDlgItem(window, kLinkNoticeId);
    // Also taken when the link is lost but there is no rectangle. The child is hidden, not
    // destroyed, and serves the next loss.
    if (!lost) {
        if (notice != nullptr && IsWindowVisible(notice)) ShowWindow(notice, SW_HIDE);
        return;
    }
    if (notice == nullptr) {
        RegisterNoticeClass();
        // Made hidden and without size, because NoticeRect needs an existing window to measure the
        // words with.
        notice = CreateWindow(kNoticeClass, kLinkLostText, WS_CHILD, 0, 0, 0, 0, window,
                              reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kLinkNoticeId)), GetInstance(),
                              nullptr);
        if (notice == nullptr) return;
    }
    // The area may have moved or grown since the last time; on top of it (shown last).
    const RECT want = NoticeRect(box, notice);
    RECT now{};
    GetWindowRect(notice, &now);
    // GetWindowRect answers in screen coordinates, while `want` is in those of the parent.
    POINT corner{now.left, now.top};
    ScreenToClient(window, &corner);
    if (corner.x != want.left || corner.y != want.top || now.right - now.left != want.right - want.left ||
        now.bottom - now.top != want.bottom - want.top) {
        MoveWindow(notice, want.left, want.top, want.right - want.left, want.bottom - want.top, TRUE);
    }
    if (!IsWindowVisible(notice)) {
        // Without SWP_NOZORDER the null second argument means the top of the siblings, so the
        // notice comes up above the controls it covers.
        SetWindowPos(notice, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    }
}

}  // namespace

namespace {

int Follow(HWND window, const RECT* box) {
    if (window == nullptr) return LinkLost();
    const bool lost = LinkLost() != 0;
    FollowCaption(window, lost);
    // The empty rectangle is never used for placing, since without a box the notice is told to
    // hide.
    FollowNotice(window, box != nullptr ? *box : RECT{}, lost && box != nullptr);
    return lost ? 1 : 0;
}

}  // namespace

int ShowLinkStateOver(HWND window, HWND first, HWND last) {
    if (first == nullptr || last == nullptr) return Follow(window, nullptr);
    const RECT a = AreaIn(window, first);
    const RECT b = AreaIn(window, last);
    RECT box{};
    // Gauges over the columns 10 to 110 and 130 to 230 give a box from 10 to 230, with the notice
    // centred on 120.
    UnionRect(&box, &a, &b);
    return Follow(window, &box);
}

int ShowLinkStateIn(HWND window, const RECT& box) { return Follow(window, &box); }

int ShowLinkState(HWND window, HWND area) { return ShowLinkStateOver(window, area, area); }

std::string CaptionWithoutLinkNotice(const std::string& caption) {
    if (!EndsWithSuffix(caption)) return caption;
    return caption.substr(0, caption.size() - kCaptionSuffix.size());
}
