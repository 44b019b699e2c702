// Fonts, TextOut with its alignments, DrawText, text extents and metrics, and the
// Windows-1252 conversion at the border to Qt.
//
// Every glyph is placed at an integer position that is the sum of the integer advances
// before it, and extents are the same sums: what GetTextExtent reports for a text is
// exactly how far TextOut moves for it, piece by piece or at once.

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/gdi.h"
#include "platform/gui/gdi_private.h"
#include "platform/text.h"

namespace {
enum class Family { Sans, Serif, Mono };

// Face names the program's templates and calls use, by what they look like.
struct FaceRule {
    const char* face;
    Family family;
};
const FaceRule kFaceRules[] = {
    {"helv", Family::Sans},          {"ms sans serif", Family::Sans}, {"arial", Family::Sans},
    {"helvetica", Family::Sans},     {"ms shell dlg", Family::Sans},  {"swiss", Family::Sans},
    {"times", Family::Serif},        {"tms rmn", Family::Serif},      {"times new roman", Family::Serif},
    {"ms serif", Family::Serif},     {"roman", Family::Serif},        {"courier", Family::Mono},
    {"courier new", Family::Mono},   {"system", Family::Mono},        {"fixedsys", Family::Mono},
    {"terminal", Family::Mono},      {"modern", Family::Mono},
};

Family FamilyOf(const LOGFONT& lf) {
    if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH) return Family::Mono;
    const std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof(lf.lfFaceName)));
    for (const FaceRule& rule : kFaceRules) {
        if (EqualsNoCase(face, rule.face)) return rule.family;
    }
    switch (lf.lfPitchAndFamily & 0xF0) {
    case FF_ROMAN: return Family::Serif;
    case FF_MODERN: return Family::Mono;
    default: return Family::Sans;
    }
}

bool HaveGuiApp() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

GdiObjectRec* FontOf(HDC dc) {
    GdiObjectRec* font = ObjectOfKind(dc->st.font, GdiKind::Font);
    return font != nullptr ? font : ObjectOfKind(GetStockObject(SYSTEM_FONT), GdiKind::Font);
}

QFontMetrics MetricsOf(HDC dc, const QFont& font) {
    if (QPaintDevice* device = MetricsDevice(dc)) return QFontMetrics(font, device);
    return QFontMetrics(font);
}

// One line of text placed: the x offset of each character from the line start, the width,
// and the index of the character underlined by a "&" prefix (-1 none).
struct LineLayout {
    QString text;
    std::vector<int> x;
    int width = 0;
    int underline = -1;
};

LineLayout Layout(const QFontMetrics& fm, const QString& text, int tabWidth) {
    LineLayout out;
    out.text = text;
    int x = 0;
    for (const QChar ch : text) {
        out.x.push_back(x);
        if (ch == QLatin1Char('\t') && tabWidth > 0) {
            x = (x / tabWidth + 1) * tabWidth;
        } else {
            x += fm.horizontalAdvance(ch);
        }
    }
    out.width = x;
    return out;
}

// Draws a laid-out line with its cell's top-left corner at (left, top).
void DrawLine(Canvas& c, const QFontMetrics& fm, const LineLayout& line, int left, int top, const QFont& font,
              int tabWidth) {
    HDC dc = c.dc;
    QPainter& p = *c.painter;
    const int height = fm.ascent() + fm.descent();
    const QRect cell(left, top, line.width, height);
    if (dc->st.bkMode == OPAQUE && line.width > 0) p.fillRect(cell, QColorOf(dc->st.bkColor));
    p.setFont(font);
    p.setPen(QColorOf(dc->st.textColor));
    const int baseline = top + fm.ascent();
    // With whole-pixel advances (hinted fonts, no kerning) Qt's layout of the whole string
    // puts every glyph where the sums do, in one call; otherwise glyph by glyph.
    if (!line.text.contains(QLatin1Char('\t')) && fm.horizontalAdvance(line.text) == line.width) {
        p.drawText(QPoint(left, baseline), line.text);
    } else {
        for (int i = 0; i < line.text.size(); ++i) {
            const QChar ch = line.text[i];
            if (ch == QLatin1Char('\t') && tabWidth > 0) continue;
            p.drawText(QPoint(left + line.x[i], baseline), QString(ch));
        }
    }
    if (line.underline >= 0 && line.underline < line.text.size()) {
        const int x0 = left + line.x[line.underline];
        const int x1 = left + (line.underline + 1 < line.text.size() ? line.x[line.underline + 1] : line.width);
        p.fillRect(QRect(x0, baseline + 1, std::max(1, x1 - x0), std::max(1, fm.lineWidth())),
                   QColorOf(dc->st.textColor));
    }
    c.Touch(cell.adjusted(-2, 0, 2, 1));  // glyphs may overhang their advance a little
}

