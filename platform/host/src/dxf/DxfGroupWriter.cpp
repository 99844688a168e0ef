#include "DxfGroupWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "AcDbObject.h"
#include "DatabaseFile.h"
#include "DxfNumber.h"
#include "DxfReader.h"
#include "DxfText.h"
#include "DxfTextBuffer.h"
#include "HostCodes.h"
#include "HostLimits.h"
#include "ObjectXdata.h"
#include "Utf8.h"

namespace {

// The most bytes of a code's line and of an integer's, its line end included.
constexpr size_t kMostCodeBytes = 16;
constexpr size_t kMostIntegerBytes = 16;
// Texts of up to this many characters, nearly all, are measured as they are
// written.
constexpr size_t kShortText = 64;

// A code's line: right-aligned in three columns, as other programs write
// codes.
char* putCodeLine(char* at, int code) {
    char line[kMostCodeBytes] = {' ', ' ', ' '};
    char* end = std::to_chars(line + 3, line + sizeof line - 1, code).ptr;
    const char* start = std::min(line + 3, end - 3);
    *end++ = '\n';
    const auto length = static_cast<size_t>(end - start);
    std::memcpy(at, start, length);
    return at + length;
}

// The lines of the codes up to the last of xdata, which nearly every group
// has, made when the module is built.
class CodeLines {
  public:
    static constexpr int kCodes = host_limits::kLastXdataCode + 1;
    static constexpr size_t kLineBytes = 8;  // four digits and a line end, and its length

    constexpr CodeLines() : lines_() {
        for (int code = 0; code < kCodes; ++code) {
            char* line = lines_[code];
            const int digits = code >= 1000 ? 4 : 3;
            line[digits] = '\n';
            line[kLineBytes - 1] = static_cast<char>(digits + 1);
            // The last column holds a digit even for code 0.
            int rest = code;
            for (int column = digits - 1; column >= 0; --column, rest /= 10) {
                const bool digit = rest != 0 || column == digits - 1;
                line[column] = digit ? static_cast<char>('0' + rest % 10) : ' ';
            }
        }
    }

    // Writes code's line at at, which has room for kLineBytes; returns its end.
    char* put(char* at, int code) const {
        if (static_cast<unsigned>(code) >= static_cast<unsigned>(kCodes)) {
            return putCodeLine(at, code);
        }
        std::memcpy(at, lines_[code], kLineBytes);
        return at + lines_[code][kLineBytes - 1];
    }

  private:
    char lines_[kCodes][kLineBytes];
};

constexpr CodeLines kCodeLines;
static_assert(CodeLines::kLineBytes <= kMostCodeBytes, "a tabled line fits the room of a code");

}  // namespace

DxfGroupWriter::DxfGroupWriter(DxfTextBuffer& out, AcDb::DwgVersion version, unsigned codePage)
    : out_(out), utf8File_(version != AcDb::kDHL_1015), codePage_(codePage) {}

// Writes the code's line of a group, with room after it for valueBytes, and
// returns where the value goes; the caller claims both. Each group begins
// here, so here a full piece goes to the sink.
inline char* DxfGroupWriter::codeLine(int groupCode, size_t valueBytes) {
    out_.beginGroup();
    return kCodeLines.put(out_.room(kMostCodeBytes + valueBytes), groupCode);
}

void DxfGroupWriter::plainGroup(int groupCode, std::string_view value) {
    char* at = codeLine(groupCode, value.size() + 1);
    std::memcpy(at, value.data(), value.size());
    at[value.size()] = '\n';
    out_.claim(at + value.size() + 1);
}

// Plain ASCII goes straight to the file, a short text (as nearly all are)
// measured as it goes; the code's line is claimed before any other text.
void DxfGroupWriter::textGroup(int groupCode, const wchar_t* value) {
    if (value == nullptr) value = L"";
    char* at = codeLine(groupCode, kShortText + 1);
    const size_t length = dxf_text::putPlainAscii(value, kShortText, at);
    if (length != dxf_text::kNotPlain && (length < kShortText || value[kShortText] == 0)) {
        at[length] = '\n';
        out_.claim(at + length + 1);
        return;
    }
    out_.claim(at);
    otherText(value);
}

// A long text is measured first, as the room may grow for it; text that is
// not plain ASCII is made in a string of its own. Every text longer than a
// short one comes here, so here a line longer than the reader takes is found.
void DxfGroupWriter::otherText(const wchar_t* value) {
    const size_t length = std::wcslen(value);
    char* at = out_.room(length + 1);
    if (dxf_text::putPlainAscii(value, length, at) == length) {
        at[length] = '\n';
        out_.claim(at + length + 1);
        if (length > DxfReader::kMaxLineBytes) tooLong_ = true;
        return;
    }
    made_.clear();
    dxf_text::append(made_, value, codePage_);
    if (made_.size() > DxfReader::kMaxLineBytes) tooLong_ = true;
    made_ += '\n';
    out_.append(made_);
}

