// The resource tables against the program's vocabulary, written out here
// independently of res/, and the icon files as Qt's ICO reader sees them.
#include "Algorithms.h"
#include "Resources.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QKeySequence>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>

#include <cstdint>
#include <vector>

namespace {

// A literal with Chinese text has to reach this as UTF-8 bytes. An empty literal gives an empty
// string, which QString's == also holds equal to a null one, so an expected "" passes for either.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// ---------------------------------------------------------------------------
// String table

struct StringCase {
    unsigned id;
    const char* text;
};

// Each text is the raw string, newlines included. The part before the first newline is the prompt
// and the next part the tooltip, as PromptAndTooltipSplitAtTheFirstNewline checks. Entry 128 is
// instead read as seven fields by index. Ids that must stay unused, such as 32775 between 32774
// and 32776, are covered by MissingIdsGiveNothing.
const StringCase kProgramStrings[] = {
    {101, "0"},
    {102, "0"},
    {103, "0"},
    {128, "Velmora 1.1--Corvel\n\nvelmora\n\n\nvelmora.Document\nvelmora.Document"},
    {129, "File Path"},
    {32772, "Run MD5 Check\nRun MD5 Check"},
    {32773, "Delete Selected file\nDelete Selected file"},
    {32774, "Delete All\nDelete All"},
    {32776, "Run MD5 Check\nRun MD5 Check"},
    {57344, "velmora"},
    {57345, "OK"},
    {57600, "Open Single file\n verify Single file MD5"},
    {57601, "Open MD5 list File(MD5SUMS etc)\nOpen MD5 list File(MD5SUMS etc)"},
    {57603, "Save File\nSave"},
    {57604, "保存文档\n保存"},
    {57664, "About\nAbout"},
    {57665, "Exit\nExit"},
    {59136, "EXT"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
    {59140, "OVR"},
    {59141, "REC"},
    {59392, "Show/Hide Toolbar\nShow/Hide Toolbar"},
    {59393, "Show/Hide Statusbar\nShow/Hide Statusbar"},
};

// The run from 61856 to 61870 has no gaps, because the id is worked out as 61856 plus the cause
// number. Inserting or dropping an entry in it would shift the message of each later cause. %1
// stands where the file name goes.
const StringCase kFrameworkStrings[] = {
    {61446, "an unnamed file"},
    {61704, "Internal application error."},
    {61705, "Command failed."},
    {61856, "No error occurred."},
    {61857, "An unknown error occurred while accessing %1."},
    {61858, "%1 was not found."},
    {61859, "%1 contains an invalid path."},
    {61860, "%1 could not be opened because there are too many open files."},
    {61861, "Access to %1 was denied."},
    {61862, "An invalid file handle was associated with %1."},
    {61863, "%1 could not be removed because it is the current directory."},
    {61864, "%1 could not be created because the directory is full."},
    {61865, "Seek failed on %1"},
    {61866, "A hardware I/O error was reported while accessing %1."},
    {61867, "A sharing violation occurred while accessing %1."},
    {61868, "A locking violation occurred while accessing %1."},
    {61869, "Disk full while accessing %1."},
    {61870, "An attempt was made to access %1 past its end."},
};

// HasString and LoadString are checked side by side so that the two cannot disagree about an id.
// The checks are EXPECTs under a trace of the id, so one wrong text does not hide the others.
TEST(StringTable, ProgramEntriesHaveTheirExactTexts)
{
    for (const StringCase& c : kProgramStrings) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(res::HasString(c.id));
        EXPECT_EQ(res::LoadString(c.id), u(c.text));
    }
}

// Both ends count: 57631 - 57616 + 1 = 16 entries with one shared text.
TEST(StringTable, EveryRecentFileEntryReadsCheckThisFile)
{
    for (unsigned id = 57616; id <= 57631; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(res::LoadString(id), u("Check this file"));
    }
    // The list stops at sixteen entries.
    EXPECT_FALSE(res::HasString(57632));
}

TEST(StringTable, FrameworkTextsThatTheProgramShows)
{
    for (const StringCase& c : kFrameworkStrings) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(res::LoadString(c.id), u(c.text));
    }
    // Cause n of a file exception is string 61856 + n.
    EXPECT_EQ(res::LoadString(res::AFX_IDP_FILE_NONE + 2), u("%1 was not found."));
    // 61856 + 14 = 61870, the last entry of the table above, so the constant and the ids are tied
    // together at the far end as well.
    EXPECT_EQ(res::LoadString(res::AFX_IDP_FILE_NONE + 14), u("An attempt was made to access %1 past its end."));
}