// The text of a call: count bytes, or up to the terminating zero when count is negative;
// a zero byte inside ends the text as well.
std::string Bytes(const char* text, int count) {
    if (text == nullptr) return {};
    if (count < 0) return std::string(text);
    return std::string(text, strnlen(text, static_cast<size_t>(count)));
}

// Removes the "&" prefixes: "&&" stands for "&", "&x" underlines x.
QString StripPrefix(const QString& s, int* underline) {
    QString out;
    *underline = -1;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&')) {
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
                continue;
            }
            if (i + 1 < s.size()) *underline = static_cast<int>(out.size());
            continue;
        }
        out += s[i];
    }
    return out;
}

// Splits a paragraph at blanks so that each line fits `width` (a longer word stays whole).
std::vector<QString> WrapWords(const QFontMetrics& fm, const QString& para, int width, int tabWidth) {
    std::vector<QString> lines;
    QString current;
    int i = 0;
    const int n = static_cast<int>(para.size());
    while (i < n) {
        int j = i;
        while (j < n && para[j] != QLatin1Char(' ')) ++j;
        while (j < n && para[j] == QLatin1Char(' ')) ++j;  // the blanks after a word go with it
        const QString word = para.mid(i, j - i);
        const QString candidate = current + word;
        if (!current.isEmpty() && Layout(fm, candidate.trimmed(), tabWidth).width > width) {
            lines.push_back(current);
            current = word;
        } else {
            current = candidate;
        }
        i = j;
    }
    lines.push_back(current);
    for (QString& l : lines) {
        while (l.endsWith(QLatin1Char(' '))) l.chop(1);
    }
    return lines;
}

std::map<int, HFONT>& PrinterFonts() {
    static std::map<int, HFONT> fonts;
    return fonts;
}
}  // namespace

// --- Text conversion -------------------------------------------------------------------

QString QStringFromCp1252(const std::string& s) { return QString::fromStdString(Cp1252ToUtf8(s)); }

