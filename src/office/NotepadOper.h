#pragma once

#include "CString.h"
#include "CStringArray.h"
#include "CadutilExport.h"

// Writes a flat list of texts into a file as a plain-text table, a fixed
// number of right-aligned fields to a line, and opens the file for the user.
class CADUTIL_API NotepadOper {
  public:
    NotepadOper();
    NotepadOper(const NotepadOper& other);
    NotepadOper& operator=(const NotepadOper& other);
    virtual ~NotepadOper();

    // Sets the column width (used as given, zero and negative included) and
    // the path of the file.
    void SetExportPara(int width, CString file);
    // Sets the path of the file; the width stays.
    void SetExportFile(CString file);

    // Writes values, nCols to a line (1 when nCols is 0 or less), into the
    // file as UTF-16 little-endian text with no byte-order mark, each text
    // stripped of white space at its ends and right-aligned in m_nWidth + 1
    // UTF-16 units, each line ended by "\r\n"; then hands the path to the
    // shell's "open" action. The table goes to a new file beside the target
    // that then takes the target's place, so the target holds either its old
    // content or the whole table.
    //
    // Returns 1 when the file was written and handed to the shell, 0 when the
    // path is empty, an existing file there cannot be opened for writing, or
    // the new file cannot be made beside it; the target is then untouched. A
    // failure while writing, closing or putting the new file in place is
    // thrown as CFileException*, with the target untouched, no new file left
    // behind and nothing opened.
    int ExportToNotepad(int nCols, CStringArray& values);

    int m_nWidth;
    CString m_strExportFile;
};
