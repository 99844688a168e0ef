#include "DxfReader.h"

#include <emmintrin.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "DatabaseBuilder.h"
#include "DxfText.h"
#include "HostCodes.h"
#include "MemoryAdvice.h"
#include "ObjectXdata.h"
#include "Utf8.h"

namespace {

using host_codes::Payload;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

template <class Number>
bool parseWhole(std::string_view text, Number& value, int base = 10) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// A whole number in base 10: one of up to 15 digits after an optional minus,
// as xdata's are, read at once and checked against Number's range, as
// from_chars checks it; any other form goes through parseWhole.
template <class Number>
bool parseDecimal(std::string_view text, Number& value) {
    constexpr size_t kFastDigits = 15;
    const bool negative = !text.empty() && text.front() == '-';
    const size_t first = negative ? 1 : 0;
    if (text.size() <= first || text.size() - first > kFastDigits) return parseWhole(text, value);
    long long whole = 0;
    for (size_t i = first; i < text.size(); ++i) {
        const auto digit = static_cast<unsigned>(text[i]) - '0';
        if (digit > 9) return parseWhole(text, value);
        whole = whole * 10 + static_cast<long long>(digit);
    }
    if (negative) whole = -whole;
    static_assert(std::is_signed<Number>::value, "a minus reads as a negative number");
    using Limits = std::numeric_limits<Number>;
    if (whole < static_cast<long long>(Limits::min()) ||
        whole > static_cast<long long>(Limits::max())) {
        return false;
    }
    value = static_cast<Number>(whole);
    return true;
}

// The line feeds of a text, found in blocks of 64 bytes at a time and handed
// out one by one in order: most lines of a drawing are a few bytes long, and
// finding each one's end from its start would make the next line wait on
// it. A block's line feeds are the bits of one mask, the first byte lowest.
// The same look at a block tells whether it holds a zero byte, which no text
// file does, so that the text takes no pass of its own for that.
class LineFeeds {
  public:
    // The line feeds from first on.
    LineFeeds(std::string_view text, size_t first) : text_(text), block_(first / kBlock * kBlock) {
        mask_ = maskAt(block_) & (~uint64_t{0} << (first - block_));
    }
    // The next line feed's offset, each once in turn; the text's size after
    // the last.
    size_t next() {
        while (mask_ == 0) {
            block_ += kBlock;
            if (block_ >= text_.size()) return text_.size();
            mask_ = maskAt(block_);
        }
        const size_t found = block_ + static_cast<size_t>(__builtin_ctzll(mask_));
        mask_ &= mask_ - 1;
        return found;
    }
    // Whether a zero byte is among the blocks looked at so far, which hold
    // every byte up to the line feed last handed out.
    bool sawZero() const { return sawZero_; }

  private:
    static constexpr size_t kBlock = 64;
    static constexpr size_t kLane = 16;
    // The line feeds of the block at, which past the end of the text reads
    // as spaces.
    uint64_t maskAt(size_t at) {
        if (at + kBlock <= text_.size()) return maskOf(text_.data() + at);
        char last[kBlock];
        std::memset(last, ' ', kBlock);
        std::memcpy(last, text_.data() + at, text_.size() - at);
        return maskOf(last);
    }
    uint64_t maskOf(const char* bytes) {
        const __m128i feeds = _mm_set1_epi8('\n');
        const __m128i zero = _mm_setzero_si128();
        __m128i zeros = zero;
        uint64_t mask = 0;
        for (size_t lane = 0; lane < kBlock / kLane; ++lane) {
            const __m128i chunk =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + lane * kLane));
            const auto bits =
                static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, feeds)));
            mask |= static_cast<uint64_t>(bits & 0xFFFF) << (lane * kLane);
            zeros = _mm_or_si128(zeros, _mm_cmpeq_epi8(chunk, zero));
        }
        sawZero_ = sawZero_ || _mm_movemask_epi8(zeros) != 0;
        return mask;
    }

    std::string_view text_;
    size_t block_;
    uint64_t mask_;
    bool sawZero_ = false;
};

// A group code as files have it, right-aligned digits, read at once; any
// other form goes through parseWhole, which gives the same value.
bool parseCode(std::string_view text, int& code) {
    constexpr size_t kFastDigits = 9;  // fewer than an int overflows at
    size_t first = 0;
    while (first < text.size() && text[first] == ' ') ++first;
    const size_t digits = text.size() - first;
    if (digits == 0 || digits > kFastDigits) return parseWhole(text, code);
    int value = 0;
    for (size_t i = first; i < text.size(); ++i) {
        const auto digit = static_cast<unsigned>(text[i]) - '0';
        if (digit > 9) return parseWhole(text, code);
        value = value * 10 + static_cast<int>(digit);
    }
    code = value;
    return true;
}

