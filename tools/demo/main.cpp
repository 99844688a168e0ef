// Shows the module at work: the host loads it, a client builds a chain with
// one node of every kind the rendering knows and prints it on the command
// line, a client records items of every kind in an entity's xdata and reads
// them back, saves the drawing as a DXF file and reads the items back from
// it, a client exports a table into a word-processor document made from a
// template file and into a spreadsheet, both saved as files, a user edits the
// cells of a list control, and the host unloads the module.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcRxDictionary.h"
#include "AcRxDynamicLinker.h"
#include "ArxDbgAppXdataX.h"
#include "ArxDbgAppXdataXList.h"
#include "ArxDbgAppXdataXListIterator.h"
#include "ArxRbOper.h"
#include "CExcelOper.h"
#include "CException.h"
#include "CWord9_F.h"
#include "ComRuntime.h"
#include "ExcelServer.h"
#include "HostModuleLoader.h"
#include "ListDemo.h"
#include "WordServer.h"
#include "acut.h"
#include "com_ptr.h"
#include "word/_Document.h"

namespace {

resbuf* newNode(int code) {
    resbuf* node = acutNewRb(code);
    if (node == nullptr) std::abort();
    return node;
}

resbuf* stringNode(int code, const wchar_t* text) {
    resbuf* node = newNode(code);
    if (text != nullptr) acutNewString(text, node->resval.rstring);
    return node;
}

resbuf* nameNode(int code, int32_t word) {
    resbuf* node = newNode(code);
    node->resval.rlname[0] = word;
    node->resval.rlname[1] = 0;
    return node;
}

resbuf* pointNode(int code, double x, double y, double z) {
    resbuf* node = newNode(code);
    node->resval.rpoint[0] = x;
    node->resval.rpoint[1] = y;
    node->resval.rpoint[2] = z;
    return node;
}

resbuf* chunkNode(const char* bytes, int16_t count) {
    resbuf* node = newNode(1004);
    node->resval.rbinary.clen = count;
    node->resval.rbinary.buf = static_cast<char*>(std::malloc(count));
    std::memcpy(node->resval.rbinary.buf, bytes, count);
    return node;
}

// One node of every kind the rendering tells apart.
resbuf* sampleChain() {
    resbuf* nodes[] = {
        newNode(-3),
        stringNode(1001, L"DEMO_APP"),
        stringNode(1000, L"ID"),
        [] {
            resbuf* n = newNode(1071);
            n->resval.rlong = 42;
            return n;
        }(),
        [] {
            resbuf* n = newNode(1070);
            n->resval.rint = -7;
            return n;
        }(),
        [] {
            resbuf* n = newNode(1040);
            n->resval.rreal = 2.5;
            return n;
        }(),
        pointNode(1010, 1.0, 2.0, 3.0),
        pointNode(RTPOINT, 4.5, 6.0, 0.0),
        chunkNode("\x00\xAB\x7F", 3),
        stringNode(1000, L"100% done"),
        stringNode(1000, nullptr),
        stringNode(-4, L"<and"),
        nameNode(-1, 0x12AB),
        nameNode(-2, 0x12AC),
        nameNode(330, 0x1F),
        nameNode(340, 0x20),
        nameNode(350, 0x21),
        nameNode(360, 0x22),
        nameNode(398, 0x23),
        nameNode(399, 0x24),
        nameNode(RTPICKS, 0x7),
        newNode(-5),
        newNode(-6),
        newNode(RTLB),
        [] {
            resbuf* n = newNode(RTSHORT);
            n->resval.rint = 3;
            return n;
        }(),
        newNode(RTLE),
        newNode(RTNIL),
        newNode(RTT),
        newNode(20),
    };
    for (size_t i = 0; i + 1 < sizeof(nodes) / sizeof(nodes[0]); ++i) {
        nodes[i]->rbnext = nodes[i + 1];
    }
    return nodes[0];
}

// Sets one item of every kind the store writes.
void setEveryKind(ArxDbgAppXdataX& store, const AcDbHandle& owner) {
    store.setLong(L"ID", 42);
    store.setInteger(L"COUNT", 7);
    store.setReal(L"RATIO", 0.75);
    store.setDistance(L"WIDTH", 12.5);
    store.setScale(L"SCALE", 2);
    store.setString(L"NAME", L"demo");
    store.setHandle(L"OWNER", owner);
    store.setPoint(L"BASE", AcGePoint3d(1, 2, 3));
    store.setPosition(L"AT", AcGePoint3d(10, 20, 0));
    store.setDisplacement(L"SHIFT", AcGePoint3d(0.5, 0, 0));
    store.setDirection(L"NORMAL", AcGeVector3d(0, 0, 1));
}

void printTags(ArxDbgAppXdataX& store) {
    CStringArray tags;
    store.GetFlagArray(tags);
    std::printf("  %ls: %d items:", store.getAppName(), tags.GetSize());
    for (int i = 0; i < tags.GetSize(); ++i) std::printf(" %ls", tags[i].GetString());
    std::printf("\n");
}

// Reads the items back from the drawing saved as file: the file opens
// into a new database, where the entity keeps its handle and its xdata.
bool showSavedDrawing(const AcDbDatabase& db, const AcDbHandle& entityHandle,
                      const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const std::wstring fileName = file.wstring();
    if (db.dxfOut(fileName.c_str()) != Acad::eOk) return false;
    std::unique_ptr<AcDbDatabase> opened;
    std::wstring message;
    if (AcDbDatabase::dxfIn(fileName.c_str(), opened, &message) != Acad::eOk) {
        std::fprintf(stderr, "the saved drawing does not open: %ls\n", message.c_str());
        return false;
    }
    AcDbObjectId id;
    AcDbObject* entity = nullptr;
    if (opened->getAcDbObjectId(id, entityHandle) != Acad::eOk ||
        acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) {
        return false;
    }
    std::printf("\n\nSaved as %ls and opened again into a new database (%d objects).\n",
                fileName.c_str(), opened->numObjects());
    ArxDbgAppXdataX reader(L"APP", opened.get());
    reader.getXdata(entity);
    long id42 = 0;
    AcGePoint3d base;
    reader.getLong(L"ID", id42);
    reader.getPoint(L"BASE", base);
    std::printf("A store on the opened entity reads back ID = %ld and BASE = (%g, %g, %g).\n", id42,
                base.x, base.y, base.z);
    ArxDbgAppXdataXList list(entity);
    std::printf("Its xdata splits into %d stores again:\n", list.entries());
    for (ArxDbgAppXdataXListIterator it(list); !it.done(); it.next()) printTags(*it.item());
    entity->close();
    return true;
}

// The request from end to end: a client records items on an entity through a
// store and writes them; a fresh store and the per-application list read them
// back; the entity's xdata is printed on the command line; the drawing is
// saved as drawingFile and read back from it.
bool showXdata(const std::filesystem::path& drawingFile) {
    AcDbDatabase db;
    auto* entity = new AcDbEntity;  // the database owns it once added
    AcDbObjectId entityId;
    if (db.addAcDbObject(entityId, entity) != Acad::eOk) return false;

    ArxDbgAppXdataX writer(L"APP", entity->database());
    writer.getXdata(entity);
    setEveryKind(writer, entity->objectHandle());
    ArxDbgAppXdataX other(L"OTHER", entity->database());
    other.setString(L"NOTE", L"a second application");
    if (writer.setXdata(entity) != Acad::eOk || other.setXdata(entity) != Acad::eOk) {
        entity->close();
        return false;
    }

    ArxDbgAppXdataX reader(L"app", entity->database());
    reader.getXdata(entity);
    long id = 0;
    CString name;
    reader.getLong(L"id", id);
    reader.getString(L"NAME", name);
    std::printf("A fresh store reads back ID = %ld and NAME = \"%ls\".\n", id, name.GetString());

    ArxDbgAppXdataXList list(entity);
    std::printf("The entity's xdata splits into %d stores:\n", list.entries());
    for (ArxDbgAppXdataXListIterator it(list); !it.done(); it.next()) printTags(*it.item());

    std::printf("\nThe entity's xdata, as printResbufChain shows it:");
    resbuf* all = entity->xData();
    ArxRbOper::printResbufChain(all);
    acutRelRb(all);
    const AcDbHandle handle = entity->objectHandle();
    entity->close();
    return showSavedDrawing(db, handle, drawingFile);
}

// Prints rows of cells as a grid, each cell padded to the widest of its column.
void printGrid(const std::vector<std::vector<std::wstring>>& rows) {
    std::vector<size_t> widths;
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i) {
            if (widths.size() <= i) widths.push_back(0);
            widths[i] = std::max(widths[i], row[i].size());
        }
    for (const auto& row : rows) {
        std::printf("  |");
        for (size_t i = 0; i < row.size(); ++i)
            std::printf(" %-*ls |", static_cast<int>(widths[i]), row[i].c_str());
        std::printf("\n");
    }
}