// Most of these ids sit right beside a used one: 104 after 103, 130 after 129, 57599 before 57600,
// 61871 after 61870. A lookup that is off by one or rounds to a neighbour shows here.
TEST(StringTable, MissingIdsGiveNothing)
{
    // String 100 must not exist: start-up shows an empty box when it looks for it.
    for (unsigned id : {0u, 100u, 104u, 130u, 32775u, 57599u, 61871u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(res::HasString(id));
        // isNull is stricter than isEmpty: it tells an absent string from one that exists but is
        // empty. Prompt and Tooltip need only be empty, since a string without a tooltip gives the
        // same answer there.
        EXPECT_TRUE(res::LoadString(id).isNull());
        EXPECT_TRUE(res::Prompt(id).isEmpty());
        EXPECT_TRUE(res::Tooltip(id).isEmpty());
    }
}

struct PromptCase {
    unsigned id;
    const char* prompt;
    const char* tooltip;
};

// The tooltip is the second field, not everything after the first newline. String 128 shows the
// difference: its second newline follows the first directly, so the tooltip is empty although more
// text comes later.
TEST(StringTable, PromptAndTooltipSplitAtTheFirstNewline)
{
    const PromptCase cases[] = {
        {57600, "Open Single file", " verify Single file MD5"},   // leading space kept
        {57601, "Open MD5 list File(MD5SUMS etc)", "Open MD5 list File(MD5SUMS etc)"},
        {57604, "保存文档", "保存"},
        {32772, "Run MD5 Check", "Run MD5 Check"},
        {32773, "Delete Selected file", "Delete Selected file"},
        {57664, "About", "About"},
        {59393, "Show/Hide Statusbar", "Show/Hide Statusbar"},
        // No newline: the whole string is the prompt and there is no tooltip.
        {57616, "Check this file", ""},
        {57631, "Check this file", ""},
        {101, "0", ""},
        {59137, "CAP", ""},
        // The tooltip ends at the next newline.
        {128, "Velmora 1.1--Corvel", ""},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(res::Prompt(c.id), u(c.prompt));
        EXPECT_EQ(res::Tooltip(c.id), u(c.tooltip));
    }
}

// The fields are string 128 cut at its six newlines, so empty ones keep their place: 1, 3 and 4
// are empty and "velmora.Document" is still number 5. An index outside 0 to 6 gives an empty
// string too, which a caller cannot tell from an empty field.
TEST(DocString, SevenFieldsByIndex)
{
    const char* fields[] = {"Velmora 1.1--Corvel", "", "velmora", "", "", "velmora.Document", "velmora.Document"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(res::GetDocString(i), u(fields[i]));
    }
    EXPECT_TRUE(res::GetDocString(7).isEmpty());
    EXPECT_TRUE(res::GetDocString(-1).isEmpty());
}

// ---------------------------------------------------------------------------
// Menus

struct ItemCase {
    unsigned id;   // 0: separator
    const char* text;
    bool grayed;
};
struct PopupCase {
    const char* text;
    std::vector<ItemCase> items;
};

// An item's text holds the label, then a tab and the shortcut where there is one, then the
// mnemonic in brackets. The ids, their order and the grayed flags are the same as in the Chinese
// table below; only the texts differ, so a change to the structure belongs in both.
const std::vector<PopupCase> kEnglishMenu = {
    {"File(&F)",
     {{57600, "Open Single File\tCtrl+N(&N)", false},
      {57601, "Open MD5 MD5SUM* File...\tCtrl+O(&O)", false},
      {57604, "Save(&A)...", false},
      {0, "", false},
      {57616, "ReFile", true},
      {0, "", false},
      {57665, "Exit(&X)", false}}},
    {"MD5(&M)", {{32772, "Velmora", false}}},
    {"Edit(&E)", {{32773, "(&D)Delete Select", false}, {32774, "Delete All", false}}},
    {"View(&V)", {{59392, "Tool Bar(&T)", false}, {59393, "Status Bar(&S)", false}}},
    {"Help(&H)", {{57664, "About velmora(&A)...", false}}},
};

const std::vector<PopupCase> kChineseMenu = {
    {"文件(&F)",
     {{57600, "打开单个文件\tCtrl+N(&N)", false},
      {57601, "打开MD5列表文件...\tCtrl+O(&O)", false},
      {57604, "保存(&A)...", false},
      {0, "", false},
      {57616, "最近的文件", true},
      {0, "", false},
      {57665, "退出(&X)", false}}},
    {"MD5(&M)", {{32772, "MD5计算", false}}},
    {"编辑(&E)", {{32773, "(&D)删除", false}, {32774, "全部删除", false}}},
    {"视图(&V)", {{59392, "工具栏(&T)", false}, {59393, "状态栏(&S)", false}}},
    {"帮助(&H)", {{57664, "关于 velmora(&A)...", false}}},
};

// The sizes are asserted before any indexing, so a menu that is too short ends this helper and
// does not read past its end. ASSERT macros return from the function they stand in, which is why
// it returns void.
void expectMenu(unsigned id, const std::vector<PopupCase>& expected)
{
    const std::vector<res::MenuPopup>& menu = res::LoadMenu(id);
    ASSERT_EQ(menu.size(), expected.size());
    for (std::size_t p = 0; p < expected.size(); ++p) {
        SCOPED_TRACE(expected[p].text);
        EXPECT_EQ(menu[p].text, u(expected[p].text));
        ASSERT_EQ(menu[p].items.size(), expected[p].items.size());
        for (std::size_t i = 0; i < expected[p].items.size(); ++i) {
            SCOPED_TRACE(i);
            const res::MenuItem& item = menu[p].items[i];
            const ItemCase& want = expected[p].items[i];
            EXPECT_EQ(item.id, want.id);
            EXPECT_EQ(item.isSeparator(), want.id == 0);
            // A separator is told by id 0 alone; whatever text it carries is not compared.
            if (want.id != 0) {
                EXPECT_EQ(item.text, u(want.text));
            }
            EXPECT_EQ(item.grayed, want.grayed);
        }
    }
}

TEST(Menus, EnglishMenu138)
{
    expectMenu(138, kEnglishMenu);
}

TEST(Menus, ChineseMenu128)
{
    expectMenu(128, kChineseMenu);
}

// An unknown id gives an empty menu that can still be read, not an error. 129 is in use as a
// string and as an icon group, which does not make it a menu.
TEST(Menus, UnknownMenuIsEmpty)
{
    EXPECT_TRUE(res::LoadMenu(129).empty());
    EXPECT_TRUE(res::LoadMenu(0).empty());
}

TEST(Menus, ShortcutFollowsATab)
{
    // This reference outlives the statement, so it relies on LoadMenu returning a reference to
    // tables that stay alive. With a menu returned by value it would dangle on the next line.
    const res::MenuItem& open = res::LoadMenu(138)[0].items[0];
    const qsizetype tab = open.text.indexOf(u'\t');
    // indexOf gives -1 when there is no tab, and 0 would mean an empty label; both are refused
    // before left() uses the position. Here the tab is at 16, the length of "Open Single File".
    ASSERT_GT(tab, 0);
    EXPECT_EQ(open.text.left(tab), u("Open Single File"));
}

// ---------------------------------------------------------------------------
// Accelerators, toolbar

TEST(Accelerators, ThirteenEntriesInTableOrder)
{
    struct Row {
        const char* keys;   // as QKeySequence's portable text
        unsigned command;
    };
    // Four commands have two keys each, 57643 for example on both Ctrl+Z and Alt+Backspace, so a
    // command does not identify an entry; rows are matched by position. Ctrl+S sends 57603, while
    // the Save item in the menu and the toolbar button use 57604.
    const Row expected[] = {
        {"Ctrl+N", 57600}, {"Ctrl+O", 57601}, {"Ctrl+S", 57603}, {"Ctrl+Z", 57643},
        {"Ctrl+X", 57635}, {"Ctrl+C", 57634}, {"Ctrl+V", 57637}, {"Alt+Backspace", 57643},
        {"Shift+Del", 57635}, {"Ctrl+Ins", 57634}, {"Shift+Ins", 57637}, {"F6", 57680},
        {"Shift+F6", 57681},
    };
    const auto table = res::AcceleratorTable();
    ASSERT_EQ(table.size(), std::size(expected));
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(expected[i].keys);
        // Portable text is parsed the same way in every locale, whereas native text could name the
        // keys differently. A sequence may hold several chords, so the count is asserted before
        // the first one is taken as the whole key.
        const QKeySequence want = QKeySequence::fromString(u(expected[i].keys), QKeySequence::PortableText);
        ASSERT_EQ(want.count(), 1);
        EXPECT_EQ(table[i].keys, want[0]);
        EXPECT_EQ(table[i].command, expected[i].command);
    }
}

