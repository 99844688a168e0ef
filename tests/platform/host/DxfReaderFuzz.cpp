// libFuzzer entry for the drawing reader: each input is opened as a file
// through dxfIn, in the text form or, when it begins with the binary form's
// sentinel, in that form. A refused file leaves no database and says why; a
// read one saves in both releases and both forms (unless its handles leave
// none for the save, or, in the binary form, a value kept as text does not
// fit its code's binary kind), and each saved file opens again with the same
// xdata under the same handles, and saves again to the same bytes. A broken
// rule aborts with its description, so the fuzzer keeps the input.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "AcDbDatabase.h"
#include "TestChains.h"
#include "UniqueResbuf.h"
#include "Utf8.h"

namespace {

[[noreturn]] void broken(const char* rule, const std::wstring& message) {
    std::string said;
    utf8::encode(message.c_str(), said);
    std::fprintf(stderr, "drawing reader: %s (%s)\n", rule, said.c_str());
    std::abort();
}

// A file of this process's own, removed when it ends.
const std::filesystem::path& scratch(const char* suffix) {
    static const std::string stem = "cadutil-dxf-fuzz-" + std::to_string(getpid());
    static std::filesystem::path in = std::filesystem::temp_directory_path() / (stem + ".in.dxf");
    static std::filesystem::path out = std::filesystem::temp_directory_path() / (stem + ".out.dxf");
    static bool cleaned = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove(in, ignored);
            std::filesystem::remove(out, ignored);
        });
        return true;
    }();
    (void)cleaned;
    return suffix[0] == 'i' ? in : out;
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The xdata of each object that has any, by handle.
std::map<uint64_t, std::wstring> xdataByHandle(AcDbDatabase& db) {
    std::map<uint64_t, std::wstring> found;
    for (int i = 0; i < db.numObjects(); ++i) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, db.objectIdAt(i), AcDb::kForRead) != Acad::eOk) continue;
        const unique_resbuf xdata(object->xData());
        if (xdata) found[object->objectHandle().value()] = test_chains::describe(xdata.get());
        object->close();
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream file(scratch("in"), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::unique_ptr<AcDbDatabase> db;
    std::wstring message;
    Acad::ErrorStatus status = AcDbDatabase::dxfIn(scratch("in").wstring().c_str(), db, &message);
    if (status != Acad::eOk) {
        if (db) broken("a refused file left a database", message);
        if (status != Acad::eBadDxfFile) broken("a readable file was not refused as bad", message);
        if (message.empty()) broken("a refused file has no message", message);
        return 0;
    }
    if (!db) broken("a file read gave no database", message);
    // A file's handles may come so near the largest that a save has none left
    // for the tables and dictionaries it adds.
    const uint64_t seed = db->handseed().value();
    const bool handlesLeft = seed != 0 && seed < ~uint64_t{0} - 64;
    using Form = AcDbDatabase::DxfForm;
    for (Form form : {Form::kText, Form::kBinary}) {
        for (AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
            Acad::ErrorStatus saved = db->dxfOut(scratch("out").wstring().c_str(), version, form);
            if (saved == Acad::eHandlesExhausted && !handlesLeft) return 0;
            if (saved == Acad::eInvalidInput && form == Form::kBinary) break;
            if (saved != Acad::eOk) broken("a drawing read cannot be saved", message);
            std::unique_ptr<AcDbDatabase> again;
            if (AcDbDatabase::dxfIn(scratch("out").wstring().c_str(), again, &message) !=
                Acad::eOk) {
                broken("a saved drawing does not open", message);
            }
            if (xdataByHandle(*again) != xdataByHandle(*db)) {
                broken("a saved drawing does not hold the same xdata under the same handles",
                       message);
            }
            const std::string first = bytesOf(scratch("out"));
            if (again->dxfOut(scratch("out").wstring().c_str(), version, form) != Acad::eOk) {
                broken("a saved drawing opened cannot be saved again", message);
            }
            if (bytesOf(scratch("out")) != first) {
                broken("a saved drawing opened and saved again does not give the same bytes",
                       message);
            }
        }
    }
    return 0;
}
