/*
 * Checks that hand-written Word interface headers agree with the installed type library. Both
 * sides are turned into text lines of slot, name and parameters, so a difference in order,
 * direction or type shows as two unequal strings. The header side is built from member pointers
 * through MEMBER and member(); the library side is found through the registry by loadRegistered
 * and read by libraryMembers and memberText. The fixture installs the registration before a test
 * body runs, since the lookups depend on it, and uninstalls it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ComRuntime.h"
#include "WordTypeLibrary.h"
#include "com_ptr.h"
#include "unique_bstr.h"
#include "word/Cell.h"
#include "word/Cells.h"
#include "word/Column.h"
#include "word/Columns.h"
#include "word/Documents.h"
#include "word/Range.h"
#include "word/Row.h"
#include "word/Rows.h"
#include "word/Table.h"
#include "word/Tables.h"
#include "word/_Application.h"
#include "word/_Document.h"

namespace {

// The name of each interface, as its header and the type library call it.
template <class Interface>
const wchar_t* const interfaceName = nullptr;
template <>
const wchar_t* const interfaceName<Word::_Application> = L"_Application";
template <>
const wchar_t* const interfaceName<Word::Documents> = L"Documents";
template <>
const wchar_t* const interfaceName<Word::_Document> = L"_Document";
template <>
const wchar_t* const interfaceName<Word::Tables> = L"Tables";
template <>
const wchar_t* const interfaceName<Word::Table> = L"Table";
template <>
const wchar_t* const interfaceName<Word::Rows> = L"Rows";
template <>
const wchar_t* const interfaceName<Word::Row> = L"Row";
template <>
const wchar_t* const interfaceName<Word::Columns> = L"Columns";
template <>
const wchar_t* const interfaceName<Word::Column> = L"Column";
template <>
const wchar_t* const interfaceName<Word::Cells> = L"Cells";
template <>
const wchar_t* const interfaceName<Word::Cell> = L"Cell";
template <>
const wchar_t* const interfaceName<Word::Range> = L"Range";

// A parameter of a header's member as "<direction> <type>": a VARIANT* is
// given in, every other pointer is where the member's result goes.
template <class T>
struct Parameter;
// The primary template is only declared, so a header member with a parameter type that has no
// specialization here fails to compile instead of getting a wrong text.
template <>
struct Parameter<long> {
    static std::wstring text() { return L"in long"; }
};
template <>
struct Parameter<VARIANT_BOOL> {
    static std::wstring text() { return L"in VARIANT_BOOL"; }
};
template <>
struct Parameter<BSTR> {
    static std::wstring text() { return L"in BSTR"; }
};
template <>
struct Parameter<VARIANT*> {
    static std::wstring text() { return L"in VARIANT*"; }
};
template <>
struct Parameter<long*> {
    static std::wstring text() { return L"out long*"; }
};
template <>
struct Parameter<VARIANT_BOOL*> {
    static std::wstring text() { return L"out VARIANT_BOOL*"; }
};
// BSTR* is a wchar_t**, which the Interface** pattern below would match too; the full
// specialization wins, so this one must stay.
template <>
struct Parameter<BSTR*> {
    static std::wstring text() { return L"out BSTR*"; }
};
// Interface needs its own interfaceName above: the primary one is nullptr, from which no
// std::wstring can be built.
template <class Interface>
struct Parameter<Interface**> {
    static std::wstring text() { return L"out " + std::wstring(interfaceName<Interface>) + L"**"; }
};

// The vtable slot of a virtual member: the member pointer of the compiler's
// ABI (the Itanium C++ ABI, which mingw-w64's compiler follows on x86-64)
// holds one more than the member's byte offset in the vtable.
template <class Member>
size_t slotOf(Member member) {
    // The two words of a member pointer in this ABI; only the first is used, and it holds a vtable
    // offset only when the member is virtual.
    struct {
        std::uintptr_t function;
        std::ptrdiff_t adjustment;
    } raw;
    static_assert(sizeof(raw) == sizeof(member), "a member pointer of another ABI");
    std::memcpy(&raw, &member, sizeof(raw));
    // A member at byte offset 56 is stored as 57, and (57 - 1) / 8 gives slot 7, the first one
    // after the three of IUnknown and the four of IDispatch.
    return (raw.function - 1) / sizeof(void*);
}

// One member as "<slot> <name>(<parameter>, ...)".
template <class Interface, class... Arguments>
std::wstring member(const wchar_t* name, HRESULT (Interface::*pointer)(Arguments...)) {
    // A member X in slot 7 that takes a long and a BSTR* becomes "7 X(in long, out BSTR*)".
    // memberText must keep to exactly this spacing and punctuation, because the lines are compared
    // as whole strings.
    std::wstring text = std::to_wstring(slotOf(pointer)) + L" " + name + L"(";
    // The extra empty string keeps the array from having no elements when the member takes no
    // parameters; the loop stops before it.
    const std::wstring parameters[] = {Parameter<Arguments>::text()..., L""};
    for (size_t i = 0; i < sizeof...(Arguments); ++i) text += (i > 0 ? L", " : L"") + parameters[i];
    return text + L")";
}

// Takes the text and the pointer from one spelling of the name, so the two cannot drift apart. The
// member must not be overloaded, or its address would be ambiguous.
#define MEMBER(Interface, name) member(L## #name, &Word::Interface::name)

struct Header {
    const wchar_t* name;
    const IID* iid;
    // Texts made by member(), without the "name : IDispatch" line that the test puts in front.
    std::vector<std::wstring> members;
};

// Every header's members, in the order of the header.
const std::vector<Header> headers = {
    {interfaceName<Word::_Application>,
     &Word::IID__Application,
     {MEMBER(_Application, put_Visible), MEMBER(_Application, get_Visible),
      MEMBER(_Application, get_Documents)}},
    {interfaceName<Word::Documents>,
     &Word::IID_Documents,
     {MEMBER(Documents, get_Count), MEMBER(Documents, Item), MEMBER(Documents, Close),
      MEMBER(Documents, Add)}},
    {interfaceName<Word::_Document>,
     &Word::IID__Document,
     {MEMBER(_Document, get_Tables), MEMBER(_Document, SaveAs2)}},
    {interfaceName<Word::Tables>,
     &Word::IID_Tables,
     {MEMBER(Tables, get_Count), MEMBER(Tables, Item)}},
    {interfaceName<Word::Table>,
     &Word::IID_Table,
     {MEMBER(Table, get_Rows), MEMBER(Table, get_Columns), MEMBER(Table, Cell)}},
    {interfaceName<Word::Rows>,
     &Word::IID_Rows,
     {MEMBER(Rows, get_Count), MEMBER(Rows, Item), MEMBER(Rows, get_Last), MEMBER(Rows, Add)}},
    {interfaceName<Word::Row>, &Word::IID_Row, {MEMBER(Row, get_Cells)}},
    {interfaceName<Word::Columns>,
     &Word::IID_Columns,
     {MEMBER(Columns, get_Count), MEMBER(Columns, Item)}},
    {interfaceName<Word::Column>, &Word::IID_Column, {MEMBER(Column, get_Cells)}},
    {interfaceName<Word::Cells>, &Word::IID_Cells, {MEMBER(Cells, get_Count), MEMBER(Cells, Item)}},
    {interfaceName<Word::Cell>, &Word::IID_Cell, {MEMBER(Cell, get_Range), MEMBER(Cell, get_Next)}},
    {interfaceName<Word::Range>,
     &Word::IID_Range,
     {MEMBER(Range, get_Text), MEMBER(Range, put_Text)}},
};

#undef MEMBER

// Without an id it gives the name of the type itself. A failure becomes "?", which matches no
// header name and so shows up in the comparison.
std::wstring nameOf(ITypeInfo* info, MEMBERID id = MEMBERID_NIL) {
    unique_bstr name;
    if (info->GetDocumentation(id, name.put(), nullptr, nullptr, nullptr) != S_OK) return L"?";
    return std::wstring(name.get(), SysStringLen(name.get()));
}

// A type of the type library as the headers write it.
std::wstring typeText(ITypeInfo* info, const TYPEDESC& type) {
    switch (type.vt) {
        case VT_I4:
            return L"long";
        case VT_BOOL:
            return L"VARIANT_BOOL";
        case VT_BSTR:
            return L"BSTR";
        case VT_VARIANT:
            return L"VARIANT";
        case VT_PTR:
            // Adds one star for each pointer level on the way back: a pointer to a pointer to the
            // interface Rows gives "Rows**", the form Parameter writes for an Interface**.
            return typeText(info, *type.lptdesc) + L"*";
        case VT_USERDEFINED: {
            com_ptr<ITypeInfo> referenced;
            // The reference handle has meaning only for the type info that holds the description,
            // so info has to be passed down through the recursion.
            if (info->GetRefTypeInfo(type.hreftype, referenced.put()) != S_OK) return L"?";
            return nameOf(referenced.get());
        }
        default:
            // A type the headers do not use keeps its number, so a VT_R8 reads "VT 5" in the
            // failure message.
            return L"VT " + std::to_wstring(type.vt);
    }
}

// A member of the type library's interface as member() writes one of a
// header's: properties named as their accessors, and what it returns if not
// an HRESULT.
std::wstring memberText(ITypeInfo* info, const FUNCDESC& function) {
    // Plain methods get no prefix, and neither does a property set by reference.
    const wchar_t* accessor = function.invkind == INVOKE_PROPERTYGET   ? L"get_"
                              : function.invkind == INVOKE_PROPERTYPUT ? L"put_"
                                                                       : L"";
    // oVft is a byte offset like the one in a member pointer but without the added one, so 56 / 8
    // is slot 7 here as well.
    std::wstring text = std::to_wstring(function.oVft / sizeof(void*)) + L" " + accessor +
                        nameOf(info, function.memid) + L"(";
    for (SHORT i = 0; i < function.cParams; ++i) {
        const ELEMDESC& parameter = function.lprgelemdescParam[i];
        // A parameter with no direction flag counts as "in".
        const bool out = (parameter.paramdesc.wParamFlags & PARAMFLAG_FOUT) != 0;
        text += (i > 0 ? L", " : L"") + std::wstring(out ? L"out " : L"in ") +
                typeText(info, parameter.tdesc);
    }
    text += L")";
    // In the vtable part the result is an out parameter and the function returns an HRESULT. The
    // dispatch part would show the result as the return type, so this suffix also reveals that the
    // wrong part was read.
    if (function.elemdescFunc.tdesc.vt != VT_HRESULT)
        text += L" returning " + typeText(info, function.elemdescFunc.tdesc);
    return text;
}

// The members of a dual interface's vtable part, in slot order, after the
// first line naming the interface and what it derives from.
std::vector<std::wstring> libraryMembers(ITypeLib* library, REFIID iid) {
    // For a dual interface the library first hands out its dispatch part. Index -1 leads from
    // there to the vtable part, and index 0 of that to its base interface. Each call needs the
    // result of the one before, which the chain of || guarantees by stopping at the first failure.
    com_ptr<ITypeInfo> dispatch;
    HREFTYPE vtablePart = 0;
    com_ptr<ITypeInfo> info;
    HREFTYPE basePart = 0;
    com_ptr<ITypeInfo> base;
    if (library->GetTypeInfoOfGuid(iid, dispatch.put()) != S_OK ||
        dispatch->GetRefTypeOfImplType(-1, &vtablePart) != S_OK ||
        dispatch->GetRefTypeInfo(vtablePart, info.put()) != S_OK ||
        info->GetRefTypeOfImplType(0, &basePart) != S_OK ||
        info->GetRefTypeInfo(basePart, base.put()) != S_OK)
        return {L"no dual interface"};
    TYPEATTR* attributes = nullptr;
    if (info->GetTypeAttr(&attributes) != S_OK) return {L"no attributes"};
    // Copied out because the attributes may not be read once they are released.
    const WORD functions = attributes->cFuncs;
    info->ReleaseTypeAttr(attributes);
    std::vector<std::wstring> members = {nameOf(info.get()) + L" : " + nameOf(base.get())};
    for (UINT i = 0; i < functions; ++i) {
        FUNCDESC* function = nullptr;
        // A failure replaces the whole list by this one line, so a partly read interface cannot be
        // taken for a short one.
        if (info->GetFuncDesc(i, &function) != S_OK) return {L"no member " + std::to_wstring(i)};
        members.push_back(memberText(info.get(), *function));
        // The text made from the description is a copy, so releasing it here leaves members
        // intact.
        info->ReleaseFuncDesc(function);
    }
    return members;
}

// What the registry says of an interface: the class of its proxies and
// stubs, and its type library.
std::wstring registered(REFIID iid, const wchar_t* what) {
    // A GUID in braces has 38 characters, and the terminating null makes 39.
    wchar_t text[39] = {};
    StringFromGUID2(iid, text, 39);
    const std::wstring key = L"Interface\\" + std::wstring(text) + L"\\" + what;
    wchar_t value[64] = {};
    // Counted in bytes, not characters. A value that does not fit makes the call fail and reads as
    // "none".
    DWORD size = sizeof(value);
    // The null value name asks for the key's default value, and the flag accepts only a string,
    // which the call returns null-terminated.
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS)
        return L"none";
    return value;
}

// The type library as registered, found through the registration of one of
// its interfaces.
HRESULT loadRegistered(REFIID iid, ITypeLib** library) {
    // An interface that is not registered yields "none", which is no class id, so the lookup ends
    // here with an error code and library is left untouched.
    GUID id;
    if (CLSIDFromString(registered(iid, L"TypeLib").c_str(), &id) != S_OK)
        return REGDB_E_KEYMISSING;
    // Asks for version 1.0 in the neutral language.
    return LoadRegTypeLib(id, 1, 0, 0, library);
}

class WordTypeLibraryTest : public ::testing::Test {
  protected:
    // If the installation fails, the assertion keeps the test body from running, but TearDown
    // still runs.
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_EQ(WordTypeLibrary::install(), S_OK);
    }
    void TearDown() override {
        // The second test has already uninstalled by the time it gets here, so uninstall() must
        // bear being called twice. The com_ptr locals of a test body go out of scope before
        // CoUninitialize.
        WordTypeLibrary::uninstall();
        CoUninitialize();
    }
};

TEST_F(WordTypeLibraryTest, EachInterfaceHasTheMembersOfItsHeaderInTheSameSlots) {
    com_ptr<ITypeLib> library;
    ASSERT_EQ(loadRegistered(Word::IID__Application, library.put()), S_OK);
    for (const Header& header : headers) {
        // Whole lists are compared, so a member that only the library has fails the test just as a
        // missing or moved one does.
        std::vector<std::wstring> expected = {std::wstring(header.name) + L" : IDispatch"};
        expected.insert(expected.end(), header.members.begin(), header.members.end());
        EXPECT_EQ(libraryMembers(library.get(), *header.iid), expected);
    }
}

TEST_F(WordTypeLibraryTest, EveryInterfaceIsMarshalledByTheTypeLibraryMarshallerUntilUninstalled) {
    // The system's marshaller of dual and automation interfaces.
    const wchar_t* const marshaller = L"{00020424-0000-0000-C000-000000000046}";
    const std::wstring library = registered(Word::IID__Application, L"TypeLib");
    // Without this check the comparisons with library below could hold by every lookup giving
    // "none".
    EXPECT_NE(library, L"none");
    for (const Header& header : headers) {
        EXPECT_EQ(registered(*header.iid, L"ProxyStubClsid32"), marshaller) << header.name;
        EXPECT_EQ(registered(*header.iid, L"TypeLib"), library) << header.name;
    }
    // Called inside the test so that the registry can be read again before TearDown.
    WordTypeLibrary::uninstall();
    for (const Header& header : headers) {
        EXPECT_EQ(registered(*header.iid, L"ProxyStubClsid32"), L"none") << header.name;
        EXPECT_EQ(registered(*header.iid, L"TypeLib"), L"none") << header.name;
    }
    com_ptr<ITypeLib> unregistered;
    EXPECT_NE(loadRegistered(Word::IID__Application, unregistered.put()), S_OK);
}

}  // namespace
