/*
 * Checks the texts FormatMessageW gives for system errors, its failures, and the table that tests
 * can alter through SystemMessageTable. Changes to that table outlast a test, so the fixture
 * restores it after each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "FormatMessageApi.h"
#include "SystemMessageTable.h"
#include "WinError.h"

namespace {

// Inserts are ignored because the calls pass no arguments to fill them from.
constexpr DWORD fromSystem = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

class FormatMessageTest : public ::testing::Test {
  protected:
    void TearDown() override { SystemMessageTable::restore(); }
};

TEST_F(FormatMessageTest, SystemTextsEndInALineEnd) {
    wchar_t text[128];
    const DWORD length =
        FormatMessageW(fromSystem, nullptr, 1, LANG_USER_DEFAULT_NEUTRAL, text, 128, nullptr);
    EXPECT_EQ(std::wstring(text), L"Incorrect function.\r\n");
    // 19 characters and the line end's two; the terminator is not counted.
    EXPECT_EQ(length, 21u);

    wchar_t* allocated = nullptr;
    // With ALLOCATE_BUFFER the buffer argument is really the address of a pointer, hence the cast.
    // The function stores its own allocation there, and the caller has to free it with LocalFree.
    EXPECT_GT(FormatMessageW(fromSystem | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                             static_cast<DWORD>(RPC_E_DISCONNECTED), 0,
                             reinterpret_cast<LPWSTR>(&allocated), 0, nullptr),
              0u);
    EXPECT_STREQ(allocated, L"The object invoked has disconnected from its clients.\r\n");
    LocalFree(allocated);
}

TEST_F(FormatMessageTest, FailuresSetTheLastError) {
    // Too short on purpose: the text for code 1 needs 21 characters and a terminator.
    wchar_t text[8];
    struct Case {
        DWORD flags;
        DWORD code;
        DWORD language;
        DWORD size;
        DWORD error;
    } const cases[] = {
        {fromSystem, 0x80040205, 0, 8, ERROR_MR_MID_NOT_FOUND},
        {fromSystem, 1, 0, 8, ERROR_INSUFFICIENT_BUFFER},
        {fromSystem, 1, 0x0409, 8, ERROR_INVALID_PARAMETER},
        {FORMAT_MESSAGE_FROM_STRING, 1, 0, 8, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(FormatMessageW(c.flags, nullptr, c.code, c.language, text, c.size, nullptr), 0u);
        EXPECT_EQ(GetLastError(), c.error) << c.code;
    }
}

TEST_F(FormatMessageTest, TestsReplaceRemoveAndRestoreTexts) {
    SystemMessageTable::setText(1, L"mine\n");
    EXPECT_STREQ(SystemMessageTable::text(1), L"mine\n");
    SystemMessageTable::removeText(1);
    EXPECT_EQ(SystemMessageTable::text(1), nullptr);
    SystemMessageTable::restore();
    EXPECT_STREQ(SystemMessageTable::text(1), L"Incorrect function.\r\n");
}

}  // namespace
