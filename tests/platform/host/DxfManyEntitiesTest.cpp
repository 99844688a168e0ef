// Drawings of more entities than a run of a save's text: the save makes the
// runs on several threads where the machine has them, and the file must be
// the one that writing them one after the other makes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AcDbDatabase.h"
#include "DxfFaultLoop.h"
#include "DxfListing.h"
#include "FaultSites.h"
#include "TempFolder.h"
#include "TestChains.h"
#include "WinError.h"
#include "dxf/DxfParallelText.h"

namespace {

using Form = AcDbDatabase::DxfForm;
using test_chains::Chain;

constexpr size_t kRun = DxfParallelText::kRunRecords;
// Two runs and part of a third, so that the last is short.
constexpr size_t kEntities = 2 * kRun + kRun / 3;

// Texts (not all ASCII) every textEvery entities, lines and plain entities
// in turn between them, each with xdata that names its index; the entity at
// where is a text that holds what.
void fill(AcDbDatabase& db, size_t count, size_t textEvery = 3, size_t where = SIZE_MAX,
          const wchar_t* what = L"") {
    using namespace test_chains;
    dxf_listing::registerApp(db, L"APP");
    for (size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i);
        AcDbEntity* entity = nullptr;
        if (i == where || i % textEvery == 1) {
            auto* text = new AcDbText;
            const std::wstring value =
                i == where ? std::wstring(what) : L"caf\u00e9 " + std::to_wstring(i);
            EXPECT_EQ(text->setTextString(value.c_str()), Acad::eOk);
            entity = text;
        } else if (i % 2 == 0) {
            entity = new AcDbLine(AcGePoint3d(at, at / 7, 0), AcGePoint3d(at + 1, at / 3, 1));
        } else {
            entity = new AcDbEntity;
        }
        const std::wstring item = L"item " + std::to_wstring(i);
        Chain xdata(link({text(1001, L"APP"), text(1000, item.c_str()),
                          longInteger(static_cast<int32_t>(i)), real(1040, at / 7)}));
        dxf_listing::addEntity(db, entity, xdata.get());
    }
}

// The handles of the entities of a database, in its order.
std::vector<uint64_t> entityHandles(const AcDbDatabase& db) {
    std::vector<uint64_t> handles;
    for (int i = 0; i < db.numObjects(); ++i) {
        const AcDbObject* object = db.objectOf(db.objectIdAt(i));
        if (object->isKindOf(AcDbEntity::desc())) handles.push_back(object->objectHandle().value());
    }
    return handles;
}

// Saved in both releases and forms, the runs come in their order: opened
// again, the database holds every entity in its order with its geometry and
// xdata, and saving what was opened, whose records are the file's, gives the
// same bytes.
TEST(DxfManyEntitiesTest, TheRunsOfADrawingAreWrittenInTheirOrder) {
    AcDbDatabase db;
    fill(db, kEntities);
    const std::vector<uint64_t> handles = entityHandles(db);
    ASSERT_EQ(handles.size(), kEntities);
    const std::string listing = dxf_listing::xdataListing(db);
    TempFolder folder;
    const auto file = folder / "drawing.dxf";
    const auto again = folder / "again.dxf";
    for (const AcDb::DwgVersion version : {AcDb::kDHL_1015, AcDb::kDHL_1032}) {
        for (const Form form : {Form::kText, Form::kBinary}) {
            SCOPED_TRACE(std::to_string(version) + (form == Form::kText ? " text" : " binary"));
            ASSERT_EQ(db.dxfOut(file.wstring().c_str(), version, form), Acad::eOk);
            std::unique_ptr<AcDbDatabase> read;
            ASSERT_EQ(AcDbDatabase::dxfIn(file.wstring().c_str(), read), Acad::eOk);
            EXPECT_EQ(entityHandles(*read), handles);
            EXPECT_EQ(dxf_listing::xdataListing(*read), listing);
            ASSERT_EQ(read->dxfOut(again.wstring().c_str(), version, form), Acad::eOk);
            EXPECT_TRUE(TempFolder::read(again) == TempFolder::read(file)) << "not the same bytes";
        }
    }
}