// The picture size and the number of commands fix the size of the bitmap strip: five pictures of
// 16 by 15 make the 80 by 15 that BitmapIsFiveSixteenColourPictures expects.
TEST(Toolbar, LayoutAndIcons)
{
    const res::ToolbarLayout& tb = res::LoadToolBar();
    EXPECT_EQ(tb.version, 1u);
    EXPECT_EQ(tb.imageWidth, 16u);
    EXPECT_EQ(tb.imageHeight, 15u);
    EXPECT_EQ(tb.commands, (std::vector<unsigned>{57600, 57601, 57604, 32772, 57664}));

    // Icons pair with commands by position: 57600 has group 135, 57601 has 133, 57604 has 132,
    // 32772 has 131 and 57664 has 130. Reordering one list without the other would put pictures on
    // the wrong buttons.
    const auto icons = res::ToolbarIcons();
    EXPECT_EQ(std::vector<unsigned>(icons.begin(), icons.end()), (std::vector<unsigned>{135, 133, 132, 131, 130}));
}

// The program's additions, kept apart from the original tables above.
TEST(Additions, MenuItemsKeysToolbarButtonAndPromptsOfAddFolderKeepGoingAndProblems)
{
    // "after" is the id of the item that the new one follows, in whichever popup holds it.
    struct Item {
        unsigned after, id;
        const char* text;
        bool checkable;
        const char* tooltip;
    };
    // An anchor may itself be an added item: 32785 follows 32772, 32781 follows 32785, 32791
    // follows 32781 and 32800 follows 32791. Each such anchor stands earlier in the table than the
    // item that needs it, so inserting in table order finds it in place. Keep that when adding
    // rows.
    const Item items[] = {
        {57601, 32780, "Add Folder...\tCtrl+Shift+N(&D)", false, "Add Folder"},
        {32772, 32785, "Check Again\tF5(&A)", false, "Check Again"},
        {32785, 32781, "Keep Going Past Unreadable Files(&K)", true, "Keep Going Past Unreadable Files"},
        {59393, 32782, "Problems Only\tCtrl+Shift+P(&P)", true, "Problems Only"},
        {32782, 32783, "Next Problem\tF8(&N)", false, "Next Problem"},
        {32783, 32784, "Previous Problem\tShift+F8(&R)", false, "Previous Problem"},
        {32774, 32790, "Compare With Clipboard\tCtrl+Shift+V(&C)", false, "Compare With Clipboard"},
        {32781, 32791, "Skip Files That Are Not Here(&S)", true, "Skip Files That Are Not Here"},
        {32791, 32800, "Find New Files\tCtrl+Shift+F(&F)", false, "Find New Files"},
        {57604, 32801, "Save Digests As\u2026\tCtrl+Shift+S(&G)", false, "Save Digests As"},
    };
    const auto added = res::AddedMenuItems();
    ASSERT_EQ(added.size(), std::size(items));
    for (std::size_t i = 0; i < added.size(); ++i) {
        SCOPED_TRACE(items[i].id);
        EXPECT_EQ(added[i].after, items[i].after);
        EXPECT_EQ(added[i].id, items[i].id);
        EXPECT_EQ(added[i].text, u(items[i].text));
        EXPECT_EQ(added[i].checkable, items[i].checkable);
        // The added ids answer through the same Tooltip and Prompt calls as the main string table.
        // The tooltip's wording is fixed here, while the prompt just has to exist.
        EXPECT_EQ(res::Tooltip(items[i].id), u(items[i].tooltip));
        EXPECT_FALSE(res::Prompt(items[i].id).isEmpty());
    }

    struct Key {
        const char* keys;
        unsigned command;
    };
    // The shortcut is also spelled inside the menu text above, and nothing here compares the two
    // spellings, so changing a key means changing both. The two items without a shortcut, 32781
    // and 32791, have no row.
    const Key keys[] = {
        {"Ctrl+Shift+N", 32780}, {"Ctrl+Shift+P", 32782}, {"F8", 32783}, {"Shift+F8", 32784}, {"F5", 32785},
        {"Ctrl+Shift+V", 32790}, {"Ctrl+Shift+F", 32800}, {"Ctrl+Shift+S", 32801},
    };
    const auto table = res::AddedAccelerators();
    ASSERT_EQ(table.size(), std::size(keys));
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(keys[i].keys);
        EXPECT_EQ(table[i].keys, QKeySequence::fromString(u(keys[i].keys), QKeySequence::PortableText)[0]);
        EXPECT_EQ(table[i].command, keys[i].command);
        // None takes a key of the original table.
        for (const res::Accelerator& old : res::AcceleratorTable())
            EXPECT_NE(old.keys, table[i].keys);
    }

    // The added button is in a list of its own; LayoutAndIcons still expects exactly five commands
    // in the main layout.
    const auto buttons = res::AddedToolbarButtons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].command, 32780u);

    EXPECT_EQ(res::AllPassedText(3), u("All 3 files passed"));
    // The three numbers differ so that swapped arguments would show: modified first, then missing
    // or unreadable, then the total.
    EXPECT_EQ(res::ProblemsFoundText(2, 1, 40), u("2 modified, 1 missing or unreadable, of 40 files"));
    EXPECT_EQ(res::ShowProblemsOnlyText(), u("Show Problems Only"));
}

