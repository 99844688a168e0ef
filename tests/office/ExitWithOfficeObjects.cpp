// A client whose static objects hold the spreadsheet and word-processor
// servers, made before any of the stand-ins' state, and which exits with the
// module still loaded: the objects' destructors then quit the servers and
// release their references after the stand-ins' statics were made, so they
// run during static clean-up. A sanitizer build fails this program when
// either reaches state that clean-up destroyed.
#include <cstdio>

#include "CExcelOper.h"
#include "CWord9_F.h"
#include "ComRuntime.h"
#include "ExcelServer.h"
#include "WordServer.h"

namespace {

CExcelOper excel;
CWord9_F word;

bool useSpreadsheet() {
    ExcelServer::install();
    if (excel.InitExcel() != 1 || excel.AddWorkBook() != 1) return false;
    CStringArray values;
    values.Add(L"kept");
    excel.WriteToExcel(1, values);
    return !ExcelServer::workbooks().empty();
}

bool useWordProcessor() {
    WordServer::install();
    if (!word.Init(false)) return false;
    IDispatch* document = word.NewDoc(L"");
    if (document == nullptr) return false;
    document->Release();
    return !WordServer::documents().empty();
}

}  // namespace

int main() {
    CoInitialize(nullptr);
    if (!useSpreadsheet() || !useWordProcessor()) return 1;
    std::printf("exiting with the servers held by static objects\n");
    return 0;
}
