#pragma once

#include <cstddef>
#include <cstring>
#include <cwchar>

// Where wchar_t is 32 bits, SSE2 narrows texts to UTF-16 four characters to a
// vector.
#if defined(__SSE2__) && WCHAR_MAX > 0xFFFF
#define CADUTIL_NARROW_BY_VECTOR 1
#include <emmintrin.h>
#endif

// The blocks utf16::encode is made of, inline for callers that lay out many
// short texts of their own: nearly every text is all of the Basic
// Multilingual Plane, one UTF-16 unit a character, and is narrowed in blocks.
namespace utf16 {

// Texts of up to this many characters are narrowed in at most two steps.
inline constexpr std::size_t kShortText = 16;

#if WCHAR_MAX > 0xFFFF
// A character of the Basic Multilingual Plane is one UTF-16 unit, itself.
inline bool inBasicPlane(wchar_t c) {
    return static_cast<unsigned long>(c) < 0x10000;
}

#ifdef CADUTIL_NARROW_BY_VECTOR
// Narrows the four characters at a and the four at b to one unit each, at
// outA and outB, when all eight are in the Basic Multilingual Plane; false,
// with nothing written, when one is not. The two blocks may overlap.
inline bool narrowFourAndFour(const wchar_t* a, const wchar_t* b, char16_t* outA, char16_t* outB) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i high = _mm_srli_epi32(_mm_or_si128(first, second), 16);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(high, _mm_setzero_si128())) != 0xFFFF) return false;
    // The pack saturates signed values: each is moved into the signed range
    // first and its unit moved back after.
    const __m128i half = _mm_set1_epi32(0x8000);
    const __m128i units =
        _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(first, half), _mm_sub_epi32(second, half)),
                      _mm_set1_epi16(static_cast<short>(0x8000)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(outA), units);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(outB), _mm_unpackhi_epi64(units, units));
    return true;
}
#endif

// Narrows the characters at the start of text to one unit each at out while
// they are in the Basic Multilingual Plane, eight at a time, the last eight
// (or the four and four of a shorter text) overlapping those before them;
// returns how many, all but the rest from a block that holds another one.
inline std::size_t narrowBasicPlane(const wchar_t* text, std::size_t length, char16_t* out) {
    std::size_t done = 0;
#ifdef CADUTIL_NARROW_BY_VECTOR
    if (length >= 4) {
        for (; length - done > 8; done += 8) {
            if (!narrowFourAndFour(text + done, text + done + 4, out + done, out + done + 4)) {
                return done;
            }
        }
        const std::size_t last = length - 4;
        const std::size_t before = length >= 8 ? length - 8 : 0;
        return narrowFourAndFour(text + before, text + last, out + before, out + last) ? length
                                                                                       : done;
    }
#endif
    for (; done < length && inBasicPlane(text[done]); ++done) {
        out[done] = static_cast<char16_t>(text[done]);
    }
    return done;
}
#endif

// Writes the length characters of text, at most kShortText, as one UTF-16
// unit each at out: true when they are all of the Basic Multilingual Plane,
// false otherwise, with some of them written.
inline bool narrowShort(const wchar_t* text, std::size_t length, char16_t* out) {
#if WCHAR_MAX <= 0xFFFF
    // A wchar_t is a UTF-16 unit already.
    std::memcpy(out, text, length * sizeof(char16_t));
    return true;
#else
#ifdef CADUTIL_NARROW_BY_VECTOR
    if (length >= 4) {
        if (length <= 8) return narrowFourAndFour(text, text + length - 4, out, out + length - 4);
        return narrowFourAndFour(text, text + 4, out, out + 4) &&
               narrowFourAndFour(text + length - 8, text + length - 4, out + length - 8,
                                 out + length - 4);
    }
#endif
    for (std::size_t done = 0; done < length; ++done) {
        if (!inBasicPlane(text[done])) return false;
        out[done] = static_cast<char16_t>(text[done]);
    }
    return true;
#endif
}

// Writes the first length characters of text one at a time, as UTF-16 code
// units at out; returns the units written. The slow end of encodeInline.
size_t encodeEach(const wchar_t* text, size_t length, char16_t* out);

// utf16::encode, inline: nearly every text is all of the Basic Multilingual
// Plane and is narrowed in blocks; the rest is encoded one character at a
// time from the first block that is not.
inline std::size_t encodeInline(const wchar_t* text, std::size_t length, char16_t* out) {
#if WCHAR_MAX <= 0xFFFF
    std::memcpy(out, text, length * sizeof(char16_t));
    return length;
#else
    if (length <= kShortText && narrowShort(text, length, out)) return length;
    const std::size_t narrowed = narrowBasicPlane(text, length, out);
    if (narrowed == length) return length;
    return narrowed + encodeEach(text + narrowed, length - narrowed, out + narrowed);
#endif
}

}  // namespace utf16