TEST(Toolbar, BitmapIsFiveSixteenColourPictures)
{
    QImageReader reader(res::ToolbarBitmapPath());
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    const QImage strip = reader.read();
    ASSERT_FALSE(strip.isNull()) << qPrintable(reader.errorString());
    EXPECT_EQ(strip.size(), QSize(80, 15));
    // Qt unpacks a 4-bit bitmap to one index per byte, so the format alone does not tell 4 bits
    // from 8. The sixteen palette entries checked next do.
    EXPECT_EQ(strip.format(), QImage::Format_Indexed8);
    EXPECT_EQ(strip.colorCount(), 16);
    // Every picture draws something besides the button face.
    for (int b = 0; b < 5; ++b) {
        // Button b covers columns 16 * b to 16 * b + 15, so button 2 is columns 32 to 47. Three
        // colours are asked for because one of them is the face, and a single further colour would
        // be no more than a flat shape.
        QSet<QRgb> colours;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x)
                colours.insert(strip.pixel(16 * b + x, y));
        EXPECT_GE(colours.size(), 3) << "button " << b;
    }
}

// ---------------------------------------------------------------------------
// Icons

struct ImageSpec {
    int size;
    int bits;
};

// The order is that of the images in the file, and other tests use the positions:
// LoadIconPicksTheDeepestImageOfEachSize names images by their index here. There is no 32 pixel
// image of 32 bits, so the deepest of that size is the 8-bit one at index 5.
const std::vector<ImageSpec> kFifteen = {
    {48, 4}, {32, 4}, {24, 4}, {16, 4},
    {48, 8}, {32, 8}, {24, 8}, {16, 8},
    {128, 32}, {96, 32}, {72, 32}, {64, 32}, {48, 32}, {24, 32}, {16, 32},
};

struct GroupCase {
    unsigned id;
    std::vector<ImageSpec> images;
};

// 131 has the same list as 128 because the two hold the same pictures, which
// RunIconHasTheApplicationIconsPictures compares. 134 is left out on purpose: other tests require
// that it does not exist.
const std::vector<GroupCase> kGroups = {
    {128, {{48, 32}, {32, 24}}},
    {129, {{32, 4}, {16, 4}}},
    {130, kFifteen},
    {131, {{48, 32}, {32, 24}}},
    {132, kFifteen},
    {133, kFifteen},
    {135, kFifteen},
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, which the callers turn into a failure
    // with their own check of the size.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Going through unsigned char keeps bytes of 0x80 and above from being sign-extended, and widening
// before the shift keeps the top byte out of a signed int's sign bit. The caller has to know that
// four bytes exist at the position. Bytes 28 00 00 00 give 40.
std::uint32_t le32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return std::uint16_t(p[0] | p[1] << 8);
}

// Takes the bits in one row and gives its bytes, padded to a multiple of four as bitmap rows are.
// A 24-bit row of 32 pixels has 768 bits and takes 96 bytes; a mask row of 48 pixels has 48 bits,
// rounds up to two 32-bit words and takes 8.
int stride(int bits)
{
    return ((bits + 31) / 32) * 4;
}