// Where the system starts none of the threads, or only the first, those
// started, or the saving thread alone, make the file byte for byte, in both
// forms.
TEST(DxfManyEntitiesTest, AThreadTheSystemRefusesIsDoneWithout) {
    if (std::thread::hardware_concurrency() < 2) {
        GTEST_SKIP() << "a save starts no thread on a single processor";
    }
    AcDbDatabase db;
    fill(db, kEntities);
    TempFolder folder;
    const auto file = folder / "drawing.dxf";
    for (const Form form : {Form::kText, Form::kBinary}) {
        ASSERT_EQ(db.dxfOut(file.wstring().c_str(), AcDb::kDHL_1015, form), Acad::eOk);
        const std::string whole = TempFolder::read(file);
        for (const long refused : {1L, 2L}) {
            SCOPED_TRACE(std::string(form == Form::kText ? "text" : "binary") + ", from thread " +
                         std::to_string(refused));
            FaultSites::failAt("thread.start", refused, FaultSites::Mode::fromThenOn);
            EXPECT_EQ(db.dxfOut(file.wstring().c_str(), AcDb::kDHL_1015, form), Acad::eOk);
            EXPECT_TRUE(FaultSites::anyFired());
            FaultSites::reset();
            EXPECT_TRUE(TempFolder::read(file) == whole) << "not the same bytes";
        }
    }
}

// The groups of a text file's ENTITIES section, a record a list of them.
struct Record {
    std::string kind;
    std::string handle;
    std::string owner;
};

std::vector<Record> entityRecords(const std::string& text) {
    std::vector<Record> records;
    bool inEntities = false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t codeEnd = text.find('\n', at);
        const size_t valueEnd = text.find('\n', codeEnd + 1);
        const int code = std::stoi(text.substr(at, codeEnd - at));
        const std::string value = text.substr(codeEnd + 1, valueEnd - codeEnd - 1);
        at = valueEnd + 1;
        if (code == 2 && value == "ENTITIES") inEntities = true;
        if (!inEntities) continue;
        if (code == 0 && value == "ENDSEC") break;
        if (code == 0) records.push_back({value, "", ""});
        if (code == 5) records.back().handle = value;
        if (code == 330) records.back().owner = value;
    }
    return records;
}

// A file without the structure of a drawing, whose save makes the structure
// up: each vertex and sequence end is owned by the polyline before it, also
// where a run of the entities begins between them.
TEST(DxfManyEntitiesTest, AVertexIsOwnedByItsPolylineAcrossTheRuns) {
    constexpr int kVertices = 3;  // a polyline's sequence is 5 records
    std::string file = "  0\nSECTION\n  2\nENTITIES\n";
    int handle = 0x100;
    int polylines = 0;
    for (size_t records = 0; records < kEntities; records += kVertices + 2, ++polylines) {
        const auto record = [&](const char* kind, const std::string& more) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%X", handle++);
            file += std::string("  0\n") + kind + "\n  5\n" + hex + "\n  8\n0\n" + more;
        };
        record("POLYLINE", " 66\n1\n 10\n0\n 20\n0\n 30\n0\n");
        for (int v = 0; v < kVertices; ++v) record("VERTEX", " 10\n1\n 20\n2\n 30\n0\n");
        record("SEQEND", "");
    }
    file += "  0\nENDSEC\n  0\nEOF\n";
    TempFolder folder;
    const auto path = folder / "sequences.dxf";
    TempFolder::write(path, file);
    std::unique_ptr<AcDbDatabase> db;
    ASSERT_EQ(AcDbDatabase::dxfIn(path.wstring().c_str(), db), Acad::eOk);
    const auto saved = folder / "saved.dxf";
    ASSERT_EQ(db->dxfOut(saved.wstring().c_str()), Acad::eOk);

    const std::vector<Record> records = entityRecords(TempFolder::read(saved));
    ASSERT_EQ(records.size(), static_cast<size_t>(polylines * (kVertices + 2)));
    ASSERT_GT(records.size(), kRun);
    const std::string space = records.front().owner;
    EXPECT_FALSE(space.empty());
    std::string polyline;
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        if (records[i].kind == "POLYLINE") {
            polyline = records[i].handle;
            EXPECT_EQ(records[i].owner, space);
        } else {
            EXPECT_EQ(records[i].owner, polyline);
        }
    }
}

// Every allocation of saving a drawing of several runs fails in turn, those
// of the threads among them, in both forms, for a drawing made in memory and
// for one opened from a file: the status is eOutOfMemory, the old file stays
// as it was, nothing leaks. A few texts, copied as they are written, make
// allocations on the threads; more would make the points many times more.
TEST(DxfManyEntitiesTest, RunningOutOfMemoryOnAnyThreadLeavesTheOldFile) {
    AcDbDatabase db;
    fill(db, kEntities, kRun / 3);
    for (const Form form : {Form::kText, Form::kBinary}) {
        SCOPED_TRACE(form == Form::kText ? "text" : "binary");
        TempFolder folder;
        const auto file = folder / "drawing.dxf";
        ASSERT_EQ(db.dxfOut(file.wstring().c_str(), AcDb::kDHL_1015, form), Acad::eOk);
        const std::string saved = TempFolder::read(file);
        dxf_fault_loop::save(db, folder, saved, form);
        std::unique_ptr<AcDbDatabase> read;
        ASSERT_EQ(AcDbDatabase::dxfIn(file.wstring().c_str(), read), Acad::eOk);
        dxf_fault_loop::save(*read, folder, saved, form);
    }
}

