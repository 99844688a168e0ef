#pragma once

#include <string>
#include <string_view>

#include "AcDb.h"
#include "AcDbHandle.h"
#include "DxfRecord.h"
#include "resbuf.h"

class AcDbObject;
class DxfTextBuffer;

// Writes groups of a drawing file into one text buffer: each group as its
// code on one line and its value on the next, texts in the file's encoding.
// Each writer of the same release and code page writes a group to the same
// bytes, so that the text of a file may be made in runs by several writers,
// one a thread, and joined in order.
class DxfGroupWriter {
  public:
    // codePage is the file's text encoding (dxf_text::kUtf8 or a code page).
    // out must outlive the writer.
    DxfGroupWriter(DxfTextBuffer& out, AcDb::DwgVersion version, unsigned codePage);
    DxfGroupWriter(const DxfGroupWriter&) = delete;
    DxfGroupWriter& operator=(const DxfGroupWriter&) = delete;

    // Whether a value met was longer than a line the reader takes: the file
    // made would not open again. It stays set.
    bool tooLong() const { return tooLong_; }

    void group(int groupCode, const char* value);
    void group(const DxfGroup& kept);
    void group(int groupCode, const wchar_t* value);
    void group(int groupCode, AcDbHandle handle);
    void group(int groupCode, int value);
    void real(int groupCode, double value);
    void point(int groupCode, const double* xyz);
    // A value a file gave, in UTF-8.
    void keptGroup(int groupCode, std::string_view value);
    // The object's xdata, application by application, each from its 1001
    // group.
    void xdataOf(const AcDbObject& object);

  private:
    void xdataNode(const resbuf& node);
    void narrowText(int groupCode, std::string_view bytes);
    void widenedText(std::string_view bytes);
    void chunk(int groupCode, const ads_binary& bytes);

    // A group is its code's line, then its value's.
    char* codeLine(int groupCode, size_t valueBytes);
    void plainGroup(int groupCode, std::string_view value);
    void textGroup(int groupCode, const wchar_t* value);
    void otherText(const wchar_t* value);

    DxfTextBuffer& out_;
    const bool utf8File_;
    const unsigned codePage_;
    std::string made_;  // a value's text that is not plain ASCII
    bool tooLong_ = false;
};
