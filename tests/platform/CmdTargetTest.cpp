// The command route: who gets a command, what is enabled, and the error box
// for an exception that leaves a handler.
#include "CmdTarget.h"
#include "FileException.h"
#include "ScriptedUiServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Checks how a command id travels along a CCommandRoute of four targets, and what the user is
// shown when a handler throws. A Target writes its name and the id to one shared log as its
// handler runs, so a test maps ids, dispatches them and then reads from the log which target
// acted. Boxes raised on the way collect in the scripted UI services, where their caption, text
// and type are compared. The failure test sends a table of throwing handlers through one route,
// clearing log and boxes before each row.
constexpr unsigned ID_A = 32772, ID_B = 32773, ID_C = 57600, ID_NONE = 57603;

class Target : public CCmdTarget
{
public:
    Target(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    void Handle(unsigned id, std::function<void()> extra = {})
    {
        // The log entry is written before extra runs, so a handler that throws still leaves its
        // trace. The lambda captures this, so the Target has to stay alive at its address while
        // commands can reach it; extra is copied in and may go out of scope at the caller.
        MapCommand(id, [this, id, extra] {
            m_log.push_back(m_name + ":" + std::to_string(id));
            if (extra)
                extra();
        });
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class CommandRouteTest : public ::testing::Test
{
protected:
    CommandRouteTest() : route(ui)
    {
        route.SetTargets({&view, &doc, &frame, &app});
    }

    // Members are built in this order and destroyed in reverse: log outlives the targets that
    // refer to it, and ui exists before route is constructed with it.
    std::vector<std::string> log;
    Target view {"view", log}, doc {"doc", log}, frame {"frame", log}, app {"app", log};
    ScriptedUiServices ui;
    CCommandRoute route;
};

// View, then document, then frame, then application: the first with a
// handler takes the command and no one after it sees it.
TEST_F(CommandRouteTest, FirstTargetWithAHandlerTakesTheCommand)
{
    view.Handle(ID_A);
    doc.Handle(ID_A);
    doc.Handle(ID_B);
    app.Handle(ID_B);
    app.Handle(ID_C);
    // app mapped ID_C first, yet frame gets it: the place in SetTargets decides, not the order of
    // mapping.
    frame.Handle(ID_C);

    EXPECT_TRUE(route.Dispatch(ID_A, CommandSource::Menu));
    EXPECT_TRUE(route.Dispatch(ID_B, CommandSource::Toolbar));
    EXPECT_TRUE(route.Dispatch(ID_C, CommandSource::Accelerator));
    EXPECT_FALSE(route.Dispatch(ID_NONE, CommandSource::Menu));
    EXPECT_EQ(log, (std::vector<std::string>{"view:32772", "doc:32773", "frame:57600"}));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CommandRouteTest, EnabledExactlyWhenSomeTargetHasAHandler)
{
    // Only the last target handles ID_C, so the search has to reach the end of the route.
    app.Handle(ID_C);
    doc.Handle(ID_A);
    EXPECT_TRUE(route.IsEnabled(ID_C));
    EXPECT_TRUE(route.IsEnabled(ID_A));
    EXPECT_FALSE(route.IsEnabled(ID_B));
    EXPECT_FALSE(route.IsEnabled(ID_NONE));
}

struct Failure {
    const char* what;
    std::function<void()> raise;
    CommandSource source;
    QString text;      // empty: no box at all
    // Compared only when a box is expected; the 0 in the row without a box is not checked.
    unsigned type;
};

// Without a message of its own, the exception's text depends on the source: runtime_error("")
// gives "Command failed." from the menu but "Internal application error." from the toolbar. A
// thrown int and a bare std::exception count as having no message.
std::vector<Failure> Failures()
{
    // The 600 characters are expected back as left(511), so the box shows only the first 511. The
    // throwing lambda copies the string because it runs after this function has returned.
    const QString longText(600, QChar(u'x'));
    return {
        {"file exception", [] { throw CFileException(CFileException::sharingViolation, EAGAIN,
                                                     QStringLiteral("/data/disk.iso")); },
         CommandSource::Menu,
         QStringLiteral("A sharing violation occurred while accessing /data/disk.iso."),
         MB_OK | MB_ICONSTOP},
        {"file exception from the toolbar", [] { throw CFileException(CFileException::fileNotFound,
                                                                      ENOENT, QString()); },
         CommandSource::Toolbar, QStringLiteral("an unnamed file was not found."), MB_OK | MB_ICONSTOP},
        {"own message", [] { throw std::runtime_error("Disk on fire"); }, CommandSource::Toolbar,
         QStringLiteral("Disk on fire"), MB_OK | MB_ICONSTOP},
        {"no message, menu", [] { throw std::runtime_error(""); }, CommandSource::Menu,
         QStringLiteral("Command failed."), MB_OK | MB_ICONSTOP},
        {"no message, accelerator", [] { throw 42; }, CommandSource::Accelerator,
         QStringLiteral("Command failed."), MB_OK | MB_ICONSTOP},
        {"no message, toolbar", [] { throw std::runtime_error(""); }, CommandSource::Toolbar,
         QStringLiteral("Internal application error."), MB_OK | MB_ICONSTOP},
        {"not a std::exception, toolbar", [] { throw 42; }, CommandSource::Toolbar,
         QStringLiteral("Internal application error."), MB_OK | MB_ICONSTOP},
        {"bare std::exception", [] { throw std::exception(); }, CommandSource::Menu,
         QStringLiteral("Command failed."), MB_OK | MB_ICONSTOP},
        {"long message", [longText] { throw std::runtime_error(longText.toStdString()); },
         CommandSource::Menu, longText.left(511), MB_OK | MB_ICONSTOP},
        {"out of memory", [] { throw std::bad_alloc(); }, CommandSource::Menu,
         QStringLiteral("Out of memory."), MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL},
        {"already reported", [] { throw CUserException(); }, CommandSource::Menu, QString(), 0},
    };
}

// One box per failed command, captioned with the application's name; the
// command counts as handled (the document's handler does not run as well),
// and the route serves the next command as before.
TEST_F(CommandRouteTest, ExceptionLeavingAHandlerIsShownOnceAndTheRouteGoesOn)
{
    for (const Failure& f : Failures()) {
        SCOPED_TRACE(f.what);
        log.clear();
        ui.boxes.clear();
        // ID_A is mapped anew on the same view for each row, so the test relies on the newer
        // handler replacing the previous row's.
        view.Handle(ID_A, f.raise);
        doc.Handle(ID_A);
        doc.Handle(ID_B);

        EXPECT_TRUE(route.Dispatch(ID_A, f.source));
        if (f.text.isEmpty()) {
            EXPECT_TRUE(ui.boxes.empty());
        } else {
            // ASSERT leaves the test here if the count is wrong, before boxes[0] is read.
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].caption, QStringLiteral("velmora"));
            EXPECT_EQ(ui.boxes[0].text, f.text);
            EXPECT_EQ(ui.boxes[0].type, f.type);
        }
        EXPECT_TRUE(route.Dispatch(ID_B, CommandSource::Menu));
        EXPECT_EQ(log, (std::vector<std::string>{"view:32772", "doc:32773"}));
        // Counted again after ID_B, so a box raised late or by the second command would show up.
        EXPECT_EQ(ui.boxes.size(), f.text.isEmpty() ? 0u : 1u);
    }
}

} // namespace