// A real of up to 15 digits with or without a point, as most are, read at
// once: its digits as a whole number and the power of ten of its fraction
// are both exact as doubles, so their quotient is the double nearest the
// text, as from_chars gives it.
bool parsePlainReal(std::string_view text, double& value) {
    constexpr size_t kExactDigits = 15;
    static constexpr double kTens[kExactDigits + 1] = {
        1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    // The digits and the point in one look at each byte: a real is a few
    // bytes long, and a search for its point would cost more than the look.
    const size_t size = text.size();
    if (size > kExactDigits + 1) return false;
    size_t point = size;  // none
    long long whole = 0;
    for (size_t i = 0; i < size; ++i) {
        const auto digit = static_cast<unsigned>(text[i]) - '0';
        if (digit <= 9) {
            whole = whole * 10 + static_cast<long long>(digit);
        } else if (text[i] == '.' && point == size) {
            point = i;
        } else {
            return false;
        }
    }
    const size_t digits = size - (point != size ? 1 : 0);
    if (digits == 0 || digits > kExactDigits || point == 0 || point + 1 == size) return false;
    const size_t fraction = point != size ? size - point - 1 : 0;
    const double magnitude = static_cast<double>(whole) / kTens[fraction];
    value = negative ? -magnitude : magnitude;
    return true;
}

bool parseReal(std::string_view text, double& value) {
    if (parsePlainReal(text, value)) return true;
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Packs a node of code whose value is a number, when its text reads as one.
template <class Number>
bool packNumber(XdataBlock::Packer& packer, int code, std::string_view text,
                bool (*parse)(std::string_view, Number&)) {
    Number number{};
    if (!parse(text, number)) return false;
    packer.addNumber(code, number);
    return true;
}

// The code of a record's handle: 105 for a dimension style, whose 5 group
// holds another value, else 5.
int handleCodeOf(std::string_view kind) {
    return kind == "DIMSTYLE" ? 105 : 5;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Bytes of the file as a message shows them: printable ASCII as it is, any
// other byte as an escape \xHH, so that the message has a form in any
// encoding, whatever the file's.
std::wstring shown(std::string_view text) {
    constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<wchar_t>(byte);
        } else {
            out += {L'\\', L'x', kHex[byte >> 4], kHex[byte & 0xF]};
        }
    }
    return out;
}

// A UTF-8 byte-order mark, which some writers put before the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

DxfReader::DxfReader(std::string_view bytes, std::wstring& message,
                     const AcDbDatabase::DxfInProgress& progress, const dxf_binary::Places* places)
    : bytes_(bytes),
      message_(message),
      progress_(progress),
      places_(places),
      nextReport_(progress ? AcDbDatabase::kDxfInProgressStep
                           : std::numeric_limits<uint64_t>::max()),
      parts_(std::make_unique<DxfFileParts>()) {}

// Tells progress how far the read has come; false, the read stopped, when
// progress says so.
bool DxfReader::report(uint64_t done) {
    const uint64_t total = kPasses * static_cast<uint64_t>(bytes_.size());
    nextReport_ = done + AcDbDatabase::kDxfInProgressStep;
    if (progress_(std::min(done, total), total)) return true;
    stopped_ = true;
    return fail(0, L"the read was stopped");
}

// Every group takes two lines, so its place in the list says its line.
size_t DxfReader::lineOf(const Group& group) const {
    return 2 * static_cast<size_t>(&group - groups_.data()) + 1;
}

std::wstring DxfReader::place(size_t line) const {
    if (places_ != nullptr) return L"byte offset " + std::to_wstring((*places_)[line - 1]);
    return L"line " + std::to_wstring(line);
}

bool DxfReader::fail(size_t line, const std::wstring& why) {
    message_ = line > 0 ? place(line) + L": " + why : why;
    return false;
}

// A binary drawing begins with its release ("AC1015"), a binary exchange
// file with a line of text ended by a control character and a zero byte;
// no text file has those in its first bytes.
bool DxfReader::looksBinary() const {
    std::string_view start(bytes_.data(), std::min<size_t>(bytes_.size(), 32));
    return start.rfind("AC1", 0) == 0 || start.find('\0') != std::string_view::npos ||
           start.find('\x1a') != std::string_view::npos;
}

// Whether splitting goes on from at, which has come to stop, the end of a
// piece of the text: progress is told, if due, and stop moves to the end of
// the next piece (of the text, when no progress is told). So the lines within
// a piece cost no more than one comparison each, as without progress.
bool DxfReader::nextPiece(size_t at, size_t& stop) {
    if (at >= bytes_.size() || !advanced(0, at)) return false;
    stop = static_cast<size_t>(std::min<uint64_t>(bytes_.size(), nextReport_));
    return true;
}

// Splits the text into groups, a code line and a value line each.
bool DxfReader::split() {
    if (bytes_.empty()) return fail(0, L"the file is empty");
    if (looksBinary()) return fail(0, L"the file is a binary drawing file, not an ASCII DXF file");
    // Room for the most groups the text can hold, so that the list never
    // moves: a group takes two lines, a code of at least one digit and a
    // value, each ended by a line feed but for the last. Only the pages the
    // groups fill are made, a step ahead of them; the rest of the room is
    // never touched. The groups take whatever pages the system gives: asking
    // for huge pages measured slower right after another process freed
    // memory, when the system has to make each one anew.
    groups_.reserve(bytes_.size() / 3 + 1);
    size_t prepared = 0;
    size_t line = 0;
    // Skipped, as other readers skip it.
    size_t at =
        bytes_.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? kByteOrderMark.size() : 0;
    bool codeLine = true;
    int code = 0;
    size_t stop = 0;
    LineFeeds feeds(bytes_, at);
    while (at < stop || nextPiece(at, stop)) {
        ++line;
        const size_t end = feeds.next();
        if (end - at > kMaxLineBytes) {
            return fail(line,
                        L"the line is longer than " + std::to_wstring(kMaxLineBytes) + L" bytes");
        }
        std::string_view text(bytes_.data() + at, end - at);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        // No text file holds a zero byte, and a value kept as text would end
        // at it when written again. Lines are looked at one by one only once
        // the text has shown one, to name the first line that holds it.
        if (feeds.sawZero() && std::memchr(text.data(), '\0', text.size()) != nullptr) {
            return fail(line, L"the line holds a zero byte");
        }
        if (codeLine) {
            if (!parseCode(text, code)) {
                return fail(
                    line, L"the group code \"" + shown(text.substr(0, 40)) + L"\" is not a number");
            }
            if (code < INT16_MIN || code > INT16_MAX) {
                return fail(line, L"the group code " + std::to_wstring(code) + L" is out of range");
            }
        } else {
            if (code == 0) noteRecord(text);
            if (groups_.size() == prepared) prepared = prepareGroups(prepared);
            groups_.push_back(Group{static_cast<uint32_t>(text.data() - bytes_.data()),
                                    static_cast<uint16_t>(text.size()),
                                    static_cast<int16_t>(code)});
        }
        codeLine = !codeLine;
        at = end + 1;
    }
    if (stopped_) return false;
    if (!codeLine) return fail(line, L"the group code has no value: the file ends early");
    items_.reserve(starts_.size());  // an item is a record
    return true;
}

// The pages of the groups from index first on, a step of them, are made at
// once, as they are about to be filled from start to end; the index past
// them.
size_t DxfReader::prepareGroups(size_t first) {
    constexpr size_t kStep = (size_t{1} << 20) / sizeof(Group);
    const size_t end = std::min(groups_.capacity(), first + kStep);
    memory_advice::preparePages(groups_.data() + first, (end - first) * sizeof(Group));
    return end;
}

// A 0 group about to join the list: where a record begins, and maybe where
// a section does or ends. Noted while its line is at hand, so that finding
// sections and records looks at no other group.
void DxfReader::noteRecord(std::string_view value) {
    starts_.push_back(groups_.size());
    const std::string_view name = trimmed(value);
    if (name == "SECTION" || name == "ENDSEC" || name == "EOF") marks_.push_back(groups_.size());
}

std::vector<DxfReader::Record> DxfReader::recordsOf(size_t first, size_t end) const {
    auto start = std::lower_bound(starts_.begin(), starts_.end(), first);
    std::vector<Record> records;
    records.reserve(static_cast<size_t>(std::lower_bound(start, starts_.end(), end) - start));
    for (; start != starts_.end() && *start < end; ++start) {
        if (!records.empty()) records.back().end = *start;
        records.push_back(Record{*start, end});
    }
    return records;
}

// Finds the sections; reads the header first, since its code page and
// release say how the text of the others reads.
bool DxfReader::sections() {
    std::vector<Section> found;
    if (!findSections(found)) return false;
    for (const Section& s : found) {
        if (s.name == "HEADER" && !header(s.first, s.end)) return false;
    }
    // Whether the first record of the objects, the first OBJECTS section's
    // that has any, is a dictionary: the root one, where a save writes it.
    bool rootDictionary = false;
    bool objectsSeen = false;
    for (const Section& s : found) {
        if (s.name == "OBJECTS" && !objectsSeen) {
            size_t first = s.first;
            while (first < s.end && groups_[first].code != 0) ++first;
            if (first < s.end) {
                rootDictionary = trimmed(valueOf(groups_[first])) == "DICTIONARY";
                objectsSeen = true;
            }
        }
        if (!section(s)) return false;
    }
    parts_->structure = blockRecordTable_ && rootDictionary;
    return true;
}

// Each section from its SECTION group to its ENDSEC, in the order of the
// file, up to EOF.
bool DxfReader::findSections(std::vector<Section>& found) {
    size_t i = 0;
    size_t mark = 0;  // the first of marks_ that may end the section at i
    while (i < groups_.size()) {
        const Group& g = groups_[i];
        if (g.code == 999) {
            ++i;
            continue;
        }
        if (g.code != 0) return fail(lineOf(g), L"a section or the end of file was expected");
        if (trimmed(valueOf(g)) == "EOF") break;
        if (trimmed(valueOf(g)) != "SECTION" || i + 1 >= groups_.size() ||
            groups_[i + 1].code != 2) {
            return fail(lineOf(g), L"a section was expected");
        }
        // The section runs to the next ENDSEC, unless a SECTION or EOF comes
        // first.
        while (mark < marks_.size() && marks_[mark] < i + 2) ++mark;
        const size_t end = mark < marks_.size() ? marks_[mark] : groups_.size();
        if (end >= groups_.size() || trimmed(valueOf(groups_[end])) != "ENDSEC") {
            return fail(lineOf(g),
                        L"the section " + shown(trimmed(valueOf(groups_[i + 1]))) + L" never ends");
        }
        found.push_back(Section{trimmed(valueOf(groups_[i + 1])), i + 2, end});
        i = end + 1;
    }
    return true;
}

// Reads one section by its name; one not known here is kept as it is.
bool DxfReader::section(const Section& s) {
    if (s.name == "HEADER") return keptHeader(s.first, s.end);
    if (s.name == "CLASSES") return kept(s.first, s.end, parts_->classes);
    if (s.name == "TABLES") return tables(s.first, s.end);
    if (s.name == "BLOCKS") return items(s.first, s.end, DxfSection::kBlocks);
    if (s.name == "ENTITIES") return items(s.first, s.end, DxfSection::kEntities);
    if (s.name == "OBJECTS") return items(s.first, s.end, DxfSection::kObjects);
    parts_->others.push_back(DxfFileParts::Section{});
    return nameOf(s.name, lineOf(groups_[s.first - 1]) + 1, parts_->others.back().name) &&
           kept(s.first, s.end, parts_->others.back().groups);
}

bool DxfReader::header(size_t first, size_t end) {
    for (size_t i = first; i + 1 < end; ++i) {
        if (groups_[i].code != 9) continue;
        std::string_view name = trimmed(valueOf(groups_[i]));
        std::string_view value = trimmed(valueOf(groups_[i + 1]));
        if (name == "$ACADVER") {
            int release = 0;
            if (value.size() != 6 || value.substr(0, 2) != "AC" ||
                !parseWhole(value.substr(2), release)) {
                return fail(lineOf(groups_[i + 1]), L"the release is not known");
            }
            utf8_ = release >= 1021;
        } else if (name == "$DWGCODEPAGE") {
            codePage_ = dxf_text::codePageNamed(value);
            codePageName_ = value;
            codePageLine_ = lineOf(groups_[i + 1]) + 1;
        } else if (name == "$HANDSEED" && !parseWhole(value, handseed_, 16)) {
            handseed_ = 0;  // left out, as readers leave a seed that does not read
        }
    }
    return true;
}

// The header's variables but those the writer gives. Groups before the first
// variable's name belong to none and are not kept: written after the given
// ones, they would join the last of those.
bool DxfReader::keptHeader(size_t first, size_t end) {
    bool skipped = true;
    for (size_t i = first; i < end; ++i) {
        if (groups_[i].code == 9) {
            std::string_view name = trimmed(valueOf(groups_[i]));
            skipped = name == "$ACADVER" || name == "$DWGCODEPAGE" || name == "$HANDSEED";
        }
        if (skipped) continue;
        std::string_view value;
        if (!keptValue(groups_[i], value)) return false;
        parts_->header.push_back(DxfGroup{groups_[i].code, std::string(value)});
    }
    return true;
}

bool DxfReader::kept(size_t first, size_t end, std::vector<DxfGroup>& groups) {
    groups.reserve(end - first);
    for (size_t i = first; i < end; ++i) {
        std::string_view value;
        if (!keptValue(groups_[i], value)) return false;
        groups.push_back(DxfGroup{groups_[i].code, std::string(value)});
    }
    return true;
}

// Every table and record; the (first) table of applications and its records
// as such, a second one kept as it is.
bool DxfReader::tables(size_t first, size_t end) {
    bool apps = false;
    bool inTable = false;
    for (const Record& record : recordsOf(first, end)) {
        std::string_view kind = trimmed(valueOf(groups_[record.first]));
        bool ok = true;
        if (kind == "TABLE") {
            inTable = true;
            std::string_view table;
            for (size_t i = record.first + 1; i < record.end; ++i) {
                if (groups_[i].code == 2) table = trimmed(valueOf(groups_[i]));
            }
            apps = table == "APPID" && !appTable_;
            appTable_ = appTable_ || apps;
            blockRecordTable_ = blockRecordTable_ || table == "BLOCK_RECORD";
            ok = add(apps ? Role::kAppTable : Role::kRecord, DxfSection::kTables, record);
        } else if (kind == "ENDTAB") {
            apps = false;  // a record after it belongs to no table of applications
            inTable = false;
        } else {
            bool app = apps && kind == "APPID";
            ok = add(app ? Role::kAppId : Role::kRecord, DxfSection::kTables, record, !inTable);
        }
        if (!ok) return false;
    }
    return true;
}

bool DxfReader::items(size_t first, size_t end, DxfSection section) {
    const std::vector<Record> records = recordsOf(first, end);
    for (size_t i = 0; i < records.size(); ++i) {
        if (i + kAhead < records.size()) prefetch(records[i + kAhead]);
        if (!add(Role::kRecord, section, records[i])) return false;
    }
    return true;
}

// Records lie hundreds of bytes apart in the text and in the groups, too far
// for the processor to foresee a pass that looks at each one's first lines:
// those of a record a few ahead are asked for before they are read.
void DxfReader::prefetch(const Record& record) const {
    const Group& first = groups_[record.first];
    __builtin_prefetch(&first);
    __builtin_prefetch(bytes_.data() + first.offset);
}

// Adds the record with its handle.
bool DxfReader::add(Role role, DxfSection section, const Record& record, bool outsideTable) {
    Item item{role, section, record, 0, 0, outsideTable};
    const int code = handleCodeOf(trimmed(valueOf(groups_[record.first])));
    for (size_t i = record.first + 1; i < record.end; ++i) {
        if (groups_[i].code != code) continue;
        if (!parseWhole(valueOf(groups_[i]), item.handle, 16) || item.handle == 0) {
            return fail(lineOf(groups_[i]) + 1, L"the handle is not a hexadecimal number");
        }
        item.handleGroup = i;
        break;
    }
    items_.push_back(item);
    return true;
}

size_t DxfReader::xdataStart(const Record& record) const {
    size_t at = record.first + 1;
    while (at < record.end && groups_[at].code != host_codes::kAppName) ++at;
    return at;
}

// The text of a value: UTF-8 from release 2007 on, the header's code page
// before; escapes decoded in both. A code page not known here reads ASCII
// only.
bool DxfReader::decode(const Group& group, std::wstring& text) {
    return decode(valueOf(group), lineOf(group) + 1, text);
}

// The same for bytes of the value on line.
bool DxfReader::decode(std::string_view bytes, size_t line, std::wstring& text) {
    if (dxf_text::decode(bytes, utf8_ ? dxf_text::kUtf8 : codePage_, text)) return true;
    if (utf8_) return fail(line, L"the text is not UTF-8");
    const std::wstring page = L"the code page \"" + shown(codePageName_.substr(0, 40)) + L"\"";
    if (codePage_ == 0) {
        return fail(line, L"the text is not ASCII, and " + page +
                              (places_ != nullptr ? L" named at " : L" named on ") +
                              place(codePageLine_) + L" is not known");
    }
    return fail(line, L"the text does not read in " + page);
}

// A value as the database keeps it, in UTF-8: most are plain ASCII, the
// file's text as it is, and so is UTF-8 without escapes, once checked; any
// other is converted into keptText_, valid until the next value.
bool DxfReader::keptValue(const Group& group, std::string_view& value) {
    value = valueOf(group);
    if (dxf_text::readsAsItself(value)) return true;
    if (utf8_ && value.find("\\U+") == std::string_view::npos) {
        std::wstring checked;
        if (!utf8::decode(std::string(value), checked)) {
            return fail(lineOf(group) + 1, L"the text is not UTF-8");
        }
        return true;
    }
    std::wstring text;
    if (!decode(group, text)) return false;
    keptText_.clear();
    dxf_text::append(keptText_, text.c_str(), dxf_text::kUtf8);
    value = keptText_;
    return true;
}

// A name, a record's kind or a section's, in UTF-8 with escapes decoded, so
// that one holding a line end or bytes above ASCII is written as it was read
// and reads again as the same name. Most are plain ASCII, kept as they are.
bool DxfReader::nameOf(std::string_view bytes, size_t line, std::string& name) {
    // Looked at byte by byte: a name is a few bytes long.
    if (std::none_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80 || c == '\\'; })) {
        name.assign(bytes);
        return true;
    }
    std::wstring text;
    if (!decode(bytes, line, text)) return false;
    name.clear();
    // A lone surrogate has no UTF-8 form: it stays its escape.
    if (!utf8::encode(text.c_str(), name)) dxf_text::append(name, text.c_str(), dxf_text::kUtf8);
    return true;
}