// A failure met in a late run gives the status a save gives it, in both
// forms, with the old file left as it was and no other file beside it: a text
// longer than the reader takes, and a write the disk refuses after the first.
TEST(DxfManyEntitiesTest, AFailureInALateRunGivesItsStatusAndKeepsTheOldFile) {
    const std::wstring tooLong(65536, L'x');
    struct Case {
        const char* name;
        const wchar_t* text;  // of an entity of the last run
        const char* fault;    // armed at its second call
        Acad::ErrorStatus status;
    };
    const Case cases[] = {
        {"too long", tooLong.c_str(), nullptr, Acad::eStringTooLong},
        {"disk full", L"short", "file.replace.write", Acad::eFileAccessErr},
    };
    for (const Case& c : cases) {
        AcDbDatabase db;
        fill(db, kEntities, 3, 2 * kRun + 1, c.text);
        for (const Form form : {Form::kText, Form::kBinary}) {
            SCOPED_TRACE(std::string(c.name) + (form == Form::kText ? " text" : " binary"));
            TempFolder folder;
            const auto file = folder / "drawing.dxf";
            TempFolder::write(file, "old");
            if (c.fault != nullptr) {
                FaultSites::failAt(c.fault, 2, FaultSites::Mode::once, ERROR_DISK_FULL);
            }
            EXPECT_EQ(db.dxfOut(file.wstring().c_str(), AcDb::kDHL_1015, form), c.status);
            EXPECT_EQ(FaultSites::anyFired(), c.fault != nullptr);
            FaultSites::reset();
            EXPECT_TRUE(TempFolder::read(file) == "old") << "the old file changed";
            EXPECT_EQ(folder.names(), std::set<std::string>{"drawing.dxf"});
        }
    }
}

// A drawing file of count points, the point at odd with a colour that is no
// number, which only the text form holds.
std::string pointsFile(size_t count, size_t odd) {
    std::string file = "  0\nSECTION\n  2\nENTITIES\n";
    for (size_t i = 0; i < count; ++i) {
        char handle[16];
        std::snprintf(handle, sizeof handle, "%zX", i + 0x100);
        file += std::string("  0\nPOINT\n  5\n") + handle + "\n  8\n0\n" +
                (i == odd ? " 62\nred\n" : "") + " 10\n1\n 20\n2\n 30\n0\n";
    }
    return file + "  0\nENDSEC\n  0\nEOF\n";
}

// A value of a late run that the binary form cannot hold: the binary save
// refuses it with eInvalidInput, unless a write failed before it, which
// gives eFileAccessErr as it does where no value is at fault; the old file
// is left as it was. The text form holds it.
TEST(DxfManyEntitiesTest, AValueOfALateRunThatTheBinaryFormCannotHoldIsRefused) {
    TempFolder folder;
    const auto path = folder / "points.dxf";
    TempFolder::write(path, pointsFile(kEntities, 2 * kRun + 1));
    std::unique_ptr<AcDbDatabase> db;
    ASSERT_EQ(AcDbDatabase::dxfIn(path.wstring().c_str(), db), Acad::eOk);
    struct Case {
        Form form;
        bool diskFull;  // from the second write on
        Acad::ErrorStatus status;
    };
    const Case cases[] = {
        {Form::kBinary, false, Acad::eInvalidInput},
        {Form::kBinary, true, Acad::eFileAccessErr},
        {Form::kText, false, Acad::eOk},
    };
    const auto file = folder / "drawing.dxf";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form == Form::kText ? "text" : "binary") +
                     (c.diskFull ? ", disk full" : ""));
        TempFolder::write(file, "old");
        if (c.diskFull) {
            FaultSites::failAt("file.replace.write", 2, FaultSites::Mode::fromThenOn,
                               ERROR_DISK_FULL);
        }
        EXPECT_EQ(db->dxfOut(file.wstring().c_str(), AcDb::kDHL_1015, c.form), c.status);
        FaultSites::reset();
        EXPECT_EQ(TempFolder::read(file) == "old", c.status != Acad::eOk);
        EXPECT_EQ(folder.names(), (std::set<std::string>{"drawing.dxf", "points.dxf"}));
    }
}

}  // namespace
