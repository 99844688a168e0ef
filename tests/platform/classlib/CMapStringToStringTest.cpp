/*
 * Checks a string-to-string map: exact lookup, overwriting, removal and walking. A walk begins at
 * GetStartPosition, null for an empty map, and GetNextAssoc advances the position until it is
 * null.
 */
#include <gtest/gtest.h>

#include <set>

#include "CMapStringToString.h"
#include "RaisesInvalidArg.h"

namespace {

TEST(CMapStringToStringTest, LooksKeysUpExactly) {
    CMapStringToString map;
    map.SetAt(L"A", L"first");
    map[L"b"] = L"second";
    map.SetAt(L"A", L"replaced");
    map.SetAt(L"", L"empty key");
    CString value;
    EXPECT_TRUE(map.Lookup(L"A", value));
    EXPECT_EQ(value, L"replaced");
    EXPECT_FALSE(map.Lookup(L"a", value));
    EXPECT_TRUE(map.Lookup(L"", value));
    EXPECT_EQ(value, L"empty key");
    // "A" was set twice but counts once, which leaves "A", "b" and the empty key.
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_TRUE(map.RemoveKey(L"b"));
    EXPECT_FALSE(map.RemoveKey(L"b"));
    EXPECT_FALSE(map.Lookup(L"b", value));
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
}

TEST(CMapStringToStringTest, WalksEveryEntryOnce) {
    CMapStringToString map;
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    for (const wchar_t* key : {L"x", L"y", L"z"}) map.SetAt(key, CString(key) + L"!");
    // A set, so that the check does not depend on the order of the walk.
    std::set<std::wstring> seen;
    for (POSITION at = map.GetStartPosition(); at != nullptr;) {
        CString key, value;
        map.GetNextAssoc(at, key, value);
        EXPECT_EQ(value, key + L"!");
        seen.insert(key.GetString());
    }
    EXPECT_EQ(seen, (std::set<std::wstring>{L"x", L"y", L"z"}));
    POSITION none = nullptr;
    CString key, value;
    EXPECT_TRUE(raisesInvalidArg([&] { map.GetNextAssoc(none, key, value); }));
}

}  // namespace
