#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CDialog.h"
#include "ListFixture.h"

// The list and its box when the parent reacts to the end-of-edit notification
// as a dialog may: each reaction against each way of ending an edit, and rows
// deleted or inserted while a box is open. The sanitizer build sees anything
// used after the reaction freed it.

namespace {

enum class Reaction { destroyList, destroyDialog, moveFocus, openBox, deleteRows };
enum class Ending { enter, tab, shiftTab, down, up, pageDown, pageUp, escape, click, scroll };

const char* nameOf(Reaction reaction) {
    static const char* const names[] = {"DestroyList", "DestroyDialog", "MoveFocus", "OpenBox",
                                        "DeleteRows"};
    return names[static_cast<int>(reaction)];
}

const char* nameOf(Ending ending) {
    static const char* const names[] = {"Enter",    "Tab",    "ShiftTab", "Down",  "Up",
                                        "PageDown", "PageUp", "Escape",   "Click", "Scroll"};
    return names[static_cast<int>(ending)];
}

constexpr int reactionBoxRow = 6;

// The dialog holding the list and an edit control: records each end-of-edit
// notification, hands it back to the list, and reacts to the first one.
class ReactingDialog : public CDialog {
  public:
    std::vector<Record> records;
    int oks = 0;  // the commands Enter and Escape give, counted; the dialog stays
    int cancels = 0;
    Reaction reaction = Reaction::moveFocus;
    bool armed = false;
    std::unique_ptr<gxListCtrl>* list = nullptr;
    CEdit other;

  protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (!isEndOfEdit(lParam)) return CDialog::OnNotify(wParam, lParam, result);
        records.push_back(recordOf(wParam, lParam));
        const BOOL handled = CDialog::OnNotify(wParam, lParam, result);
        if (armed) {
            armed = false;
            react();
        }
        return handled;
    }

    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }

  private:
    void react() {
        switch (reaction) {
            case Reaction::destroyList:
                list->reset();
                break;
            case Reaction::destroyDialog:
                DestroyWindow();
                break;
            case Reaction::moveFocus:
                other.SetFocus();
                break;
            case Reaction::openBox:
                (*list)->EditSubItem(reactionBoxRow, 0);
                break;
            case Reaction::deleteRows:
                (*list)->DeleteAllItems();
                break;
        }
    }
};

class ListInDialogFixture : public ListFixture {
  protected:
    void SetUp() override {
        ListFixture::SetUp();
        list.reset();
        dialog.records.clear();
        dialog.oks = 0;
        dialog.cancels = 0;
        dialog.armed = false;
        dialog.list = &list;
        ASSERT_TRUE(dialog.Create(CRect(0, 0, 400, 300)));
        UserInput::activate(dialog.m_hWnd);
        ASSERT_TRUE(dialog.other.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 200, 100, 220),
                                        &dialog, 5));
        list = std::make_unique<gxListCtrl>();
        makeList(*list, {60, 80, 100}, 8, LVS_REPORT | LVS_EDITLABELS, &dialog);
    }

    void TearDown() override {
        list.reset();
        dialog.DestroyWindow();
        ListFixture::TearDown();
    }

    // Ends the edit of the box open as the user would.
    void end(Ending ending) {
        switch (ending) {
            case Ending::enter:
                return UserInput::press(VK_RETURN);
            case Ending::tab:
                return UserInput::press(VK_TAB);
            case Ending::shiftTab:
                return UserInput::press(VK_TAB, UserInput::shift);
            case Ending::down:
                return UserInput::press(VK_DOWN);
            case Ending::up:
                return UserInput::press(VK_UP);
            case Ending::pageDown:
                return UserInput::press(VK_NEXT);
            case Ending::pageUp:
                return UserInput::press(VK_PRIOR);
            case Ending::escape:
                return UserInput::press(VK_ESCAPE);
            case Ending::click:
                return clickCell(4, 0);
            case Ending::scroll:  // to the left edge, where the list is already
                return UserInput::scroll(list->m_hWnd, WM_HSCROLL, SB_LEFT);
        }
    }

    // The boxes the list holds.
    int boxes() const {
        int count = 0;
        for (HWND child = GetWindow(list->m_hWnd, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (GetDlgCtrlID(child) == 1001) ++count;
        }
        return count;
    }

    // No cell holds the text.
    bool nowhere(const std::wstring& text) const {
        for (int row = 0; row < list->GetItemCount(); ++row) {
            for (int column = 0; column < 3; ++column) {
                if (cell(row, column) == text) return false;
            }
        }
        return true;
    }

    ReactingDialog dialog;
};