bool DxfReader::real(size_t at, double& value) {
    if (parseReal(valueOf(groups_[at]), value)) return true;
    return fail(lineOf(groups_[at]) + 1, L"the value is not a number");
}

// The values of a modelled kind's own groups: the first of each code after
// the kind's subclass marker (or anywhere when it has none); taken gets the
// index of each group read.
bool DxfReader::ownValues(const Record& record, const DxfEntities::Kind& kind,
                          DxfEntities::Values& values, std::vector<size_t>& taken) {
    const size_t end = xdataStart(record);
    size_t start = record.first + 1;
    for (size_t i = start; i < end; ++i) {
        if (groups_[i].code == 100 && trimmed(valueOf(groups_[i])) == kind.subclass) {
            start = i + 1;
            break;
        }
    }
    auto find = [&](int code) {
        for (size_t i = start; i < end; ++i) {
            if (groups_[i].code == code) return i;
        }
        return end;
    };
    for (int code : kind.codes) {
        if (code == 0) break;
        if (DxfEntities::isPointCode(code)) {
            AcGePoint3d& point = values.points[code - 10];
            double* axes[3] = {&point.x, &point.y, &point.z};
            for (int axis = 0; axis < 3; ++axis) {
                size_t at = find(code + 10 * axis);
                if (at == end) continue;
                if (!real(at, *axes[axis])) return false;
                taken.push_back(at);
            }
            continue;
        }
        size_t at = find(code);
        if (at == end) continue;
        taken.push_back(at);
        if (code == 1 ? !decode(groups_[at], values.text) : !real(at, values.real)) return false;
    }
    return true;
}