std::string Cp1252FromQString(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    return Utf8ToCp1252(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

// --- Fonts -----------------------------------------------------------------------------

QFont MakeQFont(const LOGFONT& lf) {
    QFont font;
    switch (FamilyOf(lf)) {
    case Family::Sans:
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        font.setStyleHint(QFont::SansSerif);
        break;
    case Family::Serif:
        font.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
        font.setStyleHint(QFont::Serif);
        break;
    case Family::Mono:
        font.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
        font.setStyleHint(QFont::Monospace);
        font.setFixedPitch(true);
        break;
    }
    const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp((lf.lfWeight + 50) / 100 * 100, 100, 900);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    // Text pixels are either the text colour or left alone, like every other drawing: a label
    // drawn again over itself then stays as it was instead of darkening its edges.
    font.setStyleStrategy(QFont::NoAntialias);

    // Negative: the character height; positive: the cell height, which the largest pixel
    // size whose ascent plus descent fits gives; 0: the usual dialog size.
    if (lf.lfHeight < 0) {
        font.setPixelSize(std::max(1, -lf.lfHeight));
    } else {
        const int cell = lf.lfHeight == 0 ? 16 : lf.lfHeight;
        int px = std::max(1, cell);
        font.setPixelSize(px);
        if (HaveGuiApp()) {
            // The cell grows nearly in proportion to the pixel size, so one measurement gives
            // a close guess; a step or two from there finds the largest size that fits. Each
            // size measured loads the font once more.
            const auto fits = [&font, cell](int size) {
                font.setPixelSize(size);
                const QFontMetrics fm(font);
                return fm.ascent() + fm.descent() <= cell;
            };
            const QFontMetrics full(font);
            const int fullCell = full.ascent() + full.descent();
            if (fullCell > cell) {
                px = std::clamp(cell * px / std::max(1, fullCell), 1, px - 1);
                if (fits(px)) {
                    while (px + 1 < cell && fits(px + 1)) ++px;
                } else {
                    while (px > 1 && !fits(px - 1)) --px;
                    if (px > 1) --px;
                }
            }
            font.setPixelSize(px);
        } else {
            font.setPixelSize(std::max(1, cell * 6 / 7));
        }
    }
    if (lf.lfWidth > 0 && HaveGuiApp()) {
        const int natural = QFontMetrics(font).horizontalAdvance(QLatin1Char('x'));
        if (natural > 0) font.setStretch(std::clamp(lf.lfWidth * 100 / natural, 1, 4000));
    }
    return font;
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (lf == nullptr) return nullptr;
    auto rec = std::make_unique<GdiObjectRec>();
    rec->kind = GdiKind::Font;
    rec->lf = *lf;
    rec->lf.lfFaceName[sizeof(rec->lf.lfFaceName) - 1] = '\0';
    rec->font = MakeQFont(rec->lf);
    return NewObject(std::move(rec));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* face) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic != 0);
    lf.lfUnderline = static_cast<BYTE>(underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    CopyFace(lf, face);
    return CreateFontIndirect(&lf);
}

QFont QFontOf(HFONT font) {
    if (GdiObjectRec* rec = ObjectOfKind(font, GdiKind::Font)) return rec->font;
    return ObjectOfKind(GetStockObject(SYSTEM_FONT), GdiKind::Font)->font;
}

HFONT FontObjectFor(const QFont& font) {
    static std::vector<HFONT> made;
    for (HFONT f : made) {
        if (IsLiveObject(f) && f->font == font) return f;
    }
    auto rec = std::make_unique<GdiObjectRec>();
    rec->kind = GdiKind::Font;
    rec->permanent = true;
    rec->font = font;
    int px = font.pixelSize();
    if (px <= 0) px = static_cast<int>(font.pointSizeF() * 96.0 / 72.0 + 0.5);
    rec->lf.lfHeight = -px;
    rec->lf.lfWeight = font.weight();
    rec->lf.lfItalic = static_cast<BYTE>(font.italic());
    rec->lf.lfUnderline = static_cast<BYTE>(font.underline());
    rec->lf.lfStrikeOut = static_cast<BYTE>(font.strikeOut());
    CopyFace(rec->lf, font.family().toLatin1().constData());
    HFONT f = NewObject(std::move(rec));
    made.push_back(f);
    return f;
}

HFONT DefaultPrinterFont(int dpi) {
    HFONT& f = PrinterFonts()[dpi];
    if (f == nullptr) {
        // A 10-point fixed-pitch font, as printers offered by default.
        LOGFONT lf;
        lf.lfHeight = -MulDiv(10, dpi, 72);
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        CopyFace(lf, "Courier");
        auto rec = std::make_unique<GdiObjectRec>();
        rec->kind = GdiKind::Font;
        rec->permanent = true;
        rec->lf = lf;
        rec->font = MakeQFont(lf);
        f = NewObject(std::move(rec));
    }
    return f;
}

// --- Measuring -------------------------------------------------------------------------

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm) {
    if (!IsLiveDc(dc) || tm == nullptr) return FALSE;
    const GdiObjectRec* font = FontOf(dc);
    const QFontMetrics fm = MetricsOf(dc, font->font);
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmHeight = fm.ascent() + fm.descent();
    const int charHeight = font->font.pixelSize() > 0 ? font->font.pixelSize() : std::abs(font->lf.lfHeight);
    tm->tmInternalLeading = std::max(0, tm->tmHeight - charHeight);
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.horizontalAdvance(QLatin1Char('x'));
    tm->tmMaxCharWidth = fm.maxWidth();
    tm->tmWeight = font->lf.lfWeight <= 0 ? FW_NORMAL : font->lf.lfWeight;
    return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, const char* text, int count, SIZE* size) {
    if (!IsLiveDc(dc) || size == nullptr) return FALSE;
    const GdiObjectRec* font = FontOf(dc);
    const QFontMetrics fm = MetricsOf(dc, font->font);
    const LineLayout line = Layout(fm, QStringFromCp1252(Bytes(text, count)), 0);
    size->cx = line.width;
    size->cy = fm.ascent() + fm.descent();
    return TRUE;
}

BOOL GetTextExtentExPoint(HDC dc, const char* text, int count, int maxExtent, int* fit, int* dx, SIZE* size) {
    if (!IsLiveDc(dc) || size == nullptr || count < 0) return FALSE;
    const GdiObjectRec* font = FontOf(dc);
    const QFontMetrics fm = MetricsOf(dc, font->font);
    const LineLayout line = Layout(fm, QStringFromCp1252(Bytes(text, count)), 0);
    const int n = static_cast<int>(line.x.size());
    int fitting = 0;
    for (int i = 0; i < n; ++i) {
        const int end = i + 1 < n ? line.x[static_cast<size_t>(i + 1)] : line.width;
        if (dx != nullptr) dx[i] = end;
        if (end <= maxExtent && fitting == i) fitting = i + 1;
    }
    if (fit != nullptr) *fit = fitting;
    size->cx = line.width;
    size->cy = fm.ascent() + fm.descent();
    return TRUE;
}

DWORD GetTextExtent(HDC dc, const char* text, int count) {
    SIZE size;
    if (!GetTextExtentPoint(dc, text, count, &size)) return 0;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
}

// --- Output ----------------------------------------------------------------------------

