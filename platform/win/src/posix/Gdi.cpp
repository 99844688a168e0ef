/*
 * Keeps fonts and device contexts as plain records in two maps and measures text from fixed
 * character sizes. A context starts with the stock font, SelectObject changes which font handle it
 * holds, and GetTextExtentPoint32W looks that handle up again at each measurement. The controls
 * share the same lookup and arithmetic through fontMetrics and textWidth, so their widths agree
 * with those measured through a context.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "FontMetrics.h"
#include "GdiApi.h"
#include "WindowApi.h"

// Fonts and device contexts are records behind handles that are never
// reused; the stock fonts are two fixed records that DeleteObject leaves
// alone.

namespace {

constexpr FontMetrics stockMetrics{16, 8};

struct Font {
    FontMetrics metrics;
    bool stock;
};

struct DeviceContext {
    HWND window;
    HFONT font;
};

struct Gdi {
    Gdi() {
        fonts.emplace(stockFont(), Font{stockMetrics, true});
        fonts.emplace(guiFont(), Font{stockMetrics, true});
    }

    HFONT stockFont() const { return reinterpret_cast<HFONT>(std::uintptr_t{4}); }
    HFONT guiFont() const { return reinterpret_cast<HFONT>(std::uintptr_t{8}); }

    std::unordered_map<HFONT, Font> fonts;
    std::unordered_map<HDC, DeviceContext> contexts;
    // Starts at the higher of the two stock handles, so the first handle given out is 12 and
    // cannot meet either of them.
    std::uintptr_t lastHandle = 8;
};

// Never destroyed: fonts and contexts may be released during static clean-up.
Gdi& gdi() {
    static auto* instance = new Gdi;
    return *instance;
}

// Fonts and contexts draw from this one counter, so a handle of one kind cannot equal a handle of
// the other.
std::uintptr_t nextHandle() {
    return gdi().lastHandle += 4;
}

DeviceContext* findContext(HDC dc) {
    auto found = gdi().contexts.find(dc);
    return found != gdi().contexts.end() ? &found->second : nullptr;
}

// Whether a character takes two advances. The last test matters where wchar_t holds a whole code
// point; surrogate pairs are joined in textWidth before they get here.
bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || c > 0xFFFF;
}

bool isHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

FontMetrics fontMetrics(HFONT font) {
    // A context can still hold a font that was deleted; the lookup then fails and the stock
    // metrics are used.
    auto found = gdi().fonts.find(font);
    return found != gdi().fonts.end() ? found->second.metrics : stockMetrics;
}

int textWidth(const FontMetrics& metrics, const wchar_t* text, int count) {
    int width = 0;
    for (int i = 0; text != nullptr && i < count; ++i) {
        const auto c = static_cast<char32_t>(text[i]);
        // With an advance of 8 a pair adds 16, while a surrogate without its partner, or cut off
        // by count, adds 8.
        if (isHighSurrogate(c) && i + 1 < count &&
            isLowSurrogate(static_cast<char32_t>(text[i + 1]))) {
            ++i;
            width += 2 * metrics.advance;
        } else {
            width += isWide(c) ? 2 * metrics.advance : metrics.advance;
        }
    }
    return width;
}

HDC GetDC(HWND window) {
    // A null window is accepted, but a handle that is no window is refused. Each successful call
    // adds a record that stays until ReleaseDC.
    if (window != nullptr && !IsWindow(window)) return nullptr;
    HDC dc = reinterpret_cast<HDC>(nextHandle());
    gdi().contexts.emplace(dc, DeviceContext{window, gdi().stockFont()});
    return dc;
}

HDC GetWindowDC(HWND window) {
    return GetDC(window);
}

int ReleaseDC(HWND /*window*/, HDC dc) {
    return gdi().contexts.erase(dc) != 0 ? 1 : 0;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* context = findContext(dc);
    HFONT font = reinterpret_cast<HFONT>(object);
    // Handles that are not in the font map are refused and leave the context as it was.
    if (context == nullptr || gdi().fonts.count(font) == 0) return nullptr;
    HFONT old = context->font;
    context->font = font;
    return reinterpret_cast<HGDIOBJ>(old);
}

HGDIOBJ GetStockObject(int which) {
    switch (which) {
        case SYSTEM_FONT:
            return reinterpret_cast<HGDIOBJ>(gdi().stockFont());
        case DEFAULT_GUI_FONT:
            return reinterpret_cast<HGDIOBJ>(gdi().guiFont());
        default:
            return nullptr;
    }
}

HFONT CreateFontW(int height, int width, int /*escapement*/, int /*orientation*/, int /*weight*/,
                  DWORD /*italic*/, DWORD /*underline*/, DWORD /*strikeOut*/, DWORD /*charSet*/,
                  DWORD /*outPrecision*/, DWORD /*clipPrecision*/, DWORD /*quality*/,
                  DWORD /*pitchAndFamily*/, LPCWSTR /*faceName*/) {
    // The sign of the height is dropped: height -20 with width 0 gives a font 20 high with an
    // advance of 10. The lower bound of 1 keeps a font of height 1 from having no width.
    const int size = height == 0 ? stockMetrics.height : std::abs(height);
    const int advance = width != 0 ? std::abs(width) : std::max(1, size / 2);
    HFONT font = reinterpret_cast<HFONT>(nextHandle());
    gdi().fonts.emplace(font, Font{{size, advance}, false});
    return font;
}

BOOL DeleteObject(HGDIOBJ object) {
    auto found = gdi().fonts.find(reinterpret_cast<HFONT>(object));
    if (found == gdi().fonts.end() || found->second.stock) return FALSE;
    gdi().fonts.erase(found);
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
    DeviceContext* context = findContext(dc);
    if (context == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) {
        return FALSE;
    }
    const FontMetrics metrics = fontMetrics(context->font);
    // The system measures no text as no size at all.
    *size = count == 0 ? SIZE{0, 0} : SIZE{textWidth(metrics, text, count), metrics.height};
    return TRUE;
}
