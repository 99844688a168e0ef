#pragma once

#include <string>

#include "CStringArray.h"
#include "CWord9_F.h"
#include "com_ptr.h"
#include "unique_variant.h"
#include "word/_Document.h"

// What the tests of saved word-processor documents share.

// A document made by word from the .docx file at path (ASCII), or null.
inline com_ptr<IDispatch> newDocumentFrom(CWord9_F& word, const std::string& path) {
    const std::wstring name(path.begin(), path.end());
    com_ptr<IDispatch> document;
    document.attach(word.NewDoc(name.c_str()));
    return document;
}

// Saves a document through its dual interface (_Document.SaveAs2 with the
// file name only); path is ASCII.
inline HRESULT saveDocumentAs(IDispatch* document, const std::string& path) {
    com_ptr<Word::_Document> typed;
    const HRESULT found = com_ptr<IDispatch>(document).query(Word::IID__Document, typed);
    if (found != S_OK) return found;
    unique_variant name;
    VARIANT* value = name.put();
    value->bstrVal = SysAllocString(std::wstring(path.begin(), path.end()).c_str());
    value->vt = VT_BSTR;
    return typed->SaveAs2(value);
}

inline CStringArray texts(std::initializer_list<const wchar_t*> items) {
    CStringArray array;
    for (const wchar_t* item : items) array.Add(item);
    return array;
}
