/*
 * Checks how _com_error turns a code into text, with SystemMessageTable deciding what the system
 * has to say about it. ErrorMessage uses the system's text without its line end, or builds a
 * fallback from the code, and the object keeps what it made. The table is shared, so the fixture
 * restores it after each test.
 */
#include <gtest/gtest.h>

#include "SystemMessageTable.h"
#include "_com_error.h"

namespace {

class ComErrorPosixTest : public ::testing::Test {
  protected:
    void TearDown() override { SystemMessageTable::restore(); }
};

struct MessageCase {
    HRESULT code;
    const wchar_t* systemText;  // null: the table has none
    const wchar_t* message;
};

TEST_F(ComErrorPosixTest, MessageIsTheSystemTextWithoutItsLineEndOrAFallback) {
    // One final line end is cut, but a lone return stays, and so does a text that is nothing but a
    // line feed. Without a system text, codes above 0x80040200 and up to 0x8004FFFF give their
    // distance from that base: 0xFFFF - 0x200 is 65023. The base itself counts as unknown.
    const MessageCase cases[] = {
        {S_FALSE, L"Incorrect function.\r\n", L"Incorrect function."},
        {E_POINTER, L"Invalid pointer\r\n", L"Invalid pointer"},
        {E_FAIL, L"two\r\nlines\r\n", L"two\r\nlines"},
        {E_FAIL, L"lone line feed\n", L"lone line feed"},
        {E_FAIL, L"return only\r", L"return only\r"},
        {E_FAIL, L"\n", L"\n"},
        {E_FAIL, L"\r\n", L""},
        {static_cast<HRESULT>(0x80040205), nullptr, L"IDispatch error #5"},
        {static_cast<HRESULT>(0x80040201), nullptr, L"IDispatch error #1"},
        {static_cast<HRESULT>(0x8004FFFF), nullptr, L"IDispatch error #65023"},
        {static_cast<HRESULT>(0x80040200), nullptr, L"Unknown error 0x80040200"},
        {static_cast<HRESULT>(0x800A1436), nullptr, L"Unknown error 0x800A1436"},
        {0x1234, nullptr, L"Unknown error 0x1234"},
    };
    for (const MessageCase& c : cases) {
        if (c.systemText != nullptr)
            SystemMessageTable::setText(static_cast<DWORD>(c.code), c.systemText);
        else
            SystemMessageTable::removeText(static_cast<DWORD>(c.code));
        // Each case needs a new object, because one that has made its text no longer asks the
        // table.
        _com_error error(c.code);
        ASSERT_NE(error.ErrorMessage(), nullptr) << std::hex << c.code;
        EXPECT_STREQ(error.ErrorMessage(), c.message) << std::hex << c.code;
        EXPECT_EQ(error.Error(), c.code);
        EXPECT_EQ(error.ErrorInfo(), nullptr);
    }
}

TEST_F(ComErrorPosixTest, TextIsMadeOnceAndKept) {
    _com_error error(E_POINTER);
    const wchar_t* first = error.ErrorMessage();
    SystemMessageTable::setText(static_cast<DWORD>(E_POINTER), L"changed\r\n");
    EXPECT_EQ(error.ErrorMessage(), first);
    EXPECT_STREQ(error.ErrorMessage(), L"Invalid pointer");
    // The copy is taken after the change and makes its own text, so it shows the new entry.
    _com_error copy(error);
    EXPECT_STREQ(copy.ErrorMessage(), L"changed");
}

}  // namespace
