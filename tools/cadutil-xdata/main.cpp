// cadutil-xdata: shows the xdata of the objects in DXF files, application by
// application, as dotted pairs and as tagged items, or as one JSON document;
// with --check, reports where it breaks the rules the host holds callers to.

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "AcDbRegAppTable.h"
#include "AcRxClass.h"
#include "ArxDbgAppXdataX.h"
#include "ArxDbgAppXdataXList.h"
#include "ArxRbOper.h"
#include "CMemoryException.h"
#include "CStringArray.h"
#include "FileCheck.h"
#include "HostLimits.h"
#include "JsonText.h"
#include "StatusLine.h"
#include "UniqueResbuf.h"
#include "Utf8.h"
#include "XdataRuleBreak.h"
#include "acut.h"
#include "wcsrt.h"

namespace {

enum ExitCode { kExitClean = 0, kExitRulesBroken = 1, kExitUnreadable = 2 };

// The help text, with the host's limits.
std::wstring usage() {
    const std::wstring bytes = std::to_wstring(host_limits::kMaxXdataBytes);
    const std::wstring units = std::to_wstring(host_limits::kMaxXdataStringUnits);
    return L"usage: cadutil-xdata [--app NAME] [--check] [--json] FILE.dxf...\n"
           L"       cadutil-xdata --help | --version\n"
           L"\n"
           L"Opens each DXF file, ASCII or binary, and shows, for every object with\n"
           L"xdata, its handle and kind (the file's record, and the class the host\n"
           L"gives it) and, per application, the xdata as dotted pairs, then its tagged\n"
           L"items (tag = value) when the xdata is a sequence of tagged items.\n"
           L"\n"
           L"  --app NAME  only the xdata of the application NAME, compared as the host\n"
           L"              compares application names (ASCII letter case ignored)\n"
           L"  --check     instead of showing the xdata, report every place where it\n"
           L"              breaks the host's rules: an application missing from the\n"
           L"              APPID table, more than " +
           bytes +
           L" bytes on one object, a 1000\n"
           L"              string over " +
           units +
           L" characters, braces \"{\" \"}\" that do not\n"
           L"              pair up. A code outside the xdata codes makes the file\n"
           L"              unreadable instead (exit status 2, the line named).\n"
           L"  --json      one JSON document on standard output for all the files\n"
           L"              (the README describes it)\n"
           L"  --help      this text\n"
           L"  --version   the version of the tool\n"
           L"\n"
           L"Exit status: 0 when every file was read (and, with --check, follows the\n"
           L"rules); 1 when --check found a place that breaks them; 2 when a file\n"
           L"cannot be read or the arguments are wrong.\n";
}

// A binary chunk's code, which is also its host data type.
constexpr int kBinaryChunk = 1004;

// Objects shown between two progress lines.
constexpr int kProgressStep = 1000;

struct Options {
    std::wstring app;  // empty for every application
    bool check = false;
    bool json = false;
    bool help = false;
    bool version = false;
    std::vector<std::wstring> files;
};

// Standard output goes through the host's command line, as the dotted pairs
// do, so that both come out in one encoding and in order; progress on the
// same terminal is cleared first.
void say(const std::wstring& text) {
    StatusLine::clearBeforeOutput();
    acutPrintf(L"%s", text.c_str());
}

void complain(const std::wstring& text) {
    std::string bytes;
    utf8::encode(text.c_str(), bytes);
    std::fprintf(stderr, "cadutil-xdata: %s\n", bytes.c_str());
}

bool parse(const std::vector<std::wstring>& args, Options& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        if (arg == L"--help" || arg == L"-h") {
            options.help = true;
        } else if (arg == L"--version") {
            options.version = true;
        } else if (arg == L"--check") {
            options.check = true;
        } else if (arg == L"--json") {
            options.json = true;
        } else if (arg == L"--app") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                complain(L"--app needs an application name");
                return false;
            }
            options.app = args[++i];
        } else if (arg.size() > 1 && arg[0] == L'-') {
            complain(L"unknown option " + arg + L" (--help lists them)");
            return false;
        } else {
            options.files.push_back(arg);
        }
    }
    if (options.files.empty() && !options.help && !options.version) {
        complain(L"no file given (--help explains)");
        return false;
    }
    return true;
}