CStringArray textsOf(std::initializer_list<const wchar_t*> items) {
    CStringArray array;
    for (const wchar_t* item : items) array.Add(item);
    return array;
}

// Saves a document through its dual interface, as a client holding the
// document would.
bool saveDocument(IDispatch* document, const std::filesystem::path& path) {
    com_ptr<Word::_Document> typed;
    if (com_ptr<IDispatch>(document).query(Word::IID__Document, typed) != S_OK) return false;
    VARIANT name;
    name.vt = VT_BSTR;
    name.bstrVal = SysAllocString(path.wstring().c_str());
    const HRESULT saved = typed->SaveAs2(&name);
    VariantClear(&name);
    return saved == S_OK;
}

// A parts table in a document made from the template file (written into
// folder first): filled by row and by column, a new row above the total, and
// keyed replacement of the template's placeholders; saved as parts.docx.
bool showWord(const std::filesystem::path& folder) {
    const std::filesystem::path templateFile = folder / "parts-template.docx";
    std::error_code error;
    std::filesystem::copy_file(CADUTIL_DEMO_TEMPLATE, templateFile,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) return false;
    CWord9_F word;
    if (!word.Init(false)) return false;
    IDispatch* document = word.NewDoc(templateFile.wstring().c_str());
    IDispatch* table = document != nullptr ? word.GetTable(document, 1) : nullptr;
    bool done = table != nullptr;
    if (done) {
        done = word.SetDataToRow(table, 2, 1, textsOf({L"Bolt M8", L"Steel"})) &&
               word.SetDataToCol(table, 3, 2, textsOf({L"24", L"6"})) && word.NewRows(table, 1) &&
               word.SetDataToRow(table, 4, 1, textsOf({L"Washer", L"Nylon", L"30"}));
        CMapStringToString placeholders;
        placeholders.SetAt(L"{P2}", L"Nut M8");
        placeholders.SetAt(L"{M2}", L"Brass");
        placeholders.SetAt(L"{TOTAL}", L"60");
        done = done && word.SetDataToTable(table, placeholders);
        table->Release();
    }
    const std::filesystem::path saved = folder / "parts.docx";
    done = done && saveDocument(document, saved);
    if (document != nullptr) document->Release();
    if (!done) return false;
    std::printf("The document made from %s, as the word processor holds it:\n",
                templateFile.string().c_str());
    printGrid(WordServer::documents().back()->tables[0]->texts());
    std::printf("saved as %s\n", saved.string().c_str());
    return true;
}