class ParentReactionTest : public ListInDialogFixture,
                           public ::testing::WithParamInterface<std::tuple<Reaction, Ending>> {};

TEST_P(ParentReactionTest, TheListAndItsBoxSurviveWhateverTheParentDoes) {
    const Reaction reaction = std::get<0>(GetParam());
    const Ending ending = std::get<1>(GetParam());
    ASSERT_NE(list->EditSubItem(2, 1), nullptr);
    UserInput::type(L"typed");
    const HWND listWindow = list->m_hWnd;
    const HWND dialogWindow = dialog.m_hWnd;
    dialog.reaction = reaction;
    dialog.armed = true;
    end(ending);
    UserInput::pump();

    ASSERT_FALSE(dialog.records.empty());
    const Record& first = dialog.records.front();
    EXPECT_EQ(first.item, 2);
    EXPECT_EQ(first.subItem, 1);
    EXPECT_EQ(first.hasText, ending != Ending::escape);
    EXPECT_FALSE(dialog.armed) << "the parent reacted";
    const std::wstring written = ending == Ending::escape ? L"r2c1" : L"typed";
    switch (reaction) {
        case Reaction::destroyList:
            EXPECT_FALSE(IsWindow(listWindow));
            EXPECT_NE(GetDlgCtrlID(GetFocus()), 1001) << "no box is left";
            break;
        case Reaction::destroyDialog:
            EXPECT_FALSE(IsWindow(dialogWindow));
            EXPECT_FALSE(IsWindow(listWindow));
            // In no window, or where the system activates the other top-level
            // window in the dialog's place, there.
            EXPECT_TRUE(GetFocus() == nullptr || GetFocus() == parent.m_hWnd);
            break;
        case Reaction::moveFocus:
            EXPECT_EQ(GetFocus(), dialog.other.m_hWnd);
            EXPECT_EQ(boxes(), 0);
            EXPECT_EQ(cell(2, 1), written);
            break;
        case Reaction::openBox:
            EXPECT_EQ(boxCell(), (Cell{reactionBoxRow, 0})) << "the parent's box";
            EXPECT_EQ(boxes(), 1);
            EXPECT_EQ(cell(2, 1), written);
            break;
        case Reaction::deleteRows:
            EXPECT_EQ(list->GetItemCount(), 0);
            SetFocus(list->m_hWnd);
            for (std::size_t i = 1; i < dialog.records.size(); ++i) {
                EXPECT_FALSE(dialog.records[i].hasText) << "record " << i << " of a deleted row";
            }
            for (int row = 0; row < 8; ++row) list->InsertItem(row, L"new");
            EXPECT_TRUE(nowhere(L"typed"));
            EXPECT_EQ(boxes(), 0);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachReactionToEachEnding, ParentReactionTest,
    ::testing::Combine(::testing::Values(Reaction::destroyList, Reaction::destroyDialog,
                                         Reaction::moveFocus, Reaction::openBox,
                                         Reaction::deleteRows),
                       ::testing::Values(Ending::enter, Ending::tab, Ending::shiftTab, Ending::down,
                                         Ending::up, Ending::escape, Ending::click,
                                         Ending::scroll)),
    [](const ::testing::TestParamInfo<std::tuple<Reaction, Ending>>& info) {
        return std::string(nameOf(std::get<0>(info.param))) + "On" +
               nameOf(std::get<1>(info.param));
    });

using ListInDialogTest = ListInDialogFixture;

// The dialog's message loop offers each key to the box first: while a box is
// open, Tab, Enter and Escape move or end it and never reach the dialog; with
// none open, Tab moves the focus on to the dialog's next control, Enter and
// Escape are the dialog's commands.
TEST_F(ListInDialogTest, TheBoxTakesTheDialogsKeysWhileItIsOpen) {
    const struct {
        int key;
        Cell next;  // {-1, -1}: no box
    } withBox[] = {{VK_TAB, {2, 2}}, {VK_RETURN, {3, 0}}, {VK_ESCAPE, {-1, -1}}};
    for (const auto& c : withBox) {
        ASSERT_NE(list->EditSubItem(2, 1), nullptr);
        UserInput::press(c.key);
        EXPECT_EQ(boxCell(), c.next) << c.key;
        EXPECT_NE(GetFocus(), dialog.other.m_hWnd) << c.key;
        EXPECT_EQ(dialog.oks, 0) << c.key;
        EXPECT_EQ(dialog.cancels, 0) << c.key;
    }
    ASSERT_EQ(GetFocus(), list->m_hWnd);
    UserInput::press(VK_RETURN);
    EXPECT_EQ(dialog.oks, 1);
    UserInput::press(VK_ESCAPE);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_EQ(GetFocus(), list->m_hWnd);
    UserInput::press(VK_TAB);
    EXPECT_EQ(GetFocus(), dialog.other.m_hWnd);
    EXPECT_EQ(boxes(), 0);
}

using DeletedRowTest = ListInDialogFixture;

// A box whose row is deleted under it writes nothing, whatever ends it, and
// its text never comes back in a row added later.
TEST_F(DeletedRowTest, ABoxWhoseRowWasDeletedEndsAsEscapeDoes) {
    const Ending endings[] = {Ending::enter, Ending::tab,      Ending::shiftTab, Ending::down,
                              Ending::up,    Ending::pageDown, Ending::pageUp,   Ending::escape,
                              Ending::click, Ending::scroll};
    for (bool every : {false, true}) {
        for (Ending ending : endings) {
            const std::string name =
                std::string(every ? "every row, " : "its row, ") + nameOf(ending);
            TearDown();
            SetUp();
            ASSERT_NE(list->EditSubItem(3, 1), nullptr);
            UserInput::type(L"typed");
            if (every) {
                list->DeleteAllItems();
            } else {
                list->DeleteItem(3);
            }
            end(ending);
            UserInput::pump();
            if (ending != Ending::click || every) {
                EXPECT_EQ(GetFocus(), list->m_hWnd) << name;
                EXPECT_EQ(boxes(), 0) << name;
            }
            ASSERT_FALSE(dialog.records.empty()) << name;
            EXPECT_FALSE(dialog.records.front().hasText) << name;
            EXPECT_EQ(dialog.records.front().length, 5) << name;
            EXPECT_TRUE(nowhere(L"typed")) << name;
            SetFocus(list->m_hWnd);
            for (int row = 0; row < 8; ++row) list->InsertItem(row, L"new");
            EXPECT_TRUE(nowhere(L"typed")) << name << ", rows added";
        }
    }
}

// Rows inserted or deleted elsewhere move the box's row along: its text lands
// in its own row.
TEST_F(DeletedRowTest, TheBoxKeepsToItsRowWhileOthersComeAndGo) {
    const struct {
        int deleted;   // -1: none
        int inserted;  // -1: none
        Ending ending;
        int writtenRow;
        Cell next;
    } cases[] = {
        {1, -1, Ending::enter, 2, {3, 0}}, {1, -1, Ending::down, 2, {3, 1}},
        {5, -1, Ending::enter, 3, {4, 0}}, {-1, 0, Ending::enter, 4, {5, 0}},
        {-1, 3, Ending::tab, 4, {4, 2}},   {-1, 6, Ending::up, 3, {2, 1}},
    };
    for (const auto& c : cases) {
        const auto index = &c - cases;
        TearDown();
        SetUp();
        ASSERT_NE(list->EditSubItem(3, 1), nullptr);
        UserInput::type(L"typed");
        if (c.deleted >= 0) list->DeleteItem(c.deleted);
        if (c.inserted >= 0) list->InsertItem(c.inserted, L"new");
        end(c.ending);
        EXPECT_EQ(cell(c.writtenRow, 1), L"typed") << "case " << index;
        EXPECT_EQ(boxCell(), c.next) << "case " << index;
        ASSERT_FALSE(dialog.records.empty());
        EXPECT_EQ(dialog.records.front().item, c.writtenRow) << "case " << index;
    }
}

}  // namespace
