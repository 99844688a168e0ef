#pragma once

#include "WindowTypes.h"

// The fixed metrics of a font (see GdiApi.h), shared by the controls.
struct FontMetrics {
    int height;
    int advance;
};

// The metrics of the font, or of the stock font for null or a handle that is
// no font.
FontMetrics fontMetrics(HFONT font);
// The width of the first count characters; a surrogate pair is one wide
// character.
int textWidth(const FontMetrics& metrics, const wchar_t* text, int count);
