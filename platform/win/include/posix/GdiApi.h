#pragma once

#include "WindowTypes.h"

// Fonts, device contexts and text measurement, with fixed metrics so that
// every measure is the same on every machine:
// - a font has a height and an advance; every character is one advance wide,
//   except wide (East Asian) characters, which are two: the Hangul Jamo
//   (U+1100-115F), the CJK blocks U+2E80-A4CF, Hangul syllables (U+AC00-D7A3),
//   compatibility ideographs (U+F900-FAFF), compatibility forms (U+FE30-FE4F),
//   full-width forms (U+FF00-FF60, U+FFE0-FFE6) and every character beyond
//   U+FFFF (a surrogate pair counts as one character);
// - the stock fonts and a device context's initial font are 16 pixels high
//   with an advance of 8;
// - a created font with width 0 gets an advance of half its height (at least
//   1); a negative height counts as its magnitude.

constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// Selects a font into the context and returns the one it had; null for a
// handle that is no font or no context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetStockObject(int which);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName);
// Stock fonts are not deleted.
BOOL DeleteObject(HGDIOBJ object);
// The width of the first count characters in the context's font, and the
// font's height; both 0 for no characters.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
