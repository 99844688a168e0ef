/*
 * Tests a drawing database from the handle upwards: the text form of handles, objects found by
 * handle or by id, the open states that guard an object, and the table of registered applications
 * with its naming rules. An object is created with new, handed to a database or table, and is then
 * open, so a test closes it before opening it again through its id. Later steps in a test often
 * rely on the state an earlier refusal must have left untouched. The DatabaseTest cases each start
 * with a fresh db.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbHandle.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "FaultSites.h"
#include "Repeat.h"

namespace {

// The largest handle takes 16 hex digits and a terminator, so the buffer has ample room.
std::wstring textOf(const AcDbHandle& handle) {
    wchar_t buffer[256];
    handle.getIntoAsciiBuffer(buffer);
    return buffer;
}

// Handles

struct HandleText {
    uint64_t value;
    const wchar_t* text;
};

class HandleTextTest : public ::testing::TestWithParam<HandleText> {};

TEST_P(HandleTextTest, WritesPlainUpperCaseHexAndReadsItBack) {
    AcDbHandle handle(GetParam().value);
    EXPECT_EQ(textOf(handle), GetParam().text);
    AcDbHandle back;
    back = GetParam().text;
    EXPECT_EQ(back, handle);
}

// The values sit where the number of digits changes: 0 must still give one digit, 0xF and 0x10 go
// from one to two, 0xFFFFFFFF and 0x100000000 cross 32 bits, and UINT64_MAX fills all 16 digits.
INSTANTIATE_TEST_SUITE_P(Values, HandleTextTest,
                         ::testing::Values(HandleText{0, L"0"}, HandleText{1, L"1"},
                                           HandleText{0xF, L"F"}, HandleText{0x10, L"10"},
                                           HandleText{0xABCDEF, L"ABCDEF"},
                                           HandleText{0xFFFFFFFFu, L"FFFFFFFF"},
                                           HandleText{0x100000000u, L"100000000"},
                                           HandleText{UINT64_MAX, L"FFFFFFFFFFFFFFFF"}));

TEST(HandleTest, RandomValuesRoundTripThroughText) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) {
        // The shift by 0 to 63 bits spreads the values over all lengths; unshifted 64-bit numbers
        // would nearly all have 15 or 16 digits. The fixed seed makes a failure repeatable.
        AcDbHandle handle(random() >> (random() % 64));
        AcDbHandle back(textOf(handle).c_str());
        ASSERT_EQ(back.value(), handle.value()) << textOf(handle).c_str();
    }
}

struct ParsedText {
    const wchar_t* text;
    uint64_t value;
};

class HandleParseTest : public ::testing::TestWithParam<ParsedText> {};

TEST_P(HandleParseTest, ReadsEitherCaseAndGivesNullForWhatIsNoHandle) {
    // Starts from a non-null handle, so a 0 afterwards shows that the assignment cleared it and
    // did not merely leave it alone.
    AcDbHandle handle(0x99);
    handle = GetParam().text;
    EXPECT_EQ(handle.value(), GetParam().value);
}

// The limit is on the value, not on the number of characters: 17 characters with leading zeros
// read as 1, while 1 followed by 16 zeros is 2^64, one more than 64 bits hold, and gives 0. A text
// with one bad character, even a trailing blank, gives 0 as a whole, not the digits before it.
INSTANTIATE_TEST_SUITE_P(Texts, HandleParseTest,
                         ::testing::Values(ParsedText{L"abcdef", 0xABCDEF},
                                           ParsedText{L"000A", 0xA},
                                           ParsedText{L"00000000000000001", 1},
                                           ParsedText{nullptr, 0}, ParsedText{L"", 0},
                                           ParsedText{L"G1", 0}, ParsedText{L"12 ", 0},
                                           ParsedText{L"-1", 0}, ParsedText{L"0x1F", 0},
                                           ParsedText{L"10000000000000000", 0}));

TEST(HandleTest, BufferTooShortGetsAnEmptyText) {
    // Filled with x so that the terminator must have been written. 0x1234 needs four digits and a
    // terminator, five in all, and gets an empty text instead of a cut one; 0x123 fits exactly.
    wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
    AcDbHandle(0x1234).getIntoAsciiBuffer(buffer, 4);
    EXPECT_EQ(buffer[0], L'\0');
    AcDbHandle(0x123).getIntoAsciiBuffer(buffer, 4);
    EXPECT_EQ(std::wstring(buffer), L"123");
}

// Objects, ids and open states

class DatabaseTest : public ::testing::Test {
  protected:
    // An armed fault is not part of the fixture, so one that a failed test left unused would
    // otherwise strike in the next test.
    void TearDown() override { FaultSites::reset(); }

    // Adds a new entity to the given database, which need not be the fixture's db since the
    // parameter hides it. The entity is not deleted here because the database keeps it, and it is
    // closed so that callers can open it in either mode.
    AcDbObjectId addEntity(AcDbDatabase& db) {
        auto* entity = new AcDbEntity;
        AcDbObjectId id;
        EXPECT_EQ(db.addAcDbObject(id, entity), Acad::eOk);
        entity->close();
        return id;
    }

    AcDbDatabase db;
};

TEST_F(DatabaseTest, NewDatabaseHoldsItsTableAndTheAcadRecord) {
    AcDbRegAppTable* table = nullptr;
    ASSERT_EQ(db.getSymbolTable(table, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(table->has(L"ACAD"));
    EXPECT_TRUE(table->has(L"acad"));
    EXPECT_FALSE(table->has(nullptr));
    EXPECT_EQ(table->numRecords(), 1);
    EXPECT_EQ(table->close(), Acad::eOk);
    // The table and its ACAD record count as objects too, which is why totals elsewhere are two
    // above the number of entities added.
    EXPECT_EQ(db.numObjects(), 2);
}

TEST_F(DatabaseTest, ObjectsGetUniqueHandlesAndKeepTheOrderTheyWereAdded) {
    AcDbObjectId first = addEntity(db);
    AcDbObjectId second = addEntity(db);
    EXPECT_NE(first.handle(), second.handle());
    EXPECT_EQ(db.objectIdAt(db.numObjects() - 2), first);
    EXPECT_EQ(db.objectIdAt(db.numObjects() - 1), second);
    EXPECT_TRUE(db.objectIdAt(db.numObjects()).isNull());
    EXPECT_TRUE(db.objectIdAt(-1).isNull());
    AcDbObjectId found;
    ASSERT_EQ(db.getAcDbObjectId(found, second.handle()), Acad::eOk);
    EXPECT_EQ(found, second);
    // The seed is the next handle to be given out, so no object has it yet.
    EXPECT_EQ(db.getAcDbObjectId(found, db.handseed()), Acad::eKeyNotFound);
}

TEST_F(DatabaseTest, ObjectsReadFromADrawingKeepTheirHandles) {
    auto* entity = new AcDbEntity;
    AcDbObjectId id;
    ASSERT_EQ(db.addAcDbObject(id, entity, AcDbHandle(0x40)), Acad::eOk);
    entity->close();
    EXPECT_EQ(id.handle(), AcDbHandle(0x40));
    // A handle read from a drawing pushes the seed past itself: after 0x40 the seed is 0x41, and
    // the next entity without a handle of its own gets 0x41. Otherwise a new object could later
    // meet a handle already in use.
    EXPECT_EQ(db.handseed(), AcDbHandle(0x41));
    EXPECT_EQ(addEntity(db).handle(), AcDbHandle(0x41));

    // A local is enough here because both adds are refused: a refused object stays with the caller
    // and has no database.
    AcDbEntity clash;
    EXPECT_EQ(db.addAcDbObject(id, &clash, AcDbHandle(0x40)), Acad::eDuplicateKey);
    EXPECT_EQ(db.addAcDbObject(id, &clash, AcDbHandle()), Acad::eInvalidInput);
    EXPECT_EQ(clash.database(), nullptr);
}

// Handles as files give them: consecutive, in strides that share low bits,
// far apart in the high bits, and at random. Each pattern fills a database
// past many growths of its table; every object stays found under its handle,
// a handle taken is refused, and one not given is not found.
TEST_F(DatabaseTest, ManyHandlesOfAnyPatternAreEachFoundAndKeptUnique) {
    std::mt19937_64 random(7);
    // Setting the lowest bit keeps a random handle from being 0, the null handle, which the
    // database refuses. The patterns begin at 0x40 or higher, apart from the small handles of the
    // database's own two objects.
    const std::vector<std::pair<const char*, std::function<uint64_t(uint64_t)>>> patterns = {
        {"consecutive", [](uint64_t i) { return 0x100 + i; }},
        {"stride 64", [](uint64_t i) { return 0x40 * (i + 1); }},
        {"stride 2^16", [](uint64_t i) { return (i + 1) << 16; }},
        {"high bits", [](uint64_t i) { return (i + 1) << 40 | 1; }},
        {"random", [&random](uint64_t) { return random() | 1; }},
    };
    constexpr uint64_t kObjects = 5000;
    for (const auto& pattern : patterns) {
        SCOPED_TRACE(pattern.first);
        AcDbDatabase many;
        // The values are recorded as they are made, since the random pattern ignores its argument
        // and would give other numbers if asked again.
        std::vector<std::pair<uint64_t, AcDbObjectId>> added;
        for (uint64_t i = 0; i < kObjects; ++i) {
            const AcDbHandle handle(pattern.second(i));
            AcDbObjectId id;
            auto* entity = new AcDbEntity;
            ASSERT_EQ(many.addAcDbObject(id, entity, handle), Acad::eOk);
            entity->close();
            added.emplace_back(handle.value(), id);
        }
        for (const auto& [value, id] : added) {
            AcDbObjectId found;
            ASSERT_EQ(many.getAcDbObjectId(found, AcDbHandle(value)), Acad::eOk);
            EXPECT_EQ(found, id);
            AcDbObject* object = nullptr;
            // Opening through the id shows that it leads to the object itself, not only that two
            // ids compare equal.
            ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
            EXPECT_EQ(object->objectId(), id);
            object->close();
        }
        AcDbEntity clash;
        AcDbObjectId id;
        // Takes a handle from the middle, added 2500 places in, so the entry must have survived
        // the growths after it. The count checked below, 5000 and 2, shows that the refusal added
        // nothing.
        EXPECT_EQ(many.addAcDbObject(id, &clash, AcDbHandle(added[kObjects / 2].first)),
                  Acad::eDuplicateKey);
        EXPECT_EQ(many.getAcDbObjectId(id, AcDbHandle(added.back().first + 2)), Acad::eKeyNotFound);
        EXPECT_EQ(many.numObjects(), static_cast<int>(kObjects) + 2);
    }
}

TEST_F(DatabaseTest, AnObjectBelongsToOneDatabaseOnly) {
    AcDbObjectId id = addEntity(db);
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, id, AcDb::kForRead), Acad::eOk);
    AcDbDatabase other;
    AcDbObjectId otherId;
    // Refused by the object's existing database, even though the other database is empty; the
    // object must still name its first one afterwards.
    EXPECT_EQ(other.addAcDbObject(otherId, object), Acad::eAlreadyInDb);
    EXPECT_EQ(other.addAcDbObject(otherId, nullptr), Acad::eNullPtr);
    EXPECT_EQ(object->database(), &db);
    object->close();
}

TEST_F(DatabaseTest, IdsAreEqualExactlyWhenTheyNameTheSameObject) {
    AcDbObjectId first = addEntity(db);
    AcDbObjectId second = addEntity(db);
    AcDbDatabase other;
    AcDbObjectId inOther = addEntity(other);
    AcDbObjectId again;
    db.getAcDbObjectId(again, first.handle());
    EXPECT_TRUE(c5ObjIdIsEqualTo(first, again));
    EXPECT_FALSE(c5ObjIdIsEqualTo(first, second));
    EXPECT_FALSE(c5ObjIdIsEqualTo(first, AcDbObjectId::kNull));
    EXPECT_TRUE(c5ObjIdIsEqualTo(AcDbObjectId(), AcDbObjectId::kNull));
    // Two databases may give the same handle; the ids still differ.
    AcDbObjectId sameHandle;
    ASSERT_EQ(other.getAcDbObjectId(sameHandle, inOther.handle()), Acad::eOk);
    // Both entities are the first added to a fresh database, so both get the same handle. Without
    // this the next check would prove nothing about ids that differ by database alone.
    EXPECT_EQ(inOther.handle(), first.handle());
    EXPECT_FALSE(c5ObjIdIsEqualTo(first, inOther));
}

TEST_F(DatabaseTest, ManyReadersOrOneWriter) {
    AcDbObjectId id = addEntity(db);
    AcDbObject* reader = nullptr;
    AcDbObject* secondReader = nullptr;
    AcDbObject* writer = nullptr;
    ASSERT_EQ(acdbOpenObject(reader, id, AcDb::kForRead), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(secondReader, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(acdbOpenObject(writer, id, AcDb::kForWrite), Acad::eWasOpenForRead);
    EXPECT_EQ(writer, nullptr);
    // An upgrade needs the caller to be the only reader. With two it fails and leaves the object
    // open for read; once the second has closed, the same call succeeds.
    EXPECT_EQ(reader->upgradeOpen(), Acad::eHadMultipleReaders);
    EXPECT_FALSE(reader->isWriteEnabled());
    secondReader->close();
    EXPECT_EQ(reader->upgradeOpen(), Acad::eOk);
    EXPECT_TRUE(reader->isWriteEnabled());
    EXPECT_EQ(reader->upgradeOpen(), Acad::eWasOpenForWrite);
    EXPECT_EQ(acdbOpenObject(writer, id, AcDb::kForRead), Acad::eWasOpenForWrite);
    // One close ends the write state that began as a read. The pointer stays usable afterwards
    // because the database still owns the object, so the calls below can ask about its closed
    // state.
    EXPECT_EQ(reader->close(), Acad::eOk);
    EXPECT_FALSE(reader->isReadEnabled());
    EXPECT_EQ(reader->close(), Acad::eNotOpenForRead);
    EXPECT_EQ(reader->upgradeOpen(), Acad::eNotOpenForRead);
}

TEST_F(DatabaseTest, OpeningChecksTheIdAndTheClass) {
    AcDbObject* object = nullptr;
    EXPECT_EQ(acdbOpenObject(object, AcDbObjectId::kNull, AcDb::kForRead), Acad::eNullObjectId);
    AcDbRegAppTable* table = nullptr;
    ASSERT_EQ(db.getSymbolTable(table, AcDb::kForRead), Acad::eOk);
    AcDbObjectId acadId;
    ASSERT_EQ(table->getAt(L"Acad", acadId), Acad::eOk);
    // A failed lookup must leave the id as it was: acadId is used below and still has to name the
    // ACAD record.
    EXPECT_EQ(table->getAt(L"NONE", acadId), Acad::eKeyNotFound);
    table->close();

    AcDbEntity* entity = nullptr;
    EXPECT_EQ(acdbOpenObject(entity, acadId, AcDb::kForWrite), Acad::eNotThatKindOfClass);
    EXPECT_EQ(entity, nullptr);
    AcDbRegAppTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, acadId, AcDb::kForWrite), Acad::eOk);  // was left closed
    EXPECT_STREQ(record->name(), L"ACAD");
    record->close();
}

// The registered-application table

TEST_F(DatabaseTest, AddNeedsTheTableOpenForWrite) {
    AcDbRegAppTable* table = nullptr;
    ASSERT_EQ(db.getSymbolTable(table, AcDb::kForRead), Acad::eOk);
    // May be a local because the table, open only for read, refuses it. The record accepted
    // further down is made with new, since the database keeps it.
    AcDbRegAppTableRecord record;
    ASSERT_EQ(record.setName(L"MYAPP"), Acad::eOk);
    EXPECT_EQ(table->add(&record), Acad::eNotOpenForWrite);
    ASSERT_EQ(table->upgradeOpen(), Acad::eOk);

    auto* added = new AcDbRegAppTableRecord;
    ASSERT_EQ(added->setName(L"MyApp2"), Acad::eOk);
    AcDbObjectId id;
    ASSERT_EQ(table->add(id, added), Acad::eOk);
    EXPECT_EQ(added->database(), &db);
    EXPECT_TRUE(added->isWriteEnabled());
    EXPECT_EQ(added->close(), Acad::eOk);
    // The name is taken by now as well, yet the answer is that the record already belongs to a
    // database: that check comes before the one for duplicate names.
    EXPECT_EQ(table->add(added), Acad::eAlreadyInDb);
    EXPECT_EQ(table->add(nullptr), Acad::eNullPtr);
    EXPECT_TRUE(table->has(L"MYAPP2"));
    EXPECT_FALSE(table->has(L"MYAPP"));
    ASSERT_EQ(table->recordIds().size(), 2u);
    EXPECT_EQ(table->recordIds()[1], id);
    table->close();
}

TEST_F(DatabaseTest, ANamePresentInAnyLetterCaseIsRefused) {
    AcDbRegAppTable* table = nullptr;
    ASSERT_EQ(db.getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
    AcDbRegAppTableRecord record;
    ASSERT_EQ(record.setName(L"aCaD"), Acad::eOk);
    EXPECT_EQ(table->add(&record), Acad::eDuplicateRecordName);
    // A record never given a name has an empty one, which add must refuse itself because setName
    // never had the chance.
    AcDbRegAppTableRecord unnamed;
    EXPECT_EQ(table->add(&unnamed), Acad::eInvalidSymbolTableName);
    EXPECT_EQ(table->numRecords(), 1);
    table->close();
}

struct SymbolName {
    std::wstring name;
    bool valid;
};

class SymbolNameTest : public ::testing::TestWithParam<SymbolName> {};

TEST_P(SymbolNameTest, SetNameTakesOnlyNamesTheHostAccepts) {
    AcDbRegAppTableRecord record;
    // Gives the record a name first, so that a refused one can be seen to leave the old name in
    // place.
    ASSERT_EQ(record.setName(L"BEFORE"), Acad::eOk);
    Acad::ErrorStatus status = record.setName(GetParam().name.c_str());
    EXPECT_EQ(status, GetParam().valid ? Acad::eOk : Acad::eInvalidSymbolTableName);
    EXPECT_EQ(std::wstring(record.name()), GetParam().valid ? GetParam().name : L"BEFORE");
}

// The limit is 255 UTF-16 units whatever the width of wchar_t: 127 characters of two units and one
// A make 255 and pass, while 128 of them make 256 and fail, though a 32-bit wchar_t stores only
// 128 elements.
INSTANTIATE_TEST_SUITE_P(
    Names, SymbolNameTest,
    ::testing::Values(SymbolName{L"MY_APP-1 $", true}, SymbolName{L"\u540d\u79f0", true},
                      SymbolName{std::wstring(255, L'A'), true},
                      SymbolName{repeat(L"\U0001F600", 127) + L"A", true},
                      SymbolName{std::wstring(256, L'A'), false},
                      SymbolName{repeat(L"\U0001F600", 128), false},  // 256 UTF-16 units
                      SymbolName{L"", false}, SymbolName{L"a<b", false}, SymbolName{L"a>b", false},
                      SymbolName{L"a/b", false}, SymbolName{L"a\\b", false},
                      SymbolName{L"a\"b", false}, SymbolName{L"a:b", false},
                      SymbolName{L"a;b", false}, SymbolName{L"a?b", false},
                      SymbolName{L"a*b", false}, SymbolName{L"a|b", false},
                      SymbolName{L"a,b", false}, SymbolName{L"a=b", false},
                      SymbolName{L"a`b", false}, SymbolName{L"tab\there", false}));

TEST(SymbolNameTest, NullNameIsANullPointer) {
    AcDbRegAppTableRecord record;
    // Null is told apart from the empty name, which gets eInvalidSymbolTableName.
    EXPECT_EQ(record.setName(nullptr), Acad::eNullPtr);
}

TEST_F(DatabaseTest, EachTableStepFailsOnceWhenArmed) {
    // The 1 arms the first call from here on and once lets the following call through, so each
    // step below is seen to fail without side effects and then, except for add, to succeed when
    // repeated.
    FaultSites::failAt("db.getSymbolTable", 1, FaultSites::Mode::once, Acad::eNotApplicable);
    AcDbRegAppTable* table = nullptr;
    EXPECT_EQ(db.getSymbolTable(table, AcDb::kForRead), Acad::eNotApplicable);
    EXPECT_EQ(table, nullptr);
    ASSERT_EQ(db.getSymbolTable(table, AcDb::kForRead), Acad::eOk);

    FaultSites::failAt("db.upgradeOpen", 1, FaultSites::Mode::once, Acad::eNotApplicable);
    EXPECT_EQ(table->upgradeOpen(), Acad::eNotApplicable);
    EXPECT_FALSE(table->isWriteEnabled());
    ASSERT_EQ(table->upgradeOpen(), Acad::eOk);

    AcDbRegAppTableRecord record;
    FaultSites::failAt("db.setName", 1, FaultSites::Mode::once, Acad::eOutOfMemory);
    EXPECT_EQ(record.setName(L"HOOKED"), Acad::eOutOfMemory);
    EXPECT_STREQ(record.name(), L"");
    ASSERT_EQ(record.setName(L"HOOKED"), Acad::eOk);

    // The add is not repeated after this failure: the record is a local, and a database that
    // accepted it would keep an object that dies with the test.
    FaultSites::failAt("db.add", 1, FaultSites::Mode::once, Acad::eOutOfMemory);
    EXPECT_EQ(table->add(&record), Acad::eOutOfMemory);
    EXPECT_EQ(record.database(), nullptr);
    EXPECT_FALSE(table->has(L"HOOKED"));
    table->close();
}

}  // namespace
