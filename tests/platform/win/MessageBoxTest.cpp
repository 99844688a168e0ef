#include <gtest/gtest.h>

#include <string>

#include "MessageBoxApi.h"
#include "MessageBoxRecorder.h"

namespace {

TEST(MessageBoxTest, RecorderSeesEveryBoxInOrder) {
    MessageBoxRecorder recorder;
    EXPECT_EQ(MessageBoxW(nullptr, L"first", L"错误", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, L"second", MB_OKCANCEL | MB_ICONERROR), IDOK);
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_EQ(recorder.boxes[0].owner, nullptr);
    EXPECT_EQ(recorder.boxes[0].text, L"first");
    EXPECT_EQ(recorder.boxes[0].caption, L"错误");
    EXPECT_EQ(recorder.boxes[0].style, MB_OK);
    EXPECT_EQ(recorder.boxes[1].text, L"");
    EXPECT_EQ(recorder.boxes[1].style, MB_OKCANCEL | MB_ICONERROR);
}

TEST(MessageBoxTest, WithoutAHandlerTheBoxGoesToStandardErrorAndReturnsOk) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, L"没有安装Excel", L"错误", MB_OK), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[错误] 没有安装Excel\n");
}

}  // namespace