// (x, y) is the reference point that the alignment names: left, right or centre, and top,
// bottom or baseline of the text's cell. TA_UPDATECP starts at the current position and
// moves it past the text.
BOOL TextOut(HDC dc, int x, int y, const char* text, int count) {
    if (!IsLiveDc(dc) || text == nullptr) return FALSE;
    const GdiObjectRec* font = FontOf(dc);
    const QFontMetrics fm = MetricsOf(dc, font->font);
    const LineLayout line = Layout(fm, QStringFromCp1252(Bytes(text, count)), 0);
    const UINT align = dc->st.textAlign;
    if (align & TA_UPDATECP) {
        x = dc->st.pos.x;
        y = dc->st.pos.y;
    }
    int left = x;
    switch (align & TA_CENTER) {
    case TA_CENTER: left = x - line.width / 2; break;
    case TA_RIGHT: left = x - line.width; break;
    default: break;
    }
    int top = y;
    switch (align & TA_BASELINE) {
    case TA_BASELINE: top = y - fm.ascent(); break;
    case TA_BOTTOM: top = y - (fm.ascent() + fm.descent()); break;
    default: break;
    }
    if (align & TA_UPDATECP) {
        if ((align & TA_CENTER) == TA_LEFT) dc->st.pos.x = x + line.width;
        if ((align & TA_CENTER) == TA_RIGHT) dc->st.pos.x = x - line.width;
    }
    Canvas c;
    if (!OpenCanvas(dc, c)) return TRUE;
    const int escapement = font->lf.lfEscapement;
    if (escapement != 0) {
        // Rotated text turns about its reference point, counter-clockwise in tenths of a degree.
        c.painter->translate(x, y);
        c.painter->rotate(-escapement / 10.0);
        DrawLine(c, fm, line, left - x, top - y, font->font, 0);
        c.Touch(c.clip);
    } else {
        DrawLine(c, fm, line, left, top, font->font, 0);
    }
    return TRUE;
}

int DrawText(HDC dc, const char* text, int count, RECT* rc, UINT format) {
    if (!IsLiveDc(dc) || text == nullptr || rc == nullptr) return 0;
    const GdiObjectRec* font = FontOf(dc);
    const QFontMetrics fm = MetricsOf(dc, font->font);
    const int lineHeight = fm.ascent() + fm.descent();
    const int tabWidth = (format & DT_EXPANDTABS) ? 8 * fm.horizontalAdvance(QLatin1Char('x')) : 0;
    const int boxWidth = rc->right - rc->left;
    QString all = QStringFromCp1252(Bytes(text, count));

    // Paragraphs, then the lines that word breaking makes of them.
    std::vector<QString> paragraphs;
    if (format & DT_SINGLELINE) {
        all.remove(QLatin1Char('\r'));
        all.replace(QLatin1Char('\n'), QLatin1Char(' '));
        paragraphs.push_back(all);
    } else {
        all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        all.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString& p : all.split(QLatin1Char('\n'))) paragraphs.push_back(p);
    }
    std::vector<LineLayout> lines;
    for (const QString& para : paragraphs) {
        std::vector<QString> pieces{para};
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) pieces = WrapWords(fm, para, boxWidth, tabWidth);
        for (const QString& piece : pieces) {
            int underline = -1;
            const QString shown = (format & DT_NOPREFIX) ? piece : StripPrefix(piece, &underline);
            LineLayout line = Layout(fm, shown, tabWidth);
            line.underline = underline;
            lines.push_back(std::move(line));
        }
    }
    const int totalHeight = lineHeight * static_cast<int>(lines.size());
    int maxWidth = 0;
    for (const LineLayout& l : lines) maxWidth = std::max(maxWidth, l.width);

    if (format & DT_CALCRECT) {
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            rc->right = rc->left + std::max(boxWidth, maxWidth);
        } else {
            rc->right = rc->left + maxWidth;
        }
        rc->bottom = rc->top + totalHeight;
        return totalHeight;
    }

    int top = rc->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) top = rc->top + (rc->bottom - rc->top - lineHeight) / 2;
        if (format & DT_BOTTOM) top = rc->bottom - lineHeight;
    }
    Canvas c;
    if (!OpenCanvas(dc, c)) return totalHeight;
    if (!(format & DT_NOCLIP)) {
        c.clip &= QRect(rc->left, rc->top, boxWidth, rc->bottom - rc->top);
        c.painter->setClipRect(c.clip);
        if (c.clip.isEmpty()) return totalHeight;
    }
    for (const LineLayout& line : lines) {
        int left = rc->left;
        if (format & DT_CENTER) left = rc->left + (boxWidth - line.width) / 2;
        if (format & DT_RIGHT) left = rc->right - line.width;
        DrawLine(c, fm, line, left, top, font->font, tabWidth);
        top += lineHeight;
    }
    return totalHeight;
}
