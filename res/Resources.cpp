// The program's user-interface data. Every table below is one resource of the
// program; each row is one entry, so reading this file is reading the
// program's vocabulary.
#include "Resources.h"

#include "Texts.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QStringList>

namespace res {

namespace {

// The author's contact, shown in the About box and used by "Mail to Me".
constexpr char16_t kContactAddress[] = u"velmora@corvel.example";
constexpr char16_t kWebSite[] = u"https://corvel.example/velmora";
constexpr char16_t kRightsNotice[] = u"Copyright (C) 2026 Corvel";

// One text can hold several fields separated by newlines: Prompt() takes the first, Tooltip() the
// second, and GetDocString() any field of the main frame's entry. For a translated entry the
// English text is also the lookup key, so rewording it loses its translations until they are made
// again.
struct StringEntry {
    unsigned id;
    const char* text;   // UTF-8
    bool translated;    // false for names and keys: the title, the application's name, the counters' "0"
};

// String table, sorted by id. The framework's texts that the program shows
// (61446, 61704, 61705 and the file-exception texts from 61856) are the core
// text unit's: see kFrameworkTexts.
constexpr StringEntry kStrings[] = {
    {101, "0", false},
    {102, "0", false},
    {103, "0", false},
    {128, "Velmora 1.1--Corvel\n\nvelmora\n\n\nvelmora.Document\nvelmora.Document", false},
    {129, QT_TRANSLATE_NOOP("Resources", "File Path"), true},
    {32772, QT_TRANSLATE_NOOP("Resources", "Run MD5 Check\nRun MD5 Check"), true},
    {32773, QT_TRANSLATE_NOOP("Resources", "Delete Selected file\nDelete Selected file"), true},
    {32774, QT_TRANSLATE_NOOP("Resources", "Delete All\nDelete All"), true},
    {32776, QT_TRANSLATE_NOOP("Resources", "Run MD5 Check\nRun MD5 Check"), true},
    {32780, QT_TRANSLATE_NOOP("Resources", "Add every file under a folder, with its digest\nAdd Folder"), true},
    {32781, QT_TRANSLATE_NOOP("Resources", "Mark files that cannot be read and go on, instead of stopping the run\nKeep Going Past Unreadable Files"), true},
    {32782, QT_TRANSLATE_NOOP("Resources", "Show only the rows that are modified, missing or unreadable\nProblems Only"), true},
    {32783, QT_TRANSLATE_NOOP("Resources", "Select the next modified, missing or unreadable row\nNext Problem"), true},
    {32784, QT_TRANSLATE_NOOP("Resources", "Select the previous modified, missing or unreadable row\nPrevious Problem"), true},
    {32785, QT_TRANSLATE_NOOP("Resources", "Check every row again, as if none had been checked\nCheck Again"), true},
    // A digest from the clipboard, and listed files that are not here.
    {32790, QT_TRANSLATE_NOOP("Resources", "Compare the selected file with the digest on the clipboard\nCompare With Clipboard"), true},
    {32791, QT_TRANSLATE_NOOP("Resources", "Pass over listed files that do not exist, without stopping the run\nSkip Files That Are Not Here"), true},
    // Find New Files.
    {32800, QT_TRANSLATE_NOOP("Resources", "Add the files under the list's folder that the list does not name, and find moved files\nFind New Files"), true},
    {32801, QT_TRANSLATE_NOOP("Resources", "Write a checksum list of the folder as it is now, with the digests just computed\nSave Digests As"), true},
    {57344, "velmora", false},
    {57345, QT_TRANSLATE_NOOP("Resources", "OK"), true},
    {57600, QT_TRANSLATE_NOOP("Resources", "Open Single file\n verify Single file MD5"), true},
    {57601, QT_TRANSLATE_NOOP("Resources", "Open MD5 list File(MD5SUMS etc)\nOpen MD5 list File(MD5SUMS etc)"), true},
    {57603, QT_TRANSLATE_NOOP("Resources", "Save File\nSave"), true},
    {57604, QT_TRANSLATE_NOOP("Resources", "保存文档\n保存"), true},
    {57616, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57617, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57618, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57619, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57620, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57621, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57622, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57623, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57624, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57625, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57626, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57627, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57628, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57629, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57630, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57631, QT_TRANSLATE_NOOP("Resources", "Check this file"), true},
    {57664, QT_TRANSLATE_NOOP("Resources", "About\nAbout"), true},
    {57665, QT_TRANSLATE_NOOP("Resources", "Exit\nExit"), true},
    {59136, QT_TRANSLATE_NOOP("Resources", "EXT"), true},
    {59137, QT_TRANSLATE_NOOP("Resources", "CAP"), true},
    {59138, QT_TRANSLATE_NOOP("Resources", "NUM"), true},
    {59139, QT_TRANSLATE_NOOP("Resources", "SCRL"), true},
    {59140, QT_TRANSLATE_NOOP("Resources", "OVR"), true},
    {59141, QT_TRANSLATE_NOOP("Resources", "REC"), true},
    {59392, QT_TRANSLATE_NOOP("Resources", "Show/Hide Toolbar\nShow/Hide Toolbar"), true},
    {59393, QT_TRANSLATE_NOOP("Resources", "Show/Hide Statusbar\nShow/Hide Statusbar"), true},
};

// Evaluated at compile time. Comparing neighbours with >= rejects a repeated id as well as a wrong
// order; findString() searches by halves and would miss entries in an unsorted table.
constexpr bool stringsSorted()
{
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    return true;
}
static_assert(stringsSorted(), "the string table must stay sorted by id, without duplicates");

const StringEntry* findString(unsigned id)
{
    const auto* end = std::end(kStrings);
    const auto* it = std::lower_bound(std::begin(kStrings), end, id,
                                      [](const StringEntry& e, unsigned key) { return e.id < key; });
    // lower_bound() stops at the first id that is not smaller, which need not be the one wanted: a
    // search for 130 stops at 32772, and the comparison turns that into null.
    return (it != end && it->id == id) ? it : nullptr;
}

// The framework's texts in the string table, from the core text unit.
struct FrameworkText {
    unsigned id;
    // A function and not a stored text, so it is asked at each lookup and can answer in the
    // language of that moment.
    QString (*text)();
};
const FrameworkText kFrameworkTexts[] = {
    {AFX_IDS_UNNAMED_FILE, res::text::UnnamedFileText},
    {AFX_IDP_INTERNAL_FAILURE, res::text::InternalFailureText},
    {AFX_IDP_COMMAND_FAILURE, res::text::CommandFailedText},
};
// With the first id at 61856, the file-error texts take the ids 61856 to 61870.
constexpr int kFileErrorCauses = 15;   // AFX_IDP_FILE_NONE + cause 0..14

const FrameworkText* findFrameworkText(unsigned id)
{
    for (const FrameworkText& t : kFrameworkTexts)
        if (t.id == id)
            return &t;
    return nullptr;
}

bool isFileErrorText(unsigned id)
{
    return id >= AFX_IDP_FILE_NONE && id < AFX_IDP_FILE_NONE + kFileErrorCauses;
}

// Tables built from translated texts are built again once the language
// changes (the window's thread only).
template <typename T>
const T& current(T (*build)())
{
    // These statics belong to the type T, not to `build`. Each T must therefore be used with one
    // build function only: a second function for the same T would share the cache and could be
    // handed the other's table.
    static T value;
    // Stands for "nothing built yet", so the first call builds; this relies on
    // TranslationGeneration() not returning -1.
    static int built = -1;
    if (built != res::text::TranslationGeneration()) {
        // Rebuilding assigns to the same object: references to it stay valid, but pointers,
        // iterators and spans into its contents may not. The generation is noted after the build,
        // so a build that throws is tried again at the next call.
        value = build();
        built = res::text::TranslationGeneration();
    }
    return value;
}

// Menus 138 and 128 share their layout; only the texts differ.
struct MenuRow {
    // A row with this set opens a new pop-up, and the rows after it are its items until the next
    // such row.
    bool popup;
    unsigned id;               // 0: separator (or pop-up)
    const char* english;       // menu 138, translated
    const char16_t* chinese;   // menu 128, never shown, kept as it is
    bool grayed;
};

// The first row must be a pop-up, because buildMenu() puts an item into the last pop-up made and
// there would be none. The row order is the menu order.
constexpr MenuRow kMenuRows[] = {
    {true, 0, QT_TRANSLATE_NOOP("Menu", "File(&F)"), u"文件(&F)", false},
    {false, 57600, QT_TRANSLATE_NOOP("Menu", "Open Single File\tCtrl+N(&N)"), u"打开单个文件\tCtrl+N(&N)", false},
    {false, 57601, QT_TRANSLATE_NOOP("Menu", "Open MD5 MD5SUM* File...\tCtrl+O(&O)"), u"打开MD5列表文件...\tCtrl+O(&O)", false},
    {false, 57604, QT_TRANSLATE_NOOP("Menu", "Save(&A)..."), u"保存(&A)...", false},
    {false, 0, "", u"", false},
    {false, 57616, QT_TRANSLATE_NOOP("Menu", "ReFile"), u"最近的文件", true},
    {false, 0, "", u"", false},
    {false, 57665, QT_TRANSLATE_NOOP("Menu", "Exit(&X)"), u"退出(&X)", false},
    {true, 0, QT_TRANSLATE_NOOP("Menu", "MD5(&M)"), u"MD5(&M)", false},
    {false, 32772, QT_TRANSLATE_NOOP("Menu", "Velmora"), u"MD5计算", false},
    {true, 0, QT_TRANSLATE_NOOP("Menu", "Edit(&E)"), u"编辑(&E)", false},
    {false, 32773, QT_TRANSLATE_NOOP("Menu", "(&D)Delete Select"), u"(&D)删除", false},
    {false, 32774, QT_TRANSLATE_NOOP("Menu", "Delete All"), u"全部删除", false},
    {true, 0, QT_TRANSLATE_NOOP("Menu", "View(&V)"), u"视图(&V)", false},
    {false, 59392, QT_TRANSLATE_NOOP("Menu", "Tool Bar(&T)"), u"工具栏(&T)", false},
    {false, 59393, QT_TRANSLATE_NOOP("Menu", "Status Bar(&S)"), u"状态栏(&S)", false},
    {true, 0, QT_TRANSLATE_NOOP("Menu", "Help(&H)"), u"帮助(&H)", false},
    {false, 57664, QT_TRANSLATE_NOOP("Menu", "About velmora(&A)..."), u"关于 velmora(&A)...", false},
};

std::vector<MenuPopup> buildMenu(bool english)
{
    std::vector<MenuPopup> menu;
    for (const MenuRow& row : kMenuRows) {
        const QString text = english ? QCoreApplication::translate("Menu", row.english)
                                     : QString::fromUtf16(row.chinese);
        // "File(&F)" opens a pop-up and takes the seven rows that follow, two of them separators,
        // until "MD5(&M)" opens the next.
        if (row.popup)
            menu.push_back(MenuPopup{text, {}});
        else
            menu.back().items.push_back(MenuItem{row.id, text, row.grayed});
    }
    return menu;
}

// Accelerator table 128, in table order.
constexpr Accelerator kAccelerators[] = {
    {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
    {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
    {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
    {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
    {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
    {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
    {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
    {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
    {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
    {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
    {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
    {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
    {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
};

// Items added to menu 138, each after the item named first.
struct AddedMenuRow {
    // The id of the item this one follows. It may itself be an added item.
    unsigned after;
    unsigned id;
    // The part after the tab only shows the key. The key itself is bound in kAddedAccelerators, so
    // the two must be changed together.
    const char* text;
    bool checkable;
};
// Where a row follows another added item, that item's row stands earlier: Keep Going comes after
// Check Again, and Skip Files after Keep Going. Keep this order, so that items inserted one by one
// find their place.
constexpr AddedMenuRow kAddedMenuRows[] = {
    {ID_FILE_OPEN, ID_FILE_ADD_FOLDER, QT_TRANSLATE_NOOP("Menu", "Add Folder...\tCtrl+Shift+N(&D)"), false},
    {ID_MD5_RUN, ID_MD5_CHECK_AGAIN, QT_TRANSLATE_NOOP("Menu", "Check Again\tF5(&A)"), false},
    {ID_MD5_CHECK_AGAIN, ID_MD5_KEEP_GOING, QT_TRANSLATE_NOOP("Menu", "Keep Going Past Unreadable Files(&K)"), true},
    {ID_VIEW_STATUS_BAR, ID_VIEW_PROBLEMS_ONLY, QT_TRANSLATE_NOOP("Menu", "Problems Only\tCtrl+Shift+P(&P)"), true},
    {ID_VIEW_PROBLEMS_ONLY, ID_NEXT_PROBLEM, QT_TRANSLATE_NOOP("Menu", "Next Problem\tF8(&N)"), false},
    {ID_NEXT_PROBLEM, ID_PREV_PROBLEM, QT_TRANSLATE_NOOP("Menu", "Previous Problem\tShift+F8(&R)"), false},
    // A digest from the clipboard, and listed files that are not here.
    {ID_DELETE_ALL, ID_EDIT_COMPARE_CLIPBOARD, QT_TRANSLATE_NOOP("Menu", "Compare With Clipboard\tCtrl+Shift+V(&C)"), false},
    {ID_MD5_KEEP_GOING, ID_MD5_SKIP_NOT_HERE, QT_TRANSLATE_NOOP("Menu", "Skip Files That Are Not Here(&S)"), true},
    // Find New Files.
    {ID_MD5_SKIP_NOT_HERE, ID_MD5_FIND_NEW_FILES, QT_TRANSLATE_NOOP("Menu", "Find New Files\tCtrl+Shift+F(&F)"), false},
    {ID_FILE_SAVE_AS, ID_FILE_SAVE_DIGESTS_AS, QT_TRANSLATE_NOOP("Menu", "Save Digests As…\tCtrl+Shift+S(&G)"), false},
};

std::vector<AddedMenuItem> buildAddedMenuItems()
{
    // Keeps the order of the table, on which items placed after other added items depend.
    std::vector<AddedMenuItem> items;
    for (const AddedMenuRow& row : kAddedMenuRows)
        items.push_back(AddedMenuItem{row.after, row.id, QCoreApplication::translate("Menu", row.text), row.checkable});
    return items;
}

// Keys added to accelerator table 128.
constexpr Accelerator kAddedAccelerators[] = {
    {Qt::CTRL | Qt::SHIFT | Qt::Key_N, ID_FILE_ADD_FOLDER},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_P, ID_VIEW_PROBLEMS_ONLY},
    {QKeyCombination(Qt::Key_F8), ID_NEXT_PROBLEM},
    {Qt::SHIFT | Qt::Key_F8, ID_PREV_PROBLEM},
    {QKeyCombination(Qt::Key_F5), ID_MD5_CHECK_AGAIN},
    // A digest from the clipboard.
    {Qt::CTRL | Qt::SHIFT | Qt::Key_V, ID_EDIT_COMPARE_CLIPBOARD},
    // Find New Files.
    {Qt::CTRL | Qt::SHIFT | Qt::Key_F, ID_MD5_FIND_NEW_FILES},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_S, ID_FILE_SAVE_DIGESTS_AS},
};

// Buttons after toolbar 128's own.
constexpr AddedToolbarButton kAddedToolbarButtons[] = {
    {ID_FILE_ADD_FOLDER, "folder-new"},
};

// Toolbar 128: the icon of each button, in button order.
constexpr unsigned kToolbarIcons[] = {
    IDI_TB_OPEN_FILE, IDI_TB_OPEN_LIST, IDI_TB_SAVE, IDI_TB_RUN, IDI_TB_ABOUT,
};

// Icon groups and the Qt resource file that holds each.
struct IconEntry {
    unsigned id;
    const char* path;
};
constexpr IconEntry kIcons[] = {
    {IDR_MAINFRAME, ":/velmora/icons/128.ico"},
    {IDI_DOCUMENT, ":/velmora/icons/129.ico"},
    {IDI_TB_ABOUT, ":/velmora/icons/130.ico"},
    {IDI_TB_RUN, ":/velmora/icons/131.ico"},
    {IDI_TB_SAVE, ":/velmora/icons/132.ico"},
    {IDI_TB_OPEN_LIST, ":/velmora/icons/133.ico"},
    {IDI_TB_OPEN_FILE, ":/velmora/icons/135.ico"},
};

// Little-endian fields of an icon file; 0 past its end.
std::uint32_t icoWord(const QByteArray& ico, qsizetype at, int bytes)
{
    // The whole field has to lie within the file, not just its first byte. A cut-off file thus
    // gives zeros, which the callers take as no images or as a size that does not match.
    if (at < 0 || at + bytes > ico.size())
        return 0;
    std::uint32_t v = 0;
    // Goes from the last byte to the first, since the last is the most significant: the bytes 18
    // 00 (hex) give 24. The cast to unsigned keeps a byte of 80 (hex) or more from filling the
    // upper bits with ones.
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(ico[at + i]);
    return v;
}

// Hides the pixels that the AND mask of the image at `offset` marks as
// transparent. The image stays as it is when the bitmap does not fit the file.
QImage applyAndMask(const QByteArray& ico, qsizetype offset, const QImage& image)
{
    const int width = int(icoWord(ico, offset + 4, 4));
    // The height in an icon's bitmap header counts the colour rows and the mask rows together, so
    // a 32 by 32 image says 64.
    const int height = int(icoWord(ico, offset + 8, 4)) / 2;
    const int bits = int(icoWord(ico, offset + 14, 2));
    // Only 24-bit images are handled, which have no alpha of their own and no palette before their
    // pixels. Other depths, and data whose header fields do not match the decoded image, keep what
    // the reader made of them.
    if (width != image.width() || height != image.height() || bits != 24)
        return image;
    // Bitmap rows are padded to whole groups of 4 bytes. A width of 16 gives 48 bytes for a colour
    // row at 24 bits, and 4 bytes for a mask row although 2 would hold its bits.
    const qsizetype xorStride = ((qsizetype(width) * bits + 31) / 32) * 4;
    const qsizetype andStride = ((qsizetype(width) + 31) / 32) * 4;
    // The mask follows the header, whose size is its own first field, and the colour rows. For 16
    // by 16 with a 40-byte header that is offset + 40 + 768.
    const qsizetype mask = offset + icoWord(ico, offset, 4) + xorStride * height;
    if (mask + andStride * height > ico.size())
        return image;
    // This format has the alpha channel the mask needs, and its pixels are laid out as QRgb, which
    // the cast of the scan line below depends on.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // The rows are stored from the bottom up: the top line of the image, y = 0, uses the last
        // mask row.
        const auto* row = reinterpret_cast<const unsigned char*>(ico.constData() + mask + andStride * (height - 1 - y));
        auto* pixels = reinterpret_cast<QRgb*>(out.scanLine(y));
        // One bit per pixel, leftmost pixel in the highest bit: x = 10 is tested in byte 1 with
        // the value 20 (hex). A set bit makes the pixel fully transparent.
        for (int x = 0; x < width; ++x)
            if (row[x / 8] & (0x80 >> (x % 8)))
                pixels[x] = 0;
    }
    return out;
}

constexpr int IDOK = 1;

QString contactLine(const QString& label)
{
    return label + DefaultContactAddress();
}

QString webLine()
{
    return QCoreApplication::translate("AboutBox", "Web: ") + WebSiteAddress();
}

// Given to current() by LoadDialog(), so the box is made again after a change of language. The
// icon control names its icon by the id written as text.
DialogTemplate buildAboutBox()
{
    using C = DialogControl;
    return DialogTemplate{
        IDD_ABOUTBOX, QCoreApplication::translate("AboutBox", "About velmora"), 0, 0, 235, 64,
        QStringLiteral("MS Shell Dlg"), 9,
        {
            {C::StaticIcon, IDC_STATIC, QStringLiteral("131"), 11, 17, 20, 20},
            {C::StaticText, IDC_STATIC, QCoreApplication::translate("AboutBox", "velmora Version 1.1"), 42, 10, 119, 8},
            {C::StaticText, IDC_STATIC, QString::fromUtf16(kRightsNotice), 42, 25, 119, 8},
            {C::DefPushButton, IDOK, QCoreApplication::translate("AboutBox", "OK"), 178, 6, 50, 16},
            {C::StaticText, IDC_STATIC, contactLine(QCoreApplication::translate("AboutBox", "E-mail: ")), 42, 38, 120, 8},
            {C::PushButton, IDC_MAIL_TO_ME, QCoreApplication::translate("AboutBox", "Mail to Me"), 178, 31, 50, 14},
            {C::StaticText, IDC_STATIC, webLine(), 42, 48, 136, 8},
        }};
}

// Its texts are fixed literals that no translation changes, so LoadDialog() builds it once and
// keeps it out of current(), where it would share the cache of the other about box.
DialogTemplate buildAboutBoxAlt()
{
    using C = DialogControl;
    return DialogTemplate{
        IDD_ABOUTBOX_ALT, QString::fromUtf16(u"关于 velmora"), 0, 0, 235, 64, QStringLiteral("MS Shell Dlg"), 9,
        {
            {C::StaticIcon, IDC_STATIC, QStringLiteral("131"), 11, 17, 20, 20},
            {C::StaticText, IDC_STATIC, QStringLiteral("velmora Version 1.1"), 42, 10, 119, 8},
            {C::StaticText, IDC_STATIC, QString::fromUtf16(kRightsNotice), 42, 25, 119, 8},
            {C::DefPushButton, IDOK, QString::fromUtf16(u"确定"), 178, 6, 50, 16},
            {C::StaticText, IDC_STATIC, contactLine(QString::fromUtf16(u"电子邮件: ")), 42, 38, 120, 8},
            {C::PushButton, IDC_MAIL_TO_ME, QString::fromUtf16(u"写信给我"), 178, 31, 50, 14},
            {C::StaticText, IDC_STATIC, QStringLiteral("Web: ") + WebSiteAddress(), 43, 50, 122, 8},
        }};
}

} // namespace

QString LoadString(unsigned id)
{
    // The three sources are tried in turn: the string table, the framework texts, then the range
    // of file errors. An unknown id gives an empty string; HasString() tells that apart from an
    // empty text.
    if (const StringEntry* e = findString(id))
        return e->translated ? QCoreApplication::translate("Resources", e->text) : QString::fromUtf8(e->text);
    if (const FrameworkText* t = findFrameworkText(id))
        return t->text();
    // The distance from the first id is the cause: the fourth id of the range asks for the text of
    // cause 3.
    if (isFileErrorText(id))
        return res::text::FileErrorText(static_cast<int>(id - AFX_IDP_FILE_NONE));
    return QString();
}

bool HasString(unsigned id)
{
    // Checks the same three sources as LoadString() without making a text. A source added to one
    // must be added to the other.
    return findString(id) != nullptr || findFrameworkText(id) != nullptr || isFileErrorText(id);
}

QString Prompt(unsigned id)
{
    const QString s = LoadString(id);
    const qsizetype nl = s.indexOf(u'\n');
    // "Save File\nSave" gives "Save File"; a text without a newline is the prompt as a whole.
    return nl < 0 ? s : s.left(nl);
}

QString Tooltip(unsigned id)
{
    const QString s = LoadString(id);
    const qsizetype nl = s.indexOf(u'\n');
    // A text with a single field has a prompt but no tooltip, as with "Check this file".
    if (nl < 0)
        return QString();
    // Only the second field is returned, even where more follow: "Save File\nSave" gives "Save",
    // and a further newline would end it.
    const qsizetype next = s.indexOf(u'\n', nl + 1);
    return next < 0 ? s.mid(nl + 1) : s.mid(nl + 1, next - nl - 1);
}

QString GetDocString(int index)
{
    if (index < 0)
        return QString();
    // Splitting keeps the empty fields, so each position holds its meaning: index 2 is "velmora",
    // index 1 is empty. The entry has seven fields, and an index past them gives an empty string.
    const QStringList fields = LoadString(IDR_MAINFRAME).split(u'\n');
    return index < fields.size() ? fields.at(index) : QString();
}

const std::vector<MenuPopup>& LoadMenu(unsigned id)
{
    // The Chinese texts are literals, so this menu is built once and no change of language touches
    // it.
    static const std::vector<MenuPopup> chinese = buildMenu(false);
    static const std::vector<MenuPopup> none;
    // The English menu goes through the translator, so it is built again in the new language at
    // the first call after a change. Callers that keep items of it must fetch them again then.
    if (id == IDR_ENGLISH_MENU)
        return current<std::vector<MenuPopup>>([] { return buildMenu(true); });
    if (id == IDR_MAINFRAME)
        return chinese;
    // An unknown id gets a lasting empty menu, so the reference returned is valid in this case
    // too.
    return none;
}

std::span<const Accelerator> AcceleratorTable()
{
    // The table is a constant that lasts as long as the program, so the span can be kept.
    return kAccelerators;
}

std::span<const AddedMenuItem> AddedMenuItems()
{
    // Unlike the accelerator tables, this span looks into a list that is replaced after a change
    // of language: ask again after one instead of keeping it.
    return current<std::vector<AddedMenuItem>>(buildAddedMenuItems);
}

std::span<const Accelerator> AddedAccelerators()
{
    return kAddedAccelerators;
}

std::span<const AddedToolbarButton> AddedToolbarButtons()
{
    return kAddedToolbarButtons;
}

QString AllPassedText(long long files)
{
    return res::text::PluralText("Window", "All %n files passed",
                                 QT_TRANSLATE_N_NOOP("Window", "All %n files passed"), files);
}

QString ProblemsFoundText(long long modified, long long unread, long long files)
{
    // `files` chooses the plural form; the other two counts fill %1 and %2 in a single arg() call
    // and do not affect the grammar.
    return res::text::PluralText("Window", "%1 modified, %2 missing or unreadable, of %n files",
                                 QT_TRANSLATE_N_NOOP("Window", "%1 modified, %2 missing or unreadable, of %n files"),
                                 files)
        .arg(QString::number(modified), QString::number(unread));
}

QString ShowProblemsOnlyText()
{
    return QCoreApplication::translate("Window", "Show Problems Only");
}

QString FilePathHeading()
{
    return QCoreApplication::translate("Window", "FilePath");
}

QString FileNameHeading()
{
    return QCoreApplication::translate("Window", "File Name");
}

QString VerifyHeading(const QString& algorithm)
{
    // MD5 has a complete text of its own to translate; other names go into the general one, so
    // "SHA256" gives "Verify SHA256". The comparison is exact, and "md5" would take the general
    // text.
    if (algorithm == QLatin1String("MD5"))
        return QCoreApplication::translate("Window", "Verify MD5");
    return QCoreApplication::translate("Window", "Verify %1").arg(algorithm);
}

QString MixedDigestsHeading()
{
    return QCoreApplication::translate("Window", "Digest");
}

QString CopyLinesText()
{
    // The part after the tab is shown as the key in a menu; the text alone binds nothing.
    return QCoreApplication::translate("Window", "&Copy\tCtrl+C");
}

QString CopyDigestText()
{
    return QCoreApplication::translate("Window", "Copy &Digest");
}

QString CopyPathText()
{
    return QCoreApplication::translate("Window", "Copy &Path");
}

QString AlgorithmMenuText()
{
    return QCoreApplication::translate("Window", "&Algorithm");
}

QString DigestWithPrompt(const QString& algorithm)
{
    return QCoreApplication::translate("Window", "Digest new files with %1").arg(algorithm);
}

QString SkippedLinesText(long long lines)
{
    // Singular and plural wording are given separately, because in English the verb changes with
    // the number as well as the noun.
    return res::text::PluralText("Window", "1 line of the list is not a checksum line and was skipped",
                                 QT_TRANSLATE_N_NOOP("Window", "%n lines of the list are not checksum lines and were "
                                                               "skipped"),
                                 lines);
}

QString FileCountPane(long long files)
{
    return QCoreApplication::translate("Window", "File Number %1").arg(files);
}

QString PassedCountPane(long long passed)
{
    // The two spaces before the number belong to the translation key; with one of them gone the
    // existing translations would no longer be found.
    return QCoreApplication::translate("Window", "Passed Files  %1").arg(passed);
}

QString ModifiedCountPane(long long modified)
{
    return QCoreApplication::translate("Window", "Modify Files %1").arg(modified);
}

QString CloseMessageTip()
{
    return QCoreApplication::translate("Window", "Close");
}

QString OpenDialogTitle()
{
    return QCoreApplication::translate("Window", "Open");
}

QString SaveAsDialogTitle()
{
    return QCoreApplication::translate("Window", "Save As");
}

QString AddFolderDialogTitle()
{
    return QCoreApplication::translate("Window", "Add Folder");
}

QString StopText()
{
    return QCoreApplication::translate("Window", "Stop");
}

QString FilesProgressText(long long done, long long total)
{
    return QCoreApplication::translate("Window", "Files: %1 of %2").arg(done).arg(total);
}

QString LinesReadText(long long lines)
{
    return QCoreApplication::translate("Window", "Lines read: %1").arg(lines);
}

QString FilesFoundText(long long files)
{
    return QCoreApplication::translate("Window", "Files found: %1").arg(files);
}

QString BytesText(const QString& done)
{
    return QCoreApplication::translate("Window", "Bytes: %1").arg(done);
}

QString BytesOfText(const QString& done, const QString& total)
{
    return QCoreApplication::translate("Window", "Bytes: %1 of %2").arg(done, total);
}

QString BytesOfAtLeastText(const QString& done, const QString& total)
{
    // Takes sizes already formatted as text. Both are filled in by one arg() call, so nothing
    // inside the first is mistaken for the place of the second.
    return QCoreApplication::translate("Window", "Bytes: %1 of at least %2").arg(done, total);
}

QString MinutesLeftText(long long minutes, long long seconds)
{
    // The caller splits the time, with seconds from 0 to 59: 90 seconds are passed as 1 and 30.
    // Nothing is carried over here.
    return QCoreApplication::translate("Window", "About %1 min %2 s left").arg(minutes).arg(seconds);
}

QString SecondsLeftText(long long seconds)
{
    return QCoreApplication::translate("Window", "About %1 s left").arg(seconds);
}

const ToolbarLayout& LoadToolBar()
{
    // The buttons match kToolbarIcons by position, five in each. A button added, removed or moved
    // here needs the same change there.
    static const ToolbarLayout layout{
        1, 16, 15, {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_MD5_RUN, ID_APP_ABOUT}};
    return layout;
}

std::span<const unsigned> ToolbarIcons()
{
    return kToolbarIcons;
}

QString IconPath(unsigned id)
{
    for (const IconEntry& e : kIcons)
        if (e.id == id)
            return QString::fromLatin1(e.path);
    // With an unknown id LoadIcon() has no file to open and returns a null icon.
    return QString();
}

QIcon LoadIcon(unsigned id)
{
    QFile file(IconPath(id));
    if (!file.open(QIODevice::ReadOnly))
        return QIcon();
    // Read into memory because the same bytes are used twice: by Qt's reader for the pictures, and
    // by icoWord() for the fields of the directory and the masks.
    const QByteArray ico = file.readAll();
    QBuffer buffer;
    buffer.setData(ico);
    buffer.open(QIODevice::ReadOnly);
    // The format is named, so the reader does not guess it. Decoding needs Qt's ICO image plugin;
    // without it no image is read and the icon stays empty.
    QImageReader reader(&buffer, "ico");

    struct Pick {
        int bits = 0;
        QImage image;
    };
    // One picture for each width, the one with the most colours. The map is ordered by width, so
    // the icon gets its sizes from small to large.
    std::map<int, Pick> bySize;
    const int count = int(icoWord(ico, 4, 2));
    for (int i = 0; i < count; ++i) {
        // The file starts with a 6-byte header, its image count at byte 4, followed by 16 bytes
        // for each image: the entry of image 2 starts at 38. Within an entry the colour depth is
        // at 6 and the position of the image data at 12.
        const qsizetype entry = 6 + 16 * qsizetype(i);
        const int bits = int(icoWord(ico, entry + 6, 2));
        const qsizetype offset = icoWord(ico, entry + 12, 4);
        // An image that cannot be reached or decoded is passed over; the remaining ones still make
        // an icon.
        if (!reader.jumpToImage(i))
            continue;
        QImage image = reader.read();
        if (image.isNull())
            continue;
        image = applyAndMask(ico, offset, image);
        Pick& pick = bySize[image.width()];
        // Among images of 4, 24 and 8 bits with the same width, the 24-bit one stays. With equal
        // depths the first in the file is kept, since only a greater depth replaces it.
        if (pick.image.isNull() || bits > pick.bits)
            pick = Pick{bits, image};
    }
    QIcon icon;
    for (const auto& [size, pick] : bySize)
        icon.addPixmap(QPixmap::fromImage(pick.image));
    return icon;
}

QString ToolbarBitmapPath()
{
    return QStringLiteral(":/velmora/toolbar.bmp");
}

const DialogTemplate* LoadDialog(unsigned id)
{
    static const DialogTemplate aboutAlt = buildAboutBoxAlt();
    // The caller does not own the result. This pointer stays good, but the template behind it is
    // replaced at the first call after a change of language; the other box never changes.
    if (id == IDD_ABOUTBOX)
        return &current<DialogTemplate>(buildAboutBox);
    if (id == IDD_ABOUTBOX_ALT)
        return &aboutAlt;
    return nullptr;
}

const VersionInfo& GetVersionInfo()
{
    // The values are matched to the fields of VersionInfo by position, so a change in the order of
    // its fields needs the same change here. None of these texts is translated.
    static const VersionInfo info{
        QStringLiteral("1.1.0.1"),
        QStringLiteral("1.1.0.1"),
        QStringLiteral("Check files MD5 info"),
        QStringLiteral("velmora"),   // no ".exe" on Linux
        QStringLiteral("velmora"),
        QStringLiteral("Velmora"),
        QStringLiteral("Corvel"),
        QString::fromUtf16(kRightsNotice),
    };
    return info;
}

QString DefaultContactAddress()
{
    return QString::fromUtf16(kContactAddress);
}

QString WebSiteAddress()
{
    return QString::fromUtf16(kWebSite);
}

} // namespace res