void DxfGroupWriter::group(int groupCode, const char* value) {
    plainGroup(groupCode, value);
}

// A kept value: as it is in UTF-8 or when it is ASCII, else in the code page.
// A line break goes as its escape: a line feed would end the value's line,
// and a carriage return that ended the value would be read again as part of
// the line end, so that a name such as a section's or a record's kind would
// change its meaning.
void DxfGroupWriter::keptGroup(int groupCode, std::string_view value) {
    const bool asItIs = std::none_of(value.begin(), value.end(), [&](char c) {
        return c == '\r' || c == '\n' || (!utf8File_ && static_cast<unsigned char>(c) >= 0x80);
    });
    std::wstring text;
    if (asItIs || !utf8::decode(std::string(value), text)) {
        plainGroup(groupCode, value);
    } else {
        textGroup(groupCode, text.c_str());
    }
}

void DxfGroupWriter::group(const DxfGroup& kept) {
    keptGroup(kept.code, kept.value);
}

void DxfGroupWriter::group(int groupCode, const wchar_t* value) {
    textGroup(groupCode, value);
}

void DxfGroupWriter::group(int groupCode, AcDbHandle handle) {
    wchar_t text[AcDbHandle::kTextLength];
    handle.getIntoAsciiBuffer(text, AcDbHandle::kTextLength);
    group(groupCode, text);
}

void DxfGroupWriter::group(int groupCode, int value) {
    char* at = codeLine(groupCode, kMostIntegerBytes);
    char* end = std::to_chars(at, at + kMostIntegerBytes - 1, value).ptr;
    *end++ = '\n';
    out_.claim(end);
}

// The shortest text that reads back as the same double.
void DxfGroupWriter::real(int groupCode, double value) {
    char* end = dxf_number::putReal(codeLine(groupCode, dxf_number::kMostRealBytes + 1), value);
    *end++ = '\n';
    out_.claim(end);
}

void DxfGroupWriter::point(int groupCode, const double* xyz) {
    for (int axis = 0; axis < 3; ++axis) real(groupCode + 10 * axis, xyz[axis]);
}

// Xdata, application by application, each from its 1001 group; the table
// of node codes says which kind of value each node holds.
void DxfGroupWriter::xdataOf(const AcDbObject& object) {
    const ObjectXdata& xdata = DatabaseFile::xdata(object);
    for (int i = 0; i < xdata.numGroups(); ++i) {
        ObjectXdata::Nodes nodes = xdata.group(i);
        std::string_view narrow;
        while (const resbuf* node = nodes.nextKept(narrow)) {
            if (narrow.data() != nullptr) {
                narrowText(node->restype, narrow);
            } else {
                xdataNode(*node);
            }
        }
    }
}

// A string kept a byte a character, each below U+0100: plain ASCII as its
// bytes, as nearly all are; any other widened and written as a text is, so
// that it goes into the file's encoding (and stops at a NUL) the same way.
void DxfGroupWriter::narrowText(int groupCode, std::string_view bytes) {
    char* at = codeLine(groupCode, bytes.size() + 1);
    if (dxf_text::putPlainBytes(bytes, at)) {
        at[bytes.size()] = '\n';
        out_.claim(at + bytes.size() + 1);
        return;
    }
    out_.claim(at);
    widenedText(bytes);
}

void DxfGroupWriter::widenedText(std::string_view bytes) {
    wchar_t wide[XdataBlock::kMostNarrow + 1];
    const size_t length = std::min(bytes.size(), XdataBlock::kMostNarrow);
    const auto* narrow = reinterpret_cast<const unsigned char*>(bytes.data());
    std::copy(narrow, narrow + length, wide);
    wide[length] = L'\0';
    otherText(wide);
}

void DxfGroupWriter::xdataNode(const resbuf& node) {
    using host_codes::Payload;
    switch (host_codes::payloadOf(node.restype)) {
        case Payload::kString:
            group(node.restype, node.resval.rstring != nullptr ? node.resval.rstring : L"");
            break;
        case Payload::kChunk:
            chunk(node.restype, node.resval.rbinary);
            break;
        case Payload::kPoint:
            point(node.restype, node.resval.rpoint);
            break;
        case Payload::kReal:
            real(node.restype, node.resval.rreal);
            break;
        case Payload::kShort:
            group(node.restype, node.resval.rint);
            break;
        case Payload::kLong:
            group(node.restype, static_cast<int>(node.resval.rlong));
            break;
        case Payload::kOther:
            break;  // the object's xdata holds no such node
    }
}

// A chunk's bytes in hexadecimal, two digits a byte.
void DxfGroupWriter::chunk(int groupCode, const ads_binary& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const size_t count = bytes.clen > 0 ? static_cast<size_t>(bytes.clen) : 0;
    char* at = codeLine(groupCode, 2 * count + 1);
    for (size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes.buf[i]);
        *at++ = kHex[byte >> 4];
        *at++ = kHex[byte & 0xF];
    }
    *at++ = '\n';
    out_.claim(at);
}