// The table of applications, or one of its records, with its own group: the
// table's count of records (written as the database counts them), or the
// record's name; taken gets the group's index.
bool DxfReader::appOf(const Item& item, std::unique_ptr<AcDbObject>& object,
                      std::vector<size_t>& taken) {
    const int own = item.role == Role::kAppTable ? 70 : 2;
    size_t at = item.record.first + 1;
    const size_t end = xdataStart(item.record);
    while (at < end && groups_[at].code != own) ++at;
    if (item.role == Role::kAppTable) {
        if (at < end) taken.push_back(at);
        object = std::make_unique<AcDbRegAppTable>();
        return true;
    }
    auto record = std::make_unique<AcDbRegAppTableRecord>();
    std::wstring name;
    if (at < end) {
        taken.push_back(at);
        if (!decode(groups_[at], name)) return false;
    }
    if (name.empty()) {
        return fail(lineOf(groups_[item.record.first]), L"the application has no name");
    }
    DatabaseBuilder::setName(*record, std::move(name));
    object = std::move(record);
    return true;
}

// The object of one record: the table of applications or one of its records,
// one of a modelled kind with its geometry, or a plain entity or object; each
// with the record's other groups kept.
bool DxfReader::recordOf(const Item& item, std::unique_ptr<AcDbObject>& object) {
    const std::string_view kind = trimmed(valueOf(groups_[item.record.first]));
    const bool drawn =
        (item.section == DxfSection::kEntities || item.section == DxfSection::kBlocks) &&
        kind != "BLOCK" && kind != "ENDBLK";
    const bool app = item.role != Role::kRecord;
    const DxfEntities::Kind* modelled = drawn ? DxfEntities::named(kind) : nullptr;
    DxfEntities::Values values;
    std::vector<size_t>& taken = taken_;
    taken.clear();
    if (app && !appOf(item, object, taken)) return false;
    if (modelled != nullptr && !ownValues(item.record, *modelled, values, taken)) return false;
    const size_t ownFirst =
        taken.empty() ? item.record.end : *std::min_element(taken.begin(), taken.end());

    const size_t end = xdataStart(item.record);
    // Room for the groups kept, not for the handle and values taken.
    const size_t own = end - item.record.first - 1;
    const bool ownHandle = item.handleGroup != 0 && item.handleGroup < end;
    size_t valueBytes = 0;
    for (size_t i = item.record.first + 1; i < end; ++i) valueBytes += groups_[i].size;
    DxfRecord::Owned record = DxfRecord::make(
        DxfKeptGroups::bytesFor(own - taken.size() - (ownHandle ? 1 : 0), valueBytes));
    if (!nameOf(kind, lineOf(groups_[item.record.first]) + 1, record->kind)) return false;
    record->section = item.section;
    record->outsideTable = item.outsideTable;
    // Also when the file gave none, so that the handle reads back as the record's.
    record->handleCode = handleCodeOf(kind);
    for (size_t i = item.record.first + 1; i < end; ++i) {
        const auto size = static_cast<uint32_t>(record->groups.size());
        if (i == item.handleGroup) record->handleAt = size;
        if (i == ownFirst) record->ownAt = size;
        if (i == item.handleGroup || std::find(taken.begin(), taken.end(), i) != taken.end()) {
            continue;
        }
        std::string_view value;
        if (!keptValue(groups_[i], value)) return false;
        record->groups.add(groups_[i].code, value);
    }
    if (taken.empty()) record->ownAt = static_cast<uint32_t>(record->groups.size());

    if (modelled != nullptr) {
        std::unique_ptr<AcDbEntity> entity(modelled->make());
        modelled->set(*entity, values);
        object = std::move(entity);
    } else if (drawn) {
        object = std::make_unique<AcDbEntity>();
    } else if (!app) {  // appOf made the table of applications and its records
        object = std::make_unique<AcDbObject>();
    }
    DatabaseBuilder::takeRecord(*object, record.release());
    return true;
}