// Saves the active workbook through the spreadsheet's automation interface.
bool saveActiveWorkbook(COleDispatchDriver& application, const std::filesystem::path& path) {
    static const BYTE fileName[] = VTS_BSTR;
    try {
        IDispatch* active = nullptr;
        application.GetProperty(0x134, VT_DISPATCH, &active);  // Application.ActiveWorkbook
        if (active == nullptr) return false;
        COleDispatchDriver book(active);
        book.InvokeHelper(0x11C, DISPATCH_METHOD, VT_EMPTY, nullptr, fileName,  // Workbook.SaveAs
                          path.wstring().c_str());
    } catch (CException* failure) {
        failure->Delete();
        return false;
    }
    return true;
}

// The parts of the document's table, its total row too, into the first sheet
// of a new workbook, three texts to a row; the export trims each text, so
// " Nut M8 " arrives as "Nut M8". Saved as parts.xlsx.
bool showExcel(const std::filesystem::path& folder) {
    constexpr long kColumns = 3;
    CExcelOper excel;
    if (excel.InitExcel() != 1 || excel.AddWorkBook() != 1) return false;
    CStringArray values =
        textsOf({L"Part", L"Material", L"Count", L"Bolt M8", L"Steel", L"24", L" Nut M8 ", L"Brass",
                 L"6", L"Washer", L"Nylon", L"30", L"Total", L"", L"60"});
    excel.WriteToExcel(kColumns, values);
    const std::filesystem::path saved = folder / "parts.xlsx";
    if (!saveActiveWorkbook(excel.m_app, saved)) return false;
    const ExcelWorksheet& sheet = *ExcelServer::activeWorkbook()->sheets[0];
    const long rowCount = values.GetSize() / kColumns;
    std::vector<std::vector<std::wstring>> rows(rowCount, std::vector<std::wstring>(kColumns));
    for (long row = 1; row <= rowCount; ++row)
        for (long column = 1; column <= kColumns; ++column)
            rows[row - 1][column - 1] = sheet.text(row, column);
    std::printf(
        "\n%ls of the new workbook, the same parts as the spreadsheet holds them"
        " (\" Nut M8 \" trimmed on the way in):\n",
        sheet.name.c_str());
    printGrid(rows);
    std::printf("saved as %s\n", saved.string().c_str());
    return true;
}

