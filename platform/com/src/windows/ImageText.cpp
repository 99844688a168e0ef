#include "ImageText.h"

void ImageText::putNumber(std::wstring& out, long number) {
    out += std::to_wstring(number);
    out += L';';
}

void ImageText::putText(std::wstring& out, const std::wstring& text) {
    out += std::to_wstring(text.size());
    out += L':';
    out += text;
}

bool ImageText::tag(wchar_t wanted) {
    if (atEnd() || image_[at_] != wanted) return false;
    ++at_;
    return true;
}

bool ImageText::digits(long& out, wchar_t end) {
    const size_t start = at_;
    const bool negative = tag(L'-');
    out = 0;
    for (; !atEnd() && image_[at_] >= L'0' && image_[at_] <= L'9'; ++at_)
        out = out * 10 + (image_[at_] - L'0');
    if (negative) out = -out;
    return at_ > start + (negative ? 1 : 0) && tag(end);
}

bool ImageText::number(long& out) {
    return digits(out, L';');
}

bool ImageText::text(std::wstring& out) {
    long length = 0;
    if (!digits(length, L':') || length < 0 || static_cast<size_t>(length) > image_.size() - at_)
        return false;
    out.assign(image_, at_, static_cast<size_t>(length));
    at_ += static_cast<size_t>(length);
    return true;
}