// One xdata node from the group at, which moves past the groups it takes.
// Its string or bytes are the reader's, until the next node.
bool DxfReader::xdataNode(size_t& at, size_t end, resbuf& node) {
    const Group& g = groups_[at];
    if (!host_codes::isXdataCode(g.code)) {
        return fail(lineOf(g),
                    L"the group code " + std::to_wstring(g.code) + L" does not belong in xdata");
    }
    node.restype = static_cast<int16_t>(g.code);
    ads_u_val& value = node.resval;
    bool parsed = true;
    switch (host_codes::payloadOf(g.code)) {
        case Payload::kString: {
            if (!decode(g, text_)) return false;
            value.rstring = &text_[0];
            break;
        }
        case Payload::kChunk: {
            std::string_view hex = trimmed(valueOf(g));
            parsed = hex.size() % 2 == 0 && hex.size() / 2 <= 0x7FFF;
            for (size_t i = 0; parsed && i < hex.size(); ++i) parsed = hexDigit(hex[i]) >= 0;
            if (!parsed) break;
            value.rbinary.clen = static_cast<int16_t>(hex.size() / 2);
            if (value.rbinary.clen > 0) {
                chunk_.resize(hex.size() / 2);
                for (size_t i = 0; i < hex.size(); i += 2) {
                    chunk_[i / 2] = static_cast<char>(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1]));
                }
                value.rbinary.buf = &chunk_[0];
            }
            break;
        }
        case Payload::kPoint:
            parsed = parseReal(valueOf(g), value.rpoint[0]);
            for (int axis = 1; parsed && axis < 3; ++axis) {
                value.rpoint[axis] = 0.0;
                if (at + 1 < end && groups_[at + 1].code == g.code + 10 * axis) {
                    ++at;
                    if (!parseReal(valueOf(groups_[at]), value.rpoint[axis])) {
                        return fail(lineOf(groups_[at]) + 1, L"the value is not a number");
                    }
                }
            }
            break;
        case Payload::kReal:
            parsed = parseReal(valueOf(g), value.rreal);
            break;
        case Payload::kShort:
            parsed = parseDecimal(valueOf(g), value.rint);
            break;
        case Payload::kLong:
            parsed = parseDecimal(valueOf(g), value.rlong);
            break;
        case Payload::kOther:
            break;
    }
    if (!parsed) return fail(lineOf(g) + 1, L"the value does not fit its group code");
    ++at;
    return true;
}