// Application names compare as the host compares them (its _wcsicmp: ASCII
// letters folded).
bool wanted(const Options& options, const wchar_t* app) {
    return options.app.empty() || (app != nullptr && _wcsicmp(options.app.c_str(), app) == 0);
}

// The kind of record the file gave the object, or null.
const char* recordOf(const AcDbObject& object) {
    return acdbDxfRecordKind(&object);
}

// The kind of record the file gave the object, if any, and its class.
std::wstring kindOf(const AcDbObject& object) {
    std::wstring kind;
    const char* record = recordOf(object);
    if (record != nullptr && utf8::decode(record, kind)) kind += L' ';
    return kind + L"(" + object.isA()->name() + L")";
}

std::wstring handleOf(const AcDbObject& object) {
    wchar_t text[AcDbHandle::kTextLength];
    object.objectHandle().getIntoAsciiBuffer(text, AcDbHandle::kTextLength);
    return text;
}

int lengthOf(const resbuf* chain) {
    int count = 0;
    for (; chain != nullptr; chain = chain->rbnext) ++count;
    return count;
}

// The values of a chain, as dxfToStr renders them, one space apart.
std::wstring valuesOf(const resbuf* chain) {
    std::wstring out;
    CString code;
    CString value;
    for (; chain != nullptr; chain = chain->rbnext) {
        ArxRbOper::dxfToStr(chain, code, value);
        if (!out.empty()) out += L' ';
        out += value.GetString();
    }
    return out;
}

// One tagged item: its tag and a copy of the nodes of its value.
struct TaggedItem {
    std::wstring tag;
    unique_resbuf values;
};

// A copy of count nodes from first on (null for none).
unique_resbuf copyOf(resbuf* first, int count) {
    if (first == nullptr || count <= 0) return unique_resbuf();
    resbuf* last = first;
    for (int i = 1; i < count && last->rbnext != nullptr; ++i) last = last->rbnext;
    unique_resbuf copy(ArxRbOper::duplicateResbufChain(first, last));
    if (!copy) throw std::bad_alloc();
    return copy;
}

// Fills items with the items of store, and returns true, when the store's
// whole chain is a sequence of tagged items. The store's own walk decides: on
// a copy, each tag it lists is removed in turn, and the chain is such a
// sequence exactly when each removal takes the item at the head of the chain
// and nothing is left; what a removal takes is the item. False, too, when a
// copy cannot be made.
bool taggedItems(ArxDbgAppXdataX& store, std::vector<TaggedItem>& items) {
    ArxDbgAppXdataX scratch(store.getAppName(), nullptr);
    scratch.adoptResbufChain(store.allocResbufChain());
    CStringArray tags;
    scratch.GetFlagArray(tags);
    unique_resbuf before(scratch.allocResbufChain());
    for (int i = 0; i < tags.GetSize(); ++i) {
        if (!before) return false;
        resbuf* head = before.get()->rbnext;
        if (head == nullptr || head->restype != 1000 || head->resval.rstring == nullptr ||
            std::wcscmp(tags[i].GetString(), head->resval.rstring) != 0 ||
            !scratch.remove(tags[i].GetString())) {
            return false;
        }
        unique_resbuf after(scratch.allocResbufChain());
        if (!after) return false;
        int taken = lengthOf(head) - lengthOf(after.get()->rbnext);
        items.push_back(TaggedItem{tags[i].GetString(), copyOf(head->rbnext, taken - 1)});
        before = std::move(after);
    }
    return scratch.isEmpty();
}

// What the listing says of a store's items: empty when they are listed in
// items, else why not.
std::wstring itemsOf(ArxDbgAppXdataX& store, const resbuf* chain, std::vector<TaggedItem>& items) {
    long bytes = 0;
    acdbXdSize(chain, &bytes);
    if (bytes > host_limits::kMaxXdataBytes)
        return L"not listed, the xdata is larger than the host allows";
    if (store.isEmpty()) return L"none";
    if (!taggedItems(store, items)) return L"none, the xdata is not a sequence of tagged items";
    return L"";
}

