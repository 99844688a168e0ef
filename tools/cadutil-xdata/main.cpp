// cadutil-xdata: shows the xdata of the objects in DXF files, application by
// application, as dotted pairs and as tagged items; with --check, reports
// where it breaks the rules the host holds callers to.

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
#include "Terminal.h"
#include "UniqueResbuf.h"
#include "Utf8.h"
#include "XdataRuleBreak.h"
#include "acut.h"
#include "wcsrt.h"

namespace {

enum ExitCode { kExitClean = 0, kExitRulesBroken = 1, kExitUnreadable = 2 };

constexpr const wchar_t* kUsage =
    L"usage: cadutil-xdata [--app NAME] [--check] FILE.dxf...\n"
    L"\n"
    L"Opens each DXF file, ASCII or binary, and shows, for every object with\n"
    L"xdata, its handle and kind (the file's record, and the class the host\n"
    L"gives it) and, per application, the xdata as dotted pairs, then its tagged\n"
    L"items (tag = value) when the xdata is a sequence of tagged items.\n"
    L"\n"
    L"  --app NAME  only the xdata of the application NAME (letter case ignored)\n"
    L"  --check     instead of showing the xdata, report every place where it\n"
    L"              breaks the host's rules: an application missing from the\n"
    L"              APPID table, more than 16384 bytes on one object, a 1000\n"
    L"              string over 255 characters, a code outside the xdata codes,\n"
    L"              braces \"{\" \"}\" that do not pair up\n"
    L"  --help      this text\n"
    L"\n"
    L"Exit status: 0 when every file was read (and, with --check, follows the\n"
    L"rules); 1 when --check found a place that breaks them; 2 when a file\n"
    L"cannot be read or the arguments are wrong.\n";

// Objects shown between two progress lines.
constexpr int kProgressStep = 1000;

struct Options {
    std::wstring app;  // empty for every application
    bool check = false;
    bool help = false;
    std::vector<std::wstring> files;
};

// Standard output goes through the host's command line, as the dotted pairs
// do, so that both come out in one encoding and in order.
void say(const std::wstring& text) {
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
        } else if (arg == L"--check") {
            options.check = true;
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
    if (options.files.empty() && !options.help) {
        complain(L"no file given (--help explains)");
        return false;
    }
    return true;
}

bool wanted(const Options& options, const wchar_t* app) {
    return options.app.empty() || (app != nullptr && _wcsicmp(options.app.c_str(), app) == 0);
}

// The kind of record the file gave the object, if any, and its class.
std::wstring kindOf(const AcDbObject& object) {
    std::wstring kind;
    const char* record = acdbDxfRecordKind(&object);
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

// The values of count nodes from first, as dxfToStr renders them, one space
// apart.
std::wstring valuesOf(const resbuf* first, int count) {
    std::wstring out;
    CString code;
    CString value;
    for (; first != nullptr && count > 0; first = first->rbnext, --count) {
        ArxRbOper::dxfToStr(first, code, value);
        if (!out.empty()) out += L' ';
        out += value.GetString();
    }
    return out;
}

// Sets items to "tag = value" for each item of store, and returns true, when
// the store's whole chain is a sequence of tagged items. The store's own walk
// decides: on a copy, each tag it lists is removed in turn, and the chain is
// such a sequence exactly when each removal takes the item at the head of the
// chain and nothing is left; what a removal takes is the item. False, too,
// when a copy cannot be made.
bool taggedItems(ArxDbgAppXdataX& store, std::vector<std::wstring>& items) {
    ArxDbgAppXdataX scratch(store.getAppName(), nullptr);
    scratch.adoptResbufChain(store.allocResbufChain());
    CStringArray tags;
    scratch.GetFlagArray(tags);
    unique_resbuf before(scratch.allocResbufChain());
    for (int i = 0; i < tags.GetSize(); ++i) {
        if (!before) return false;
        const resbuf* head = before.get()->rbnext;
        if (head == nullptr || head->restype != 1000 || head->resval.rstring == nullptr ||
            std::wcscmp(tags[i].GetString(), head->resval.rstring) != 0 ||
            !scratch.remove(tags[i].GetString())) {
            return false;
        }
        unique_resbuf after(scratch.allocResbufChain());
        if (!after) return false;
        int taken = lengthOf(head) - lengthOf(after.get()->rbnext);
        items.push_back(std::wstring(tags[i].GetString()) + L" = " +
                        valuesOf(head->rbnext, taken - 1));
        before = std::move(after);
    }
    return scratch.isEmpty();
}

void showApplication(ArxDbgAppXdataX& store) {
    unique_resbuf chain(store.allocResbufChain());
    say(std::wstring(L"application ") + store.getAppName());
    ArxRbOper::printResbufChain(chain.get());
    say(L"\n");
    long bytes = 0;
    acdbXdSize(chain.get(), &bytes);
    std::vector<std::wstring> items;
    if (bytes > AcDbObject::kMaxXdataBytes) {
        say(L"items: not listed, the xdata is larger than the host allows\n");
    } else if (store.isEmpty()) {
        say(L"items: none\n");
    } else if (!taggedItems(store, items)) {
        say(L"items: none, the xdata is not a sequence of tagged items\n");
    } else {
        say(L"items:\n");
        for (const std::wstring& item : items) say(L"  " + item + L"\n");
    }
}

// Shows the object's xdata of the wanted applications; false when it has none.
bool showObject(const Options& options, AcDbObject& object) {
    ArxDbgAppXdataXList list(&object);
    bool shown = false;
    for (int i = 0; i < list.entries(); ++i) {
        ArxDbgAppXdataX* store = list.at(i);
        if (!wanted(options, store->getAppName())) continue;
        if (!shown) {
            say(L"\nobject " + handleOf(object) + L" " + kindOf(object) + L"\n");
            shown = true;
        }
        showApplication(*store);
    }
    return shown;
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
                   std::to_wstring(AcDbObject::kMaxXdataBytes);
        case Rule::kStringTooLong:
            return L"application " + app + L": a 1000 string of " + std::to_wstring(found.amount) +
                   L" characters, over 255" + at;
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

// Reports where the object's xdata of the wanted applications breaks the
// host's rules; the number of places.
int checkObject(const Options& options, const std::wstring& file, AcDbObject& object,
                const AcDbRegAppTable* table) {
    unique_resbuf xdata(object.xData());
    if (!xdata) return 0;
    std::vector<XdataRuleBreak> breaks;
    if (acdbXdataRuleBreaks(xdata.get(), table, breaks) != Acad::eOk) throw std::bad_alloc();
    bool hasWanted = false;
    for (const resbuf* node = xdata.get(); node != nullptr; node = node->rbnext) {
        if (node->restype == 1001 && wanted(options, node->resval.rstring)) hasWanted = true;
    }
    int count = 0;
    for (const XdataRuleBreak& found : breaks) {
        bool mine = found.rule == XdataRuleBreak::Rule::kTooLarge
                        ? hasWanted
                        : wanted(options, found.application);
        if (!mine) continue;
        say(file + L": object " + handleOf(object) + L": " + describe(found, xdata.get()) + L"\n");
        ++count;
    }
    return count;
}

// Progress on standard error, for a person watching a long file: a line that
// each step overwrites, blanked at the end.
class Progress {
  public:
    explicit Progress(const std::wstring& file) : shown_(Terminal::standardErrorIsTerminal()) {
        utf8::encode(file.c_str(), file_);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress() { show(""); }

    // How far reading the file has come, in whole percent; the reader tells
    // it from time to time, and last at the end, where the line is blanked.
    bool reading(uint64_t done, uint64_t total) {
        const int percent = done < total ? static_cast<int>(done * 100 / total) : 100;
        if (percent == 100 || percent == percent_) return true;
        percent_ = percent;
        show(file_ + ": reading " + std::to_string(percent) + "%");
        return true;
    }

    void at(int index, int objects) {
        if (index % kProgressStep != 0 || objects <= kProgressStep) return;
        show(file_ + ": object " + std::to_string(index) + " of " + std::to_string(objects));
    }

  private:
    void show(const std::string& line) {
        if (!shown_ || (line.empty() && width_ == 0)) return;
        std::fprintf(stderr, "\r%-*s\r%s", static_cast<int>(width_), "", line.c_str());
        std::fflush(stderr);
        width_ = line.size();
    }

    bool shown_;
    std::string file_;
    size_t width_ = 0;  // of the line shown
    int percent_ = -1;  // of the file read, as last shown
};

// Shows or checks one file; the exit code it calls for.
ExitCode showOrCheck(const Options& options, const std::wstring& file) {
    std::unique_ptr<AcDbDatabase> db;
    std::wstring message;
    Acad::ErrorStatus status = Acad::eOk;
    {
        Progress progress(file);
        status = AcDbDatabase::dxfIn(
            file.c_str(), db, &message,
            [&progress](uint64_t done, uint64_t total) { return progress.reading(done, total); });
    }
    if (status != Acad::eOk) {
        complain(file + L": " + (message.empty() ? L"cannot be read" : message));
        return kExitUnreadable;
    }
    if (!options.check) say(file + L"\n");
    int shown = 0;
    int broken = 0;
    Progress progress(file);
    for (int i = 0; i < db->numObjects(); ++i) {
        progress.at(i, db->numObjects());
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, db->objectIdAt(i), AcDb::kForRead) != Acad::eOk) continue;
        if (options.check) {
            broken += checkObject(options, file, *object, db->regAppTable());
        } else if (showObject(options, *object)) {
            ++shown;
        }
        object->close();
    }
    if (options.check) {
        say(file + (broken == 0
                        ? L": the xdata follows the host's rules\n"
                        : L": " + std::to_wstring(broken) + L" places break the host's rules\n"));
        return broken == 0 ? kExitClean : kExitRulesBroken;
    }
    if (shown == 0) say(L"no object has xdata\n");
    say(L"\n");
    return kExitClean;
}

int run(const std::vector<std::wstring>& args) {
    Options options;
    if (!parse(args, options)) return kExitUnreadable;
    if (options.help) {
        say(kUsage);
        return kExitClean;
    }
    int result = kExitClean;
    for (const std::wstring& file : options.files) {
        ExitCode code = kExitUnreadable;
        try {
            code = showOrCheck(options, file);
        } catch (const std::bad_alloc&) {
            complain(file + L": out of memory");
        } catch (CMemoryException*) {
            complain(file + L": out of memory");
        }
        if (code > result) result = code;
    }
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
