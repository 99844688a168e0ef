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
    // UTF-16 units, each line ended by "\r\n"; then hands the absolute path
    // of the file written to the shell's "open" action.
    //
    // The whole table is built in memory before the file is touched. The
    // file is then replaced as every save replaces one (file_replace::
    // replaceFile): a symbolic link is followed to its file; the table goes to
    // a new file beside it, made with its mode, owner and group, that then
    // takes its place, so it holds either its old content or the whole table;
    // a file with other names (hard links), and one beside which no new file
    // can be made, is written in place instead.
    //
    // Returns 1 when the file was written and handed to the shell, 0 at once
    // when the path is empty, names something that is not a file (a folder,
    // device, FIFO or socket), or names a file that cannot be opened for
    // writing; nothing is then touched. A failure while writing, closing or
    // putting the new file in place is thrown as CFileException* naming the
    // path given, with the target untouched, no new file left behind and
    // nothing opened; written in place, the target may then be part new.
    // Running out of memory is thrown as the class library's
    // CMemoryException*, with the file as it was when the table could not be
    // built, and no new file left behind.
    int ExportToNotepad(int nCols, CStringArray& values);

    int m_nWidth;
    CString m_strExportFile;
};