void showApplication(ArxDbgAppXdataX& store) {
    unique_resbuf chain(store.allocResbufChain());
    say(std::wstring(L"application ") + store.getAppName());
    ArxRbOper::printResbufChain(chain.get());
    say(L"\n");
    std::vector<TaggedItem> items;
    const std::wstring none = itemsOf(store, chain.get(), items);
    if (!none.empty()) {
        say(L"items: " + none + L"\n");
        return;
    }
    say(L"items:\n");
    for (const TaggedItem& item : items) {
        say(L"  " + item.tag + L" = " + valuesOf(item.values.get()) + L"\n");
    }
}

// The value of one node in JSON, by the host data type of its code.
std::wstring jsonValueOf(const resbuf& node) {
    switch (ArxRbOper::dxfCodeToDataType(node.restype)) {
        case RTSHORT:
            return std::to_wstring(node.resval.rint);
        case RTLONG:
            return std::to_wstring(node.resval.rlong);
        case RTREAL:
            return JsonText::number(node.resval.rreal);
        case RTPOINT:
        case RT3DPOINT:
            return L"[" + JsonText::number(node.resval.rpoint[0]) + L", " +
                   JsonText::number(node.resval.rpoint[1]) + L", " +
                   JsonText::number(node.resval.rpoint[2]) + L"]";
        case RTSTR:
            return JsonText::quoted(node.resval.rstring);
        case kBinaryChunk: {
            CString hex;
            return JsonText::quoted(
                ArxRbOper::bytesToHexStr(node.resval.rbinary.buf, node.resval.rbinary.clen, hex));
        }
        default:
            break;
    }
    // Whatever else xdata cannot hold: as text, the way the dotted pairs show
    // the value.
    CString code;
    CString value;
    ArxRbOper::dxfToStr(&node, code, value);
    return JsonText::quoted(value.GetString());
}

// The nodes from first up to end (not included; null for the chain's end) as
// an array of code/value pairs.
std::wstring jsonPairsOf(const resbuf* first, const resbuf* end = nullptr) {
    std::wstring out = L"[";
    for (const resbuf* node = first; node != end; node = node->rbnext) {
        if (node != first) out += L", ";
        out += L"{\"code\": " + std::to_wstring(node->restype) + L", \"value\": " +
               jsonValueOf(*node) + L"}";
    }
    return out + L"]";
}

bool isControl(const resbuf* node, const wchar_t* brace) {
    return node != nullptr && node->restype == 1002 && node->resval.rstring != nullptr &&
           std::wcscmp(node->resval.rstring, brace) == 0;
}

// The kind of a tagged item by the code of its one value node, named for the
// store's accessor that writes it.
const wchar_t* itemKindOf(int code) {
    static constexpr struct {
        int code;
        const wchar_t* kind;
    } kKinds[] = {
        {1000, L"string"}, {1003, L"layer"},    {1004, L"binary"},       {1005, L"handle"},
        {1010, L"point"},  {1011, L"position"}, {1012, L"displacement"}, {1013, L"direction"},
        {1040, L"real"},   {1041, L"distance"}, {1042, L"scale"},        {1070, L"integer"},
        {1071, L"long"},
    };
    for (const auto& known : kKinds) {
        if (known.code == code) return known.kind;
    }
    return L"other";
}

// An item of one node has that node's kind and value; any other (a list in
// braces) is a "list" of the nodes between its braces.
std::wstring jsonItemOf(const TaggedItem& item) {
    const resbuf* first = item.values.get();
    std::wstring out = L"{\"tag\": " + JsonText::quoted(item.tag) + L", \"kind\": ";
    if (first != nullptr && first->rbnext == nullptr && first->restype != 1002) {
        return out + L"\"" + itemKindOf(first->restype) + L"\", \"value\": " + jsonValueOf(*first) +
               L"}";
    }
    const resbuf* last = first;
    while (last != nullptr && last->rbnext != nullptr) last = last->rbnext;
    const bool braced = last != first && isControl(first, L"{") && isControl(last, L"}");
    return out + L"\"list\", \"value\": " +
           (braced ? jsonPairsOf(first->rbnext, last) : jsonPairsOf(first)) + L"}";
}