// Packs one xdata node from the group at, which moves past the groups it
// takes. A short string of ASCII without escapes, as most are, is packed
// straight from its line, and a real or integer that reads, straight from
// its value; any other node, or one that does not read (which xdataNode
// then reports), goes through a node.
bool DxfReader::packNode(size_t& at, size_t end) {
    const Group& g = groups_[at];
    const std::string_view value = valueOf(g);
    bool packed = false;
    switch (host_codes::isXdataCode(g.code) ? host_codes::payloadOf(g.code) : Payload::kOther) {
        case Payload::kString:
            packed = g.code != host_codes::kAppName && value.size() <= XdataBlock::kMostNarrow &&
                     dxf_text::readsAsItself(value);
            if (packed) packer_.addNarrow(g.code, value);
            break;
        case Payload::kReal:
            packed = packNumber<double>(packer_, g.code, value, parseReal);
            break;
        case Payload::kShort:
            packed = packNumber<int16_t>(packer_, g.code, value, parseDecimal<int16_t>);
            break;
        case Payload::kLong:
            packed = packNumber<int32_t>(packer_, g.code, value, parseDecimal<int32_t>);
            break;
        default:
            break;
    }
    if (packed) {
        ++at;
        return true;
    }
    resbuf node{};
    if (!xdataNode(at, end, node)) return false;
    packer_.add(node);
    return true;
}

