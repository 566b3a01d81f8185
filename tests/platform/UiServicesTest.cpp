// The user-interface services as commands see them: the default icon of a
// plain box, and the scripted stand-in.
#include "ScriptedUiServices.h"

#include <gtest/gtest.h>

namespace {

TEST(UiServices, AfxMessageBoxIsCaptionedWithTheAppNameAndKeepsAGivenIcon)
{
    ScriptedUiServices ui;
    EXPECT_EQ(ui.AfxMessageBox(QStringLiteral("plain")), IDOK);
    ui.AfxMessageBox(QStringLiteral("stop"), MB_OK | MB_ICONSTOP);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("velmora"));
    // The first call passed no type and the recorded box has the exclamation icon; the second
    // passed MB_ICONSTOP and keeps it.
    EXPECT_EQ(ui.boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(ui.boxes[1].icon(), MB_ICONSTOP);
    EXPECT_EQ(ui.boxes[1].text, QStringLiteral("stop"));
}

TEST(UiServices, ScriptedDialogsAnswerInOrderThenCancel)
{
    ScriptedUiServices ui;
    ui.AnswerFileDialog(QStringLiteral("/data/dir/MD5SUMS"));
    ui.CancelFileDialog();
    ui.AnswerFileDialog(QStringLiteral("plain"));
    FileDialogRequest request;
    request.fileName = QStringLiteral("MD5SUMS");

    // The four calls use up the script in order: an answer, a cancel, an answer, then nothing
    // left. The last one returns no value and is counted in unansweredDialogs; the scripted cancel
    // is not counted.
    const auto first = ui.DoModalFileDialog(request);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->pathName, QStringLiteral("/data/dir/MD5SUMS"));
    EXPECT_EQ(first->fileName, QStringLiteral("MD5SUMS"));
    EXPECT_FALSE(ui.DoModalFileDialog(request).has_value());
    EXPECT_EQ(ui.DoModalFileDialog(request)->fileName, QStringLiteral("plain"));
    EXPECT_FALSE(ui.DoModalFileDialog(request).has_value());
    EXPECT_EQ(ui.unansweredDialogs, 1);
    ASSERT_EQ(ui.dialogs.size(), 4u);
    EXPECT_EQ(ui.dialogs[0].fileName, QStringLiteral("MD5SUMS"));
}

} // namespace