std::wstring jsonApplicationOf(ArxDbgAppXdataX& store) {
    unique_resbuf chain(store.allocResbufChain());
    std::vector<TaggedItem> items;
    const bool listed = itemsOf(store, chain.get(), items).empty() || store.isEmpty();
    std::wstring out = L"{\"name\": " + JsonText::quoted(store.getAppName()) + L", \"xdata\": " +
                       jsonPairsOf(chain.get()) + L", \"items\": ";
    if (!listed) return out + L"null}";
    out += L"[";
    for (size_t i = 0; i < items.size(); ++i) out += (i == 0 ? L"" : L", ") + jsonItemOf(items[i]);
    return out + L"]}";
}

// How an object's xdata came out of a listing.
enum class Listed { kNoXdata, kNoneWanted, kShown };

// The head of an object's listing: a line, or the opening of its JSON object
// (after a comma unless it is the file's first).
void sayObjectHead(const Options& options, const AcDbObject& object, bool first) {
    if (!options.json) {
        say(L"\nobject " + handleOf(object) + L" " + kindOf(object) + L"\n");
        return;
    }
    const char* record = recordOf(object);
    std::wstring recordText;
    const bool named = record != nullptr && utf8::decode(record, recordText);
    say(std::wstring(first ? L"\n" : L",\n") + L"{\"handle\": " +
        JsonText::quoted(handleOf(object)) + L", \"record\": " +
        (named ? JsonText::quoted(recordText) : L"null") + L", \"class\": " +
        JsonText::quoted(object.isA()->name()) + L", \"applications\": [");
}

// Lists the object's xdata of the wanted applications, as text or as a JSON
// object.
Listed listObject(const Options& options, AcDbObject& object, bool first) {
    ArxDbgAppXdataXList list(&object);
    if (list.entries() == 0) return Listed::kNoXdata;
    Listed listed = Listed::kNoneWanted;
    for (int i = 0; i < list.entries(); ++i) {
        ArxDbgAppXdataX* store = list.at(i);
        if (!wanted(options, store->getAppName())) continue;
        const bool firstShown = listed != Listed::kShown;
        if (firstShown) sayObjectHead(options, object, first);
        if (options.json) {
            say((firstShown ? L"" : L", ") + jsonApplicationOf(*store));
        } else {
            showApplication(*store);
        }
        listed = Listed::kShown;
    }
    if (listed == Listed::kShown && options.json) say(L"]}");
    return listed;
}

// The place of node within its application's group, from 1 for the 1001 node.
int placeInGroup(const resbuf* xdata, const resbuf* node) {
    int place = 0;
    for (const resbuf* at = xdata; at != nullptr; at = at->rbnext) {
        place = at->restype == 1001 ? 1 : place + 1;
        if (at == node) return place;
    }
    return 0;
}

std::wstring describe(const XdataRuleBreak& found, const resbuf* xdata) {
    using Rule = XdataRuleBreak::Rule;
    std::wstring app = found.application != nullptr ? found.application : L"";
    std::wstring at = L", node " + std::to_wstring(placeInGroup(xdata, found.node));
    switch (found.rule) {
        case Rule::kUnregisteredApplication:
            return L"application " + app + L" is not in the APPID table";
        case Rule::kTooLarge:
            return L"the xdata takes " + std::to_wstring(found.amount) + L" bytes, over " +
                   std::to_wstring(host_limits::kMaxXdataBytes);
        case Rule::kStringTooLong:
            return L"application " + app + L": a 1000 string of " + std::to_wstring(found.amount) +
                   L" characters, over " + std::to_wstring(host_limits::kMaxXdataStringUnits) + at;
        case Rule::kNotXdataCode:
            return L"application " + app + L": the code " + std::to_wstring(found.node->restype) +
                   L" does not belong in xdata" + at;
        case Rule::kBadChunk:
            return L"application " + app + L": a binary chunk of a bad length" + at;
        case Rule::kUnbalancedBrace:
            return L"application " + app +
                   (std::wcscmp(found.node->resval.rstring, L"{") == 0
                        ? L": a \"{\" that is never closed"
                        : L": a \"}\" with no \"{\" before it") +
                   at;
    }
    return L"";
}