// The record's xdata: its groups from the first 1001 one on, packed as they
// come, which xdata keeps application by application.
Acad::ErrorStatus DxfReader::xdataOf(const Record& record, ObjectXdata& xdata) {
    size_t at = xdataStart(record);
    while (at < record.end) {
        packer_.clear();
        const size_t name = at;
        do {
            if (!packNode(at, record.end)) return Acad::eBadDxfFile;
        } while (at < record.end && groups_[at].code != host_codes::kAppName);
        // Groups after its name give the application values; its name alone
        // removes it.
        const bool values = at - name > 1;
        XdataBlock block = packer_.block();
        if (block.isNull()) return Acad::eOutOfMemory;
        // Most records hold one application's xdata, which needs no search.
        const bool only = at == record.end && found_.empty();
        if (only && values) xdata.keepAsFound(std::move(block), packer_.counted());
        if (only) return Acad::eOk;
        found_.add(std::move(block), packer_.counted(), values);
    }
    found_.moveTo(xdata);
    return Acad::eOk;
}

Acad::ErrorStatus DxfReader::read(DatabaseBuilder& database) {
    try {
        if (!split() || !sections()) return stopped_ ? Acad::eUserBreak : Acad::eBadDxfFile;
        const Acad::ErrorStatus status = fill(database);
        if (status != Acad::eOk || !progress_) return status;
        return report(kPasses * static_cast<uint64_t>(bytes_.size())) ? Acad::eOk
                                                                      : Acad::eUserBreak;
    } catch (const std::bad_alloc&) {
        return Acad::eOutOfMemory;
    }
}

