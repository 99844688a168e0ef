/*
 * Renders result-buffer nodes as text and prints chains on the command line. The node's code is
 * resolved to a data type, which selects both the member to read and the wording; entity names
 * then go back to the node's own code for a finer wording. Printing a chain uses the same
 * rendering node by node.
 */
#include <cstdint>

#include "ArxRbOper.h"
#include "GroupCode.h"
#include "acut.h"

namespace {

// The first word of a name, as the "%8lx" field expects it.
unsigned long nameWord(const resbuf* node) {
    // The cast through uint32_t keeps the low 32 bits only and prevents sign extension where
    // unsigned long is wider.
    return static_cast<unsigned long>(static_cast<uint32_t>(node->resval.rlname[0]));
}

// Wording for an entity name by the node's own code.
const wchar_t* entityNameFormat(int code) {
    struct NameRange {
        int first;
        int last;
        const wchar_t* format;
    };
    static constexpr NameRange kNameRanges[] = {
        {330, 339, L"<Soft Pointer: %8lx>"},   {340, 349, L"<Hard Pointer: %8lx>"},
        {350, 359, L"<Soft Ownership: %8lx>"}, {360, 369, L"<Hard Ownership: %8lx>"},
        {390, 398, L"<Hard Pointer: %8lx>"},
    };
    for (const NameRange& range : kNameRanges) {
        if (code >= range.first && code <= range.last) return range.format;
    }
    // Reached by -1 and RTENAME themselves, and by codes such as 310 to 329, which resolve to
    // RTENAME but have no row above.
    return L"<Entity Name: %8lx>";
}

// A quoted string value, or "(NULL)" for a null string.
void formatString(const wchar_t* quotedFormat, const wchar_t* text, CString& valueText) {
    // The missing quotes tell a null string from an empty one, which shows as a pair of quotes. A
    // null conditional operator loses its prefix too.
    if (text == nullptr) {
        valueText = L"(NULL)";
    } else {
        valueText.Format(quotedFormat, text);
    }
}

void formatValue(const resbuf* node, CString& valueText) {
    const ads_u_val& value = node->resval;
    // Codes of one range share a case: 62 lies in 60 .. 79, resolves to RTSHORT and prints rint.
    // Negative codes and host types come through unchanged, which is why both appear as labels.
    switch (group_code::dataType(node->restype)) {
        case group_code::kBinaryChunk: {
            CString hexText;
            ArxRbOper::bytesToHexStr(value.rbinary.buf, value.rbinary.clen, hexText);
            valueText.Format(L"Binary Chunk: \"%s\"", hexText.GetString());
            break;
        }
        case group_code::kExtensionDictionary:
            valueText = L"Extension Dictionary";
            break;
        case group_code::kPersistentReactors:
            valueText = L"Persistent Reactors";
            break;
        case group_code::kConditionalOperator:
            formatString(L"Conditional Operator: \"%s\"", value.rstring, valueText);
            break;
        case group_code::kStartOfXdata:
            valueText = L"Start of Xdata";
            break;
        case group_code::kEntityNameReference:
            valueText.Format(L"<Entity Name Reference: %8lx>", nameWord(node));
            break;
        case group_code::kEntityName:
        case RTENAME:
            // The wording needs restype because the resolved type is RTENAME for 330 and 350
            // alike.
            valueText.Format(entityNameFormat(node->restype), nameWord(node));
            break;
        case RTREAL:
            valueText.Format(L"%g", value.rreal);
            break;
        case RTPOINT:
            // Only a node whose code is RTPOINT itself gets here; the point group codes resolve to
            // RT3DPOINT.
            valueText.Format(L"(%g, %g)", value.rpoint[0], value.rpoint[1]);
            break;
        case RTSHORT:
            valueText.Format(L"%d", static_cast<int>(value.rint));
            break;
        case RTSTR:
            formatString(L"\"%s\"", value.rstring, valueText);
            break;
        case RTPICKS:
            valueText.Format(L"<Selection Set: %8lx>", nameWord(node));
            break;
        case RT3DPOINT:
            valueText.Format(L"(%g, %g, %g)", value.rpoint[0], value.rpoint[1], value.rpoint[2]);
            break;
        case RTLONG:
            valueText.Format(L"%ld", static_cast<long>(value.rlong));
            break;
        case RTLB:
            valueText = L"List Begin";
            break;
        case RTLE:
            valueText = L"List End";
            break;
        case RTNIL:
            valueText = L"NIL";
            break;
        case RTT:
            valueText = L"T";
            break;
        default:
            // Codes outside the known ranges resolve to RTNONE and land here, for example 80,
            // which falls between 60 .. 79 and 90 .. 99.
            valueText = L"*Unknown*";
            break;
    }
}

}  // namespace

const wchar_t* ArxRbOper::bytesToHexStr(char* bytes, int byteCount, CString& hexText) {
    // The digits "%02hX" gives, from a table: a chunk can hold 32767 bytes.
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    hexText.Empty();
    if (bytes == nullptr || byteCount <= 0) return hexText.GetString();
    wchar_t* out = hexText.GetBuffer(byteCount * 2);
    for (int i = 0; i < byteCount; ++i) {
        // Where char is signed, a byte of 0xF0 would shift to a negative index. As unsigned, 0xA5
        // gives the indexes 10 and 5, hence "A5".
        auto byte = static_cast<unsigned char>(bytes[i]);
        out[2 * i] = kDigits[byte >> 4];
        out[2 * i + 1] = kDigits[byte & 0x0F];
    }
    // The length is passed because the loop writes no terminator that ReleaseBuffer could search
    // for.
    hexText.ReleaseBuffer(byteCount * 2);
    // The pointer belongs to hexText and holds only until that string is changed or destroyed.
    return hexText.GetString();
}

void ArxRbOper::dxfToStr(const resbuf* node, CString& codeText, CString& valueText) {
    if (node == nullptr) {
        codeText.Empty();
        valueText = L"*Unknown*";
        return;
    }
    codeText.Format(L"%d", static_cast<int>(node->restype));
    formatValue(node, valueText);
}

void ArxRbOper::printResbufChain(resbuf* const chain) {
    // The strings are reused for all nodes; dxfToStr sets both of its outputs on every path, so no
    // text carries over from the node before.
    CString codeText;
    CString valueText;
    CString line;
    for (const resbuf* node = chain; node != nullptr; node = node->rbnext) {
        dxfToStr(node, codeText, valueText);
        // A 1070 node holding 5 gives "(1070 . 5)".
        line.Format(L"\n(%s . %s)", codeText.GetString(), valueText.GetString());
        // The line is passed as an argument, not as the format, since a string value may itself
        // contain percent signs.
        acutPrintf(L"%s", line.GetString());
    }
}