// The directory and the bitmap headers, read byte by byte: what a Windows
// resource compiler would take in.
TEST(Icons, FilesHoldUncompressedDibsWithTheListedSizesAndDepths)
{
    for (const GroupCase& g : kGroups) {
        SCOPED_TRACE(g.id);
        const QByteArray ico = readAll(res::IconPath(g.id));
        ASSERT_GE(ico.size(), 6);
        EXPECT_EQ(le16(ico, 0), 0);
        EXPECT_EQ(le16(ico, 2), 1);   // icon, not cursor
        ASSERT_EQ(le16(ico, 4), g.images.size());
        for (std::size_t i = 0; i < g.images.size(); ++i) {
            SCOPED_TRACE(i);
            const ImageSpec& want = g.images[i];
            // The file starts with a 6-byte header, followed by one 16-byte entry per image; entry
            // 2 thus begins at 6 + 32 = 38.
            const qsizetype entry = 6 + 16 * qsizetype(i);
            EXPECT_EQ(static_cast<unsigned char>(ico[entry]), want.size);
            EXPECT_EQ(static_cast<unsigned char>(ico[entry + 1]), want.size);
            // The colour count is a single byte, so 256 does not fit and is written as 0, as it is
            // for depths without a palette. Only the 4-bit images state their 16.
            EXPECT_EQ(static_cast<unsigned char>(ico[entry + 2]), want.bits == 4 ? 16 : 0);
            EXPECT_EQ(le16(ico, entry + 4), 1);
            EXPECT_EQ(le16(ico, entry + 6), want.bits);
            const std::uint32_t length = le32(ico, entry + 8);
            const std::uint32_t offset = le32(ico, entry + 12);
            // The sum is made in qsizetype and not in 32 bits, where a large offset plus a length
            // could wrap round to a small number and pass. It is asserted because the reads below
            // all start from this offset.
            ASSERT_LE(qsizetype(offset) + qsizetype(length), ico.size());

            const qsizetype h = offset;
            EXPECT_EQ(le32(ico, h), 40u);                                 // BITMAPINFOHEADER
            EXPECT_EQ(le32(ico, h + 4), std::uint32_t(want.size));
            EXPECT_EQ(le32(ico, h + 8), std::uint32_t(2 * want.size));   // colour + mask
            EXPECT_EQ(le16(ico, h + 12), 1);
            EXPECT_EQ(le16(ico, h + 14), want.bits);
            EXPECT_EQ(le32(ico, h + 16), 0u);                             // BI_RGB: uncompressed
            // Palette entries take 4 bytes and there are 2 to the power of bits of them: 4 << 4 =
            // 64 bytes for 16 colours, 4 << 8 = 1024 for 256. Deeper images have none.
            const int paletteBytes = want.bits <= 8 ? 4 << want.bits : 0;
            // Each row counts twice, once in colour and once in the one-bit mask. For 48 pixels at
            // 4 bits that is 48 * (24 + 8) = 1536, and with the 40-byte header and the 64-byte
            // palette the length is 1640.
            const int pixels = want.size * (stride(want.size * want.bits) + stride(want.size));
            EXPECT_EQ(length, std::uint32_t(40 + paletteBytes + pixels));

            // The AND mask hides some pixels and shows others. A hidden pixel
            // of a masked image is black (index 0), so Windows draws the
            // background there; in a 32-bit image exactly the pixels without
            // any alpha are hidden.
            const qsizetype colour = h + 40 + paletteBytes;
            const qsizetype mask = colour + qsizetype(want.size) * stride(want.size * want.bits);
            int hidden = 0, wrong = 0;
            // Bitmap rows are stored from the bottom up, but colour and mask share that order, so
            // the same y addresses the same row in both and no flip is needed.
            for (int y = 0; y < want.size; ++y) {
                const qsizetype maskRow = mask + qsizetype(y) * stride(want.size);
                const qsizetype colourRow = colour + qsizetype(y) * stride(want.size * want.bits);
                for (int x = 0; x < want.size; ++x) {
                    // The leftmost pixel is the highest bit of a mask byte: x = 10 is in byte 1,
                    // shifted right by 7 - 2 = 5. A set bit means hidden.
                    const bool isHidden = (static_cast<unsigned char>(ico[maskRow + x / 8]) >> (7 - x % 8)) & 1;
                    hidden += isHidden;
                    const qsizetype bit = qsizetype(x) * want.bits;
                    const auto byteAt = [&](qsizetype at) { return static_cast<unsigned char>(ico[colourRow + at]); };
                    if (want.bits == 32) {
                        // The fourth byte of a 32-bit pixel is its alpha. Comparing the two
                        // conditions counts errors both ways: a hidden pixel with some alpha, and
                        // a shown pixel with none.
                        wrong += isHidden != (byteAt(bit / 8 + 3) == 0);
                    } else if (isHidden) {
                        // At 24 bits the three colour bytes are or-ed, so any that is not zero
                        // counts. Otherwise the palette index is cut out of its byte: at 4 bits x
                        // = 4 starts at bit 16, the upper half of byte 2 (shift 4), and x = 5 at
                        // bit 20, the lower half (shift 0). At 8 bits the shift is 0 and the mask
                        // 255.
                        if (want.bits == 24)
                            wrong += (byteAt(bit / 8) | byteAt(bit / 8 + 1) | byteAt(bit / 8 + 2)) != 0;
                        else
                            wrong += ((byteAt(bit / 8) >> (8 - want.bits - bit % 8)) & ((1 << want.bits) - 1)) != 0;
                    }
                }
            }
            // A mask that hides nothing or everything would satisfy the pixel checks for some
            // images, so both extremes are ruled out separately.
            EXPECT_GT(hidden, 0);
            EXPECT_LT(hidden, want.size * want.size);
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Distinct colours among the opaque pixels, and the alpha values seen.
struct Census {
    QSet<QRgb> colours;
    QSet<int> alphas;
};

Census census(const QImage& image)
{
    Census c;
    // One common format lets palette, 24-bit and 32-bit images be read alike. An image without an
    // alpha channel comes out with alpha 255 throughout.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            c.alphas.insert(qAlpha(p));
            // Half-transparent edge pixels are left out of the colours; their many blends would
            // make a plain picture look rich.
            if (qAlpha(p) == 255)
                c.colours.insert(p);
        }
    return c;
}

TEST(Icons, QtReadsEveryImageOfEveryGroup)
{
    for (const GroupCase& g : kGroups) {
        SCOPED_TRACE(g.id);
        QImageReader reader(res::IconPath(g.id));
        ASSERT_TRUE(reader.canRead()) << qPrintable(reader.errorString());
        EXPECT_EQ(reader.format(), QByteArray("ico"));
        ASSERT_EQ(reader.imageCount(), int(g.images.size()));
        for (std::size_t i = 0; i < g.images.size(); ++i) {
            SCOPED_TRACE(i);
            const ImageSpec& want = g.images[i];
            // The reader goes through one file with several images, so it is moved to the wanted
            // index before each read.
            ASSERT_TRUE(reader.jumpToImage(int(i)));
            const QImage image = reader.read();
            ASSERT_FALSE(image.isNull()) << qPrintable(reader.errorString());
            EXPECT_EQ(image.size(), QSize(want.size, want.size));

            const Census c = census(image);
            if (want.bits != 24) {
                EXPECT_TRUE(c.alphas.contains(0)) << "no transparent corner";
            }
            EXPECT_GE(c.colours.size(), 3) << "no picture";
            if (want.bits == 4) {
                EXPECT_LE(c.colours.size(), 16);
            } else if (want.bits == 8) {
                EXPECT_LE(c.colours.size(), 256);
            }
            if (want.bits <= 8) {
                // Mask only: every pixel fully shown or fully hidden.
                EXPECT_EQ(c.alphas, (QSet<int>{0, 255}));
            } else if (want.bits == 32) {
                // A real alpha channel: smooth edges.
                EXPECT_GT(c.alphas.size(), 2);
            }
            // Qt ignores the mask of 24-bit images; LoadIcon applies it.
        }
    }
}

// Both readers are moved to the same index before reading, so the images are compared pair by
// pair, in file order.
TEST(Icons, RunIconHasTheApplicationIconsPictures)
{
    QImageReader app(res::IconPath(128));
    QImageReader run(res::IconPath(131));
    ASSERT_EQ(app.imageCount(), run.imageCount());
    for (int i = 0; i < app.imageCount(); ++i) {
        ASSERT_TRUE(app.jumpToImage(i));
        ASSERT_TRUE(run.jumpToImage(i));
        EXPECT_EQ(app.read(), run.read()) << "image " << i;
    }
}

TEST(Icons, QIconLoadsTheResourceFile)
{
    // The resource is linked in and registered without any set-up call.
    const QIcon icon(res::IconPath(135));
    ASSERT_FALSE(icon.isNull());
    // QIcon scales down but not up, so a result of the full size shows that an image of at least
    // 32 pixels was loaded.
    EXPECT_EQ(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
}

TEST(Icons, LoadIconOffersEveryListedSize)
{
    for (const GroupCase& g : kGroups) {
        SCOPED_TRACE(g.id);
        const QIcon icon = res::LoadIcon(g.id);
        ASSERT_FALSE(icon.isNull());
        // Sets, because a group lists a size once per depth: the fifteen images of a toolbar group
        // come down to eight sizes.
        QSet<int> want, got;
        for (const ImageSpec& s : g.images)
            want.insert(s.size);
        for (const QSize& s : icon.availableSizes()) {
            EXPECT_EQ(s.width(), s.height());
            got.insert(s.width());
        }
        EXPECT_EQ(got, want);
    }
    EXPECT_TRUE(res::LoadIcon(134).isNull());
}

// Qt's reader drops the mask of 24-bit images, so without LoadIcon's own handling these corners
// would come out opaque. The centre is tested as well, so that an image hidden entirely does not
// pass.
TEST(Icons, LoadIconHidesTheMaskedPixelsOf24BitImages)
{
    // Button 3 and the About box show group 131 at 32 pixels: its 24-bit image.
    const QImage run = res::LoadIcon(131).pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(run.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(run.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(run.pixel(31, 31)), 0);
    EXPECT_EQ(qAlpha(run.pixel(16, 16)), 255);
}

TEST(Icons, LoadIconPicksTheDeepestImageOfEachSize)
{
    // Index of the image LoadIcon should use for each size of a toolbar group.
    const std::pair<int, int> picks[] = {{48, 12}, {32, 5}, {24, 13}, {16, 14}, {128, 8}};
    for (unsigned id : {130u, 132u, 133u, 135u}) {
        SCOPED_TRACE(id);
        const QIcon icon = res::LoadIcon(id);
        QImageReader reader(res::IconPath(id));
        for (const auto& [size, index] : picks) {
            SCOPED_TRACE(size);
            ASSERT_TRUE(reader.jumpToImage(index));
            // Both sides are compared premultiplied. In that form fully transparent pixels are all
            // zero whatever colour they had, and the rounding a pixmap may apply to
            // half-transparent ones is matched on the expected side.
            const QImage want = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const QImage got = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(got, want);
        }
    }
}

TEST(Icons, OnlyTheListedGroupsExist)
{
    EXPECT_TRUE(res::IconPath(134).isEmpty());
    EXPECT_TRUE(res::IconPath(100).isEmpty());
    EXPECT_TRUE(res::IconPath(136).isEmpty());
}

// ---------------------------------------------------------------------------
// Dialogs

struct ControlCase {
    res::DialogControl::Kind kind;
    int id;
    const char* text;   // nullptr: checked separately
    int x, y, width, height;
};

// The trace counts from 1, so "3" in a failure message is controls[2]. Controls are matched by
// position, which makes their order part of what is tested.
void expectControls(const res::DialogTemplate& dlg, const std::vector<ControlCase>& expected)
{
    ASSERT_EQ(dlg.controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const res::DialogControl& c = dlg.controls[i];
        const ControlCase& want = expected[i];
        EXPECT_EQ(c.kind, want.kind);
        EXPECT_EQ(c.id, want.id);
        if (want.text) {
            EXPECT_EQ(c.text, u(want.text));
        }
        EXPECT_EQ(QRect(c.x, c.y, c.width, c.height), QRect(want.x, want.y, want.width, want.height));
    }
}

using K = res::DialogControl;

TEST(Dialogs, AboutBox100)
{
    const res::DialogTemplate* dlg = res::LoadDialog(100);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->id, 100u);
    EXPECT_EQ(dlg->caption, u("About velmora"));
    EXPECT_EQ(QRect(dlg->x, dlg->y, dlg->width, dlg->height), QRect(0, 0, 235, 64));
    EXPECT_EQ(dlg->fontFace, u("MS Shell Dlg"));
    EXPECT_EQ(dlg->pointSize, 9);
    // The three texts given as nullptr, at indexes 2, 4 and 6, are checked after this call, since
    // they are built from addresses or hold a year. The icon's text "131" is the number of an icon
    // group.
    expectControls(*dlg, {
        {K::StaticIcon, -1, "131", 11, 17, 20, 20},
        {K::StaticText, -1, "velmora Version 1.1", 42, 10, 119, 8},
        {K::StaticText, -1, nullptr, 42, 25, 119, 8},
        {K::DefPushButton, 1, "OK", 178, 6, 50, 16},
        {K::StaticText, -1, nullptr, 42, 38, 120, 8},
        {K::PushButton, 1002, "Mail to Me", 178, 31, 50, 14},
        {K::StaticText, -1, nullptr, 42, 48, 136, 8},
    });
    // Our own author lines.
    EXPECT_TRUE(dlg->controls[2].text.contains(u("Corvel")));
    // The word boundaries make this a four-digit number from 2000 to 2099 standing alone, not
    // digits inside a longer one. The year can therefore change without touching the test.
    EXPECT_TRUE(dlg->controls[2].text.contains(QRegularExpression(u("\\b20\\d\\d\\b"))));
    EXPECT_EQ(dlg->controls[4].text, u("E-mail: ") + res::DefaultContactAddress());
    EXPECT_EQ(dlg->controls[6].text, u("Web: ") + res::WebSiteAddress());
}

TEST(Dialogs, ChineseTwin104)
{
    // The English dialog is loaded too, because the author line has to be the same in both while
    // the mail label has to differ.
    const res::DialogTemplate* about = res::LoadDialog(100);
    const res::DialogTemplate* dlg = res::LoadDialog(104);
    ASSERT_NE(about, nullptr);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->id, 104u);
    EXPECT_EQ(dlg->caption, u("关于 velmora"));
    EXPECT_EQ(QRect(dlg->x, dlg->y, dlg->width, dlg->height), QRect(0, 0, 235, 64));
    EXPECT_EQ(dlg->fontFace, u("MS Shell Dlg"));
    EXPECT_EQ(dlg->pointSize, 9);
    expectControls(*dlg, {
        {K::StaticIcon, -1, "131", 11, 17, 20, 20},
        {K::StaticText, -1, "velmora Version 1.1", 42, 10, 119, 8},
        {K::StaticText, -1, nullptr, 42, 25, 119, 8},
        {K::DefPushButton, 1, "确定", 178, 6, 50, 16},
        {K::StaticText, -1, nullptr, 42, 38, 120, 8},
        {K::PushButton, 1002, "写信给我", 178, 31, 50, 14},
        {K::StaticText, -1, nullptr, 43, 50, 122, 8},
    });
    EXPECT_EQ(dlg->controls[2].text, about->controls[2].text);
    // A Chinese label in front of the same address.
    const QString mail = dlg->controls[4].text;
    EXPECT_TRUE(mail.endsWith(res::DefaultContactAddress()));
    EXPECT_NE(mail, about->controls[4].text);
    // Latin letters lie far below 0x2E80, where the CJK blocks begin, so an untranslated "E-mail:
    // " fails here.
    EXPECT_GT(mail.front().unicode(), 0x2E80);
}

// Ids are looked up separately for each kind of resource: 128 is a string, a menu and an icon
// group, yet gives no dialog. The answer for an unknown id is nullptr, which callers have to
// check.
TEST(Dialogs, OnlyTheProgramsTemplates)
{
    EXPECT_EQ(res::LoadDialog(128), nullptr);
    EXPECT_EQ(res::LoadDialog(30721), nullptr);
}

TEST(Contact, AddressesAreUsable)
{
    const QString mail = res::DefaultContactAddress();
    EXPECT_TRUE(mail.contains(u'@'));
    EXPECT_TRUE(QUrl(u("mailto:") + mail).isValid());
    const QUrl web(res::WebSiteAddress());
    EXPECT_TRUE(web.isValid());
    // isValid also accepts a relative address without a scheme, so the scheme is checked on its
    // own.
    EXPECT_EQ(web.scheme(), u("https"));
}

// ---------------------------------------------------------------------------
// Version

TEST(Version, Values)
{
    const res::VersionInfo& v = res::GetVersionInfo();
    EXPECT_EQ(v.fileVersion, u("1.1.0.1"));
    EXPECT_EQ(v.productVersion, u("1.1.0.1"));
    EXPECT_EQ(v.fileDescription, u("Check files MD5 info"));
    EXPECT_EQ(v.internalName, u("velmora"));
    EXPECT_EQ(v.originalFilename, u("velmora"));
    EXPECT_EQ(v.productName, u("Velmora"));
    EXPECT_EQ(v.companyName, u("Corvel"));
    EXPECT_TRUE(v.legalCopyright.contains(u("Corvel")));
}

// ---------------------------------------------------------------------------
// Desktop integration files

QString resFile(const char* name)
{
    // The macro has to expand to a string literal, as it is joined with "/" at compile time. These
    // files are read from that folder on disk and not from the resources linked into the program.
    return QStringLiteral(VELMORA_RES_DIR "/") + u(name);
}

// The launcher opens checksum lists, the type the MIME package declares,
// through "--list"; started without a file it starts empty.
TEST(Desktop, LauncherOpensChecksumListsThroughTheListSwitch)
{
    const QByteArray text = readAll(resFile("velmora.desktop"));
    ASSERT_FALSE(text.isEmpty());
    const QList<QByteArray> lines = text.split('\n');
    EXPECT_EQ(lines.front(), QByteArray("[Desktop Entry]"));
    for (const char* want : {"Type=Application", "Name=Velmora", "Icon=velmora", "Categories=Utility;",
                             "Exec=velmora --list %f", "MimeType=text/x-checksum-list;"})
        EXPECT_TRUE(lines.contains(QByteArray(want))) << want;
    // The newline in front ties the match to the start of a line, so a key such as TryExec is not
    // counted. Together with the loop above this means that the one Exec line is the expected one.
    EXPECT_EQ(text.count("\nExec="), 1);
    EXPECT_EQ(text.count("\nMimeType="), 1);
}

TEST(Desktop, MimePackageDeclaresChecksumListsAsPlainTextByName)
{
    QFile f(resFile("velmora-checksums.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    // The lists keep the order of the document. The patterns are joined with semicolons and
    // compared as one string with ListFilePatterns(), so their order counts as well as their
    // names.
    QStringList types, parents, globs;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"mime-type")
            types << xml.attributes().value(QLatin1String("type")).toString();
        else if (xml.name() == u"sub-class-of")
            parents << xml.attributes().value(QLatin1String("type")).toString();
        else if (xml.name() == u"glob")
            globs << xml.attributes().value(QLatin1String("pattern")).toString();
    }
    // atEnd is also true after a parse error, so a broken file would just end the loop early; this
    // check tells the two apart.
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    EXPECT_EQ(types, QStringList({u("text/x-checksum-list")}));
    EXPECT_EQ(parents, QStringList({u("text/plain")}));
    // The names the registry reads a list's algorithm from, every one, and
    // the names of lists that mix algorithms (CHECKSUMS, Fedora's *-CHECKSUM).
    EXPECT_EQ(globs.join(u';').toStdString(), ListFilePatterns().toStdString());
    for (const char* name : {"B3SUMS", "*.sha256sum", "*.b3", "*.xxh128", "*.sfv", "*-CHECKSUM"})
        EXPECT_TRUE(globs.contains(QLatin1String(name))) << name;
}

TEST(Desktop, MetainfoNamesTheLauncherTheBinaryAndTheScreenshot)
{
    QFile f(resFile("io.github.corvel.velmora.metainfo.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    // Elements are matched by name at whatever depth they stand, and a later one overwrites an
    // earlier one. A second element of the same name elsewhere in the file would therefore change
    // what is compared.
    QString id, launchable, binary, mediatype, screenshot;
    bool rating = false, description = false, defaultScreenshot = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"id")
            id = xml.readElementText();
        else if (xml.name() == u"launchable")
            launchable = xml.readElementText();
        else if (xml.name() == u"binary")
            binary = xml.readElementText();
        else if (xml.name() == u"mediatype")
            mediatype = xml.readElementText();
        else if (xml.name() == u"screenshot")
            defaultScreenshot = xml.attributes().value(QLatin1String("type")) == u"default";
        else if (xml.name() == u"image")
            screenshot = xml.readElementText();
        else if (xml.name() == u"content_rating")
            rating = true;
        else if (xml.name() == u"description")
            description = true;
    }
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    EXPECT_EQ(id, u("io.github.corvel.velmora"));
    EXPECT_EQ(launchable, u("velmora.desktop"));
    EXPECT_EQ(binary, u("velmora"));
    EXPECT_EQ(mediatype, u("text/x-checksum-list"));
    EXPECT_TRUE(defaultScreenshot);
    // The README's picture, where the project's homepage serves it.
    EXPECT_TRUE(screenshot.startsWith(u("https://"))) << qPrintable(screenshot);
    EXPECT_TRUE(screenshot.endsWith(u("/docs/screenshot.png"))) << qPrintable(screenshot);
    // The address is checked by its form alone, without network access; the picture itself has to
    // exist in the docs folder beside the resource folder.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(VELMORA_RES_DIR "/../docs/screenshot.png")));
    EXPECT_TRUE(rating);
    EXPECT_TRUE(description);
}

TEST(Desktop, HicolorIconsAreTheApplicationIcon)
{
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        // arg replaces both places marked %1, so 48 gives "48x48/velmora.png".
        const QString path = resFile("icons/hicolor/") + QStringLiteral("%1x%1/velmora.png").arg(size);
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray("png"));
        const QImage png = reader.read();
        ASSERT_FALSE(png.isNull()) << qPrintable(reader.errorString());
        EXPECT_EQ(png.size(), QSize(size, size));
        EXPECT_TRUE(png.hasAlphaChannel());
        // Group 128 holds 48 and 32 px; the other sizes are the same
        // drawing, which the generator's check vouches for.
        if (size != 48 && size != 32)
            continue;
        // The same picture as group 128's image of that size: where the
        // icon is opaque the PNG is nearly so, and the other way round.
        const QImage ico = res::LoadIcon(128).pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(ico.size(), QSize(size, size));
        const QImage p = png.convertToFormat(QImage::Format_ARGB32);
        // Only the outline is compared, not the colours. The 32 pixel icon takes its alpha from a
        // mask, 0 or 255, while the PNG may have soft edges, so both are cut at one half: 200
        // against 255 agrees, 100 against 255 is a mismatch.
        int mismatches = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if ((qAlpha(ico.pixel(x, y)) >= 128) != (qAlpha(p.pixel(x, y)) >= 128))
                    ++mismatches;
        EXPECT_EQ(mismatches, 0);
    }
}

} // namespace

// The program has its own main because QIcon and QPixmap need a QGuiApplication that lives through
// all tests. The platform has to be set before that object is made, as it picks its plugin while
// being constructed; a platform chosen by the caller is kept.
int main(int argc, char** argv)
{
    // Test discovery runs this binary without the test's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The result is nonzero when a test fails, which is how the caller learns of it.
    return RUN_ALL_TESTS();
}