// The exports' files go into folder, made when missing.
bool showOffice(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return false;
    WordServer::install();
    ExcelServer::install();
    CoInitialize(nullptr);
    const bool shown = showWord(folder) && showExcel(folder);
    CoUninitialize();
    ExcelServer::reset();
    WordServer::reset();
    return shown;
}

// What a request the module makes of the host's loader means.
const char* whatTheLoaderIsAsked(const std::wstring& operation) {
    static const struct {
        const wchar_t* operation;
        const char* meaning;
    } kMeanings[] = {
        {L"unlockApplication", "the module may be unloaded while the host runs"},
        {L"registerAppMDIAware", "the module works with several open drawings at once"},
    };
    for (const auto& known : kMeanings) {
        if (operation == known.operation) return known.meaning;
    }
    return "a request the demo does not know";
}

}  // namespace

int main() {
    HostModuleLoader host;
    if (!host.load(CADUTIL_MODULE_PATH)) {
        std::fprintf(stderr, "cannot load the module: %s\n", host.error().c_str());
        return 1;
    }
    auto* linker = static_cast<AcRxDynamicLinker*>(acrxSysRegistry()->at(L"DynamicLinker"));
    std::printf(
        "The host loaded the module and sent it its start message; the module answered"
        " with %zu requests to the host's loader:\n",
        linker->calls().size());
    for (const AcRxDynamicLinker::Call& call : linker->calls()) {
        std::printf("  %ls: %s\n", call.operation.c_str(), whatTheLoaderIsAsked(call.operation));
    }
    std::printf(
        "\nA chain with one node of every kind the rendering tells apart, as"
        " printResbufChain shows it on the host's command line:");

    resbuf* chain = sampleChain();
    ArxRbOper::printResbufChain(chain);
    acutRelRb(chain);

    std::printf("\n\n");
    if (!showXdata(std::filesystem::path(CADUTIL_DEMO_FILES) / "drawing.dxf")) {
        std::fprintf(stderr, "the host refused the xdata, or the drawing file\n");
        return 1;
    }

    std::printf("\n\n");
    if (!showOffice(CADUTIL_DEMO_FILES)) {
        std::fprintf(stderr, "the office export failed\n");
        return 1;
    }

    std::printf("\n\n");
    showListEditing();

    std::printf("\n\n");
    if (!host.unload()) {
        std::fprintf(stderr, "the module refused to unload\n");
        return 1;
    }
    std::printf("The host unloaded the module.\n");
    return 0;
}