// The name of a rule in JSON.
const wchar_t* ruleNameOf(XdataRuleBreak::Rule rule) {
    using Rule = XdataRuleBreak::Rule;
    static constexpr struct {
        Rule rule;
        const wchar_t* name;
    } kNames[] = {
        {Rule::kUnregisteredApplication, L"unregistered-application"},
        {Rule::kTooLarge, L"too-large"},
        {Rule::kStringTooLong, L"string-too-long"},
        {Rule::kNotXdataCode, L"not-an-xdata-code"},
        {Rule::kBadChunk, L"bad-chunk"},
        {Rule::kUnbalancedBrace, L"unbalanced-brace"},
    };
    for (const auto& known : kNames) {
        if (known.rule == rule) return known.name;
    }
    return L"";
}

// One place that breaks the rules: a line, or a JSON object after a comma
// unless it is the file's first.
void report(const Options& options, const std::wstring& file, const AcDbObject& object,
            const XdataRuleBreak& found, const resbuf* xdata, bool first) {
    if (!options.json) {
        say(file + L": object " + handleOf(object) + L": " + describe(found, xdata) + L"\n");
        return;
    }
    const bool inGroup = found.rule != XdataRuleBreak::Rule::kTooLarge;
    say(std::wstring(first ? L"\n" : L",\n") + L"{\"handle\": " +
        JsonText::quoted(handleOf(object)) + L", \"application\": " +
        JsonText::quoted(found.application) + L", \"rule\": \"" + ruleNameOf(found.rule) +
        L"\", \"node\": " + (inGroup ? std::to_wstring(placeInGroup(xdata, found.node)) : L"null") +
        L", \"amount\": " + std::to_wstring(found.amount) + L", \"message\": " +
        JsonText::quoted(describe(found, xdata)) + L"}");
}

// Reports where the object's xdata of the wanted applications breaks the
// host's rules; the number of places. found is the number reported before in
// the file.
int checkObject(const Options& options, const std::wstring& file, AcDbObject& object,
                const AcDbRegAppTable* table, int found) {
    unique_resbuf xdata(object.xData());
    if (!xdata) return 0;
    std::vector<XdataRuleBreak> breaks;
    if (acdbXdataRuleBreaks(xdata.get(), table, breaks) != Acad::eOk) throw std::bad_alloc();
    bool hasWanted = false;
    for (const resbuf* node = xdata.get(); node != nullptr; node = node->rbnext) {
        if (node->restype == 1001 && wanted(options, node->resval.rstring)) hasWanted = true;
    }
    int count = 0;
    for (const XdataRuleBreak& place : breaks) {
        bool mine = place.rule == XdataRuleBreak::Rule::kTooLarge
                        ? hasWanted
                        : wanted(options, place.application);
        if (!mine) continue;
        report(options, file, object, place, xdata.get(), found + count == 0);
        ++count;
    }
    return count;
}