// Makes the objects in the order of the file, the table of applications
// first when the file has none. Items without a handle, and a table or an
// ACAD record the file lacks, get handles after the highest one the file
// uses, and not below its seed.
Acad::ErrorStatus DxfReader::fill(DatabaseBuilder& database) {
    database.setCodePage(codePage_ != 0 ? codePage_ : dxf_text::kWestern);
    const unsigned long long kept = highestKeptHandle();
    // The handles below the file's seed may be its maker's (of objects since
    // erased): none of them is given, and a save keeps the seed.
    const unsigned long long reserved = std::max(kept, handseed_ > 0 ? handseed_ - 1 : 0);
    unsigned long long next = reserved;
    for (const Item& item : items_) next = std::max(next, item.handle);
    ++next;
    // Room for every object at once, the table and the record of ACAD the
    // file may lack included, instead of growing as they come.
    constexpr size_t kMadeUp = 2;
    database.reserve(items_.size() + kMadeUp);
    if (!appTable_ && !addAppTable(database, next)) return Acad::eBadDxfFile;
    const Acad::ErrorStatus status = addItems(database, next);
    if (status != Acad::eOk) return status;
    if (!addAcad(database, next)) return Acad::eBadDxfFile;
    if (kept == std::numeric_limits<unsigned long long>::max()) {
        fail(0, L"no handle is left after those of the sections kept as they are");
        return Acad::eBadDxfFile;
    }
    // A null seed says the handles ran out; it stays so.
    if (!database.handseed().isNull() && !(AcDbHandle(reserved) < database.handseed())) {
        database.setHandseed(AcDbHandle(reserved + 1));
    }
    database.takeFileParts(parts_.release());
    return Acad::eOk;
}

// The table of applications, for a file that has none, under next.
bool DxfReader::addAppTable(DatabaseBuilder& database, unsigned long long& next) {
    auto table = std::make_unique<AcDbRegAppTable>();
    if (database.add(table.get(), AcDbHandle(next++)) != Acad::eOk) {
        return fail(0, L"no handle is left for the table of applications");
    }
    database.setAppTable(table.get());
    table.release()->close();
    return true;
}

// The objects of the items, in the order of the file; those without a
// handle get next.
Acad::ErrorStatus DxfReader::addItems(DatabaseBuilder& database, unsigned long long& next) {
    for (const Item& item : items_) {
        if (!advanced(1, groups_[item.record.first].offset)) return Acad::eUserBreak;
        if (groups_[item.record.first].offset >= nextLetGo_) letGoBefore(item.record.first);
        std::unique_ptr<AcDbObject> object;
        if (!recordOf(item, object)) return Acad::eBadDxfFile;
        const Acad::ErrorStatus kept = xdataOf(item.record, DatabaseBuilder::xdata(*object));
        if (kept != Acad::eOk) return kept;
        AcDbHandle handle(item.handle != 0 ? item.handle : next++);
        if (database.add(object.get(), handle) != Acad::eOk) {
            fail(lineOf(groups_[item.record.first]),
                 item.handle != 0 ? L"the handle is used twice" : L"no handle is left for it");
            return Acad::eBadDxfFile;
        }
        AcDbObject* added = object.release();
        if (item.role == Role::kAppTable) {
            database.setAppTable(static_cast<AcDbRegAppTable*>(added));
        } else if (item.role == Role::kAppId) {
            database.addApp(static_cast<AcDbRegAppTableRecord*>(added));
        }
        added->close();
    }
    return Acad::eOk;
}

// Items come in the order of the file, and what the header, the kept
// sections and the tables gave is copied by now: the groups before group,
// the first of the item at hand, and the text before its value are read no
// more. Their memory goes back to the system, so that the groups and the
// text do not stay beside the database that grows from them.
void DxfReader::letGoBefore(size_t group) {
    memory_advice::discardPages(groups_.data(), group * sizeof(Group));
    const size_t offset = groups_[group].offset;
    if (letGo_) letGo_(offset);
    nextLetGo_ = offset + kLetGoStep;
}

// The record of the application ACAD, which every drawing has, for a file
// that lacks it, under next.
bool DxfReader::addAcad(DatabaseBuilder& database, unsigned long long& next) {
    if (database.database().regAppTable()->has(L"ACAD")) return true;
    auto acad = std::make_unique<AcDbRegAppTableRecord>();
    DatabaseBuilder::setName(*acad, L"ACAD");
    if (database.add(acad.get(), AcDbHandle(next++)) != Acad::eOk) {
        return fail(0, L"no handle is left for the application ACAD");
    }
    database.addApp(acad.get());
    acad.release()->close();
    return true;
}

// The highest handle named in a section kept as it is (one not known here).
// No object here holds it, yet a save must not give it to a record it makes.
unsigned long long DxfReader::highestKeptHandle() const {
    unsigned long long highest = 0;
    for (const DxfFileParts::Section& section : parts_->others) {
        for (const DxfGroup& group : section.groups) {
            unsigned long long handle = 0;
            if ((group.code == 5 || group.code == 105) && parseWhole(group.value, handle, 16)) {
                highest = std::max(highest, handle);
            }
        }
    }
    return highest;
}