// Progress on the terminal's status line, for a person watching a long file,
// blanked at the end.
class Progress {
  public:
    explicit Progress(const std::wstring& file) { utf8::encode(file.c_str(), file_); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress() { StatusLine::show(""); }

    // How far reading the file has come, in whole percent; the reader tells
    // it from time to time, and last at the end, where the line is blanked.
    bool reading(uint64_t done, uint64_t total) {
        const int percent = done < total ? static_cast<int>(done * 100 / total) : 100;
        if (percent == 100 || percent == percent_) return true;
        percent_ = percent;
        StatusLine::show(file_ + ": reading " + std::to_string(percent) + "%");
        return true;
    }

    void at(int index, int objects) {
        if (index % kProgressStep != 0 || objects <= kProgressStep) return;
        StatusLine::show(file_ + ": object " + std::to_string(index) + " of " +
                         std::to_string(objects));
    }

  private:
    std::string file_;
    int percent_ = -1;  // of the file read, as last shown
};

// The database of file, or null after saying why it cannot be read.
std::unique_ptr<AcDbDatabase> openDrawing(const Options& options, const std::wstring& file) {
    std::wstring message = FileCheck::whyUnreadable(file);
    std::unique_ptr<AcDbDatabase> db;
    if (message.empty()) {
        Progress progress(file);
        const Acad::ErrorStatus status = AcDbDatabase::dxfIn(
            file.c_str(), db, &message,
            [&progress](uint64_t done, uint64_t total) { return progress.reading(done, total); });
        if (status != Acad::eOk) {
            db.reset();
            if (message.empty()) message = L"the file cannot be read";
        }
    }
    if (db) return db;
    complain(file + L": " + message);
    if (options.json) say(L"\"error\": " + JsonText::quoted(message));
    return nullptr;
}

// What a listing that showed no object says: that no object has xdata, or
// none of the application asked for while others have some.
std::wstring nothingListed(const Options& options, bool anyXdata) {
    if (anyXdata && !options.app.empty()) return L"no object has xdata of " + options.app + L"\n";
    return L"no object has xdata\n";
}

// Shows or checks one file; the exit code it calls for. In JSON, the file's
// members after its name.
ExitCode showOrCheck(const Options& options, const std::wstring& file) {
    std::unique_ptr<AcDbDatabase> db = openDrawing(options, file);
    if (!db) return kExitUnreadable;
    if (options.json) say(options.check ? L"\"places\": [" : L"\"objects\": [");
    if (!options.check && !options.json) say(file + L"\n");
    int shown = 0;
    int broken = 0;
    bool anyXdata = false;
    Progress progress(file);
    for (int i = 0; i < db->numObjects(); ++i) {
        progress.at(i, db->numObjects());
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, db->objectIdAt(i), AcDb::kForRead) != Acad::eOk) continue;
        if (options.check) {
            broken += checkObject(options, file, *object, db->regAppTable(), broken);
        } else {
            const Listed listed = listObject(options, *object, shown == 0);
            if (listed != Listed::kNoXdata) anyXdata = true;
            if (listed == Listed::kShown) ++shown;
        }
        object->close();
    }
    if (options.json) {
        say(L"]");
    } else if (options.check) {
        say(file + (broken == 0
                        ? L": the xdata follows the host's rules\n"
                        : L": " + std::to_wstring(broken) + L" places break the host's rules\n"));
    } else {
        if (shown == 0) say(nothingListed(options, anyXdata));
        say(L"\n");
    }
    if (options.check) return broken == 0 ? kExitClean : kExitRulesBroken;
    return kExitClean;
}

// One file, whatever becomes of it; in JSON, its object in the document.
ExitCode oneFile(const Options& options, const std::wstring& file, bool first) {
    if (options.json)
        say(std::wstring(first ? L"" : L",\n") + L"{\"file\": " + JsonText::quoted(file) + L", ");
    ExitCode code = kExitUnreadable;
    try {
        code = showOrCheck(options, file);
    } catch (const std::bad_alloc&) {
        complain(file + L": out of memory");
    } catch (CMemoryException*) {
        complain(file + L": out of memory");
    }
    if (options.json) say(L"}");
    return code;
}

int run(const std::vector<std::wstring>& args) {
    Options options;
    if (!parse(args, options)) return kExitUnreadable;
    if (options.help) {
        say(usage());
        return kExitClean;
    }
    if (options.version) {
        say(L"cadutil-xdata " CADUTIL_VERSION L"\n");
        return kExitClean;
    }
    int result = kExitClean;
    if (options.json) say(L"{\"files\": [\n");
    for (size_t i = 0; i < options.files.size(); ++i) {
        const ExitCode code = oneFile(options, options.files[i], i == 0);
        if (code > result) result = code;
    }
    if (options.json) say(L"\n]}\n");
    return result;
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) {
    return run(std::vector<std::wstring>(argv + 1, argv + argc));
}
#else
int main(int argc, char** argv) {
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg;
        if (!utf8::decode(argv[i], arg)) {
            std::fprintf(stderr, "cadutil-xdata: an argument is not UTF-8: %s\n", argv[i]);
            return kExitUnreadable;
        }
        args.push_back(arg);
    }
    return run(args);
}
#endif
