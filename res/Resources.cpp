// The program's user-interface data. Every table below is one resource of the
// program; each row is one entry, so reading this file is reading the
// program's vocabulary.
#include "Resources.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include <QBuffer>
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

struct StringEntry {
    unsigned id;
    const char16_t* text;
};

// String table, sorted by id.
constexpr StringEntry kStrings[] = {
    {101, u"0"},
    {102, u"0"},
    {103, u"0"},
    {128, u"Velmora 1.1--Corvel\n\nvelmora\n\n\nvelmora.Document\nvelmora.Document"},
    {129, u"File Path"},
    {32772, u"Run MD5 Check\nRun MD5 Check"},
    {32773, u"Delete Selected file\nDelete Selected file"},
    {32774, u"Delete All\nDelete All"},
    {32776, u"Run MD5 Check\nRun MD5 Check"},
    {32780, u"Add every file under a folder, with its digest\nAdd Folder"},
    {32781, u"Mark files that cannot be read and go on, instead of stopping the run\nKeep Going Past Unreadable Files"},
    {32782, u"Show only the rows that are modified, missing or unreadable\nProblems Only"},
    {32783, u"Select the next modified, missing or unreadable row\nNext Problem"},
    {32784, u"Select the previous modified, missing or unreadable row\nPrevious Problem"},
    {32785, u"Check every row again, as if none had been checked\nCheck Again"},
    // A digest from the clipboard, and listed files that are not here.
    {32790, u"Compare the selected file with the digest on the clipboard\nCompare With Clipboard"},
    {32791, u"Pass over listed files that do not exist, without stopping the run\nSkip Files That Are Not Here"},
    // Find New Files.
    {32800, u"Add the files under the list's folder that the list does not name, and find moved files\nFind New Files"},
    {32801, u"Write a checksum list of the folder as it is now, with the digests just computed\nSave Digests As"},
    {57344, u"velmora"},
    {57345, u"OK"},
    {57600, u"Open Single file\n verify Single file MD5"},
    {57601, u"Open MD5 list File(MD5SUMS etc)\nOpen MD5 list File(MD5SUMS etc)"},
    {57603, u"Save File\nSave"},
    {57604, u"保存文档\n保存"},
    {57616, u"Check this file"},
    {57617, u"Check this file"},
    {57618, u"Check this file"},
    {57619, u"Check this file"},
    {57620, u"Check this file"},
    {57621, u"Check this file"},
    {57622, u"Check this file"},
    {57623, u"Check this file"},
    {57624, u"Check this file"},
    {57625, u"Check this file"},
    {57626, u"Check this file"},
    {57627, u"Check this file"},
    {57628, u"Check this file"},
    {57629, u"Check this file"},
    {57630, u"Check this file"},
    {57631, u"Check this file"},
    {57664, u"About\nAbout"},
    {57665, u"Exit\nExit"},
    {59136, u"EXT"},
    {59137, u"CAP"},
    {59138, u"NUM"},
    {59139, u"SCRL"},
    {59140, u"OVR"},
    {59141, u"REC"},
    {59392, u"Show/Hide Toolbar\nShow/Hide Toolbar"},
    {59393, u"Show/Hide Statusbar\nShow/Hide Statusbar"},
    // The framework's own texts that this program shows.
    {61446, u"an unnamed file"},
    {61704, u"Internal application error."},
    {61705, u"Command failed."},
    // File-exception texts, one per cause 0..14.
    {61856, u"No error occurred."},
    {61857, u"An unknown error occurred while accessing %1."},
    {61858, u"%1 was not found."},
    {61859, u"%1 contains an invalid path."},
    {61860, u"%1 could not be opened because there are too many open files."},
    {61861, u"Access to %1 was denied."},
    {61862, u"An invalid file handle was associated with %1."},
    {61863, u"%1 could not be removed because it is the current directory."},
    {61864, u"%1 could not be created because the directory is full."},
    {61865, u"Seek failed on %1"},
    {61866, u"A hardware I/O error was reported while accessing %1."},
    {61867, u"A sharing violation occurred while accessing %1."},
    {61868, u"A locking violation occurred while accessing %1."},
    {61869, u"Disk full while accessing %1."},
    {61870, u"An attempt was made to access %1 past its end."},
};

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
    return (it != end && it->id == id) ? it : nullptr;
}

// Menus 138 and 128 share their layout; only the texts differ.
struct MenuRow {
    bool popup;
    unsigned id;               // 0: separator (or pop-up)
    const char16_t* english;   // menu 138
    const char16_t* chinese;   // menu 128
    bool grayed;
};

constexpr MenuRow kMenuRows[] = {
    {true, 0, u"File(&F)", u"文件(&F)", false},
    {false, 57600, u"Open Single File\tCtrl+N(&N)", u"打开单个文件\tCtrl+N(&N)", false},
    {false, 57601, u"Open MD5 MD5SUM* File...\tCtrl+O(&O)", u"打开MD5列表文件...\tCtrl+O(&O)", false},
    {false, 57604, u"Save(&A)...", u"保存(&A)...", false},
    {false, 0, u"", u"", false},
    {false, 57616, u"ReFile", u"最近的文件", true},
    {false, 0, u"", u"", false},
    {false, 57665, u"Exit(&X)", u"退出(&X)", false},
    {true, 0, u"MD5(&M)", u"MD5(&M)", false},
    {false, 32772, u"Velmora", u"MD5计算", false},
    {true, 0, u"Edit(&E)", u"编辑(&E)", false},
    {false, 32773, u"(&D)Delete Select", u"(&D)删除", false},
    {false, 32774, u"Delete All", u"全部删除", false},
    {true, 0, u"View(&V)", u"视图(&V)", false},
    {false, 59392, u"Tool Bar(&T)", u"工具栏(&T)", false},
    {false, 59393, u"Status Bar(&S)", u"状态栏(&S)", false},
    {true, 0, u"Help(&H)", u"帮助(&H)", false},
    {false, 57664, u"About velmora(&A)...", u"关于 velmora(&A)...", false},
};

std::vector<MenuPopup> buildMenu(bool english)
{
    std::vector<MenuPopup> menu;
    for (const MenuRow& row : kMenuRows) {
        const QString text = QString::fromUtf16(english ? row.english : row.chinese);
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
const AddedMenuItem kAddedMenuItems[] = {
    {ID_FILE_OPEN, ID_FILE_ADD_FOLDER, QStringLiteral("Add Folder...\tCtrl+Shift+N(&D)"), false},
    {ID_MD5_RUN, ID_MD5_CHECK_AGAIN, QStringLiteral("Check Again\tF5(&A)"), false},
    {ID_MD5_CHECK_AGAIN, ID_MD5_KEEP_GOING, QStringLiteral("Keep Going Past Unreadable Files(&K)"), true},
    {ID_VIEW_STATUS_BAR, ID_VIEW_PROBLEMS_ONLY, QStringLiteral("Problems Only\tCtrl+Shift+P(&P)"), true},
    {ID_VIEW_PROBLEMS_ONLY, ID_NEXT_PROBLEM, QStringLiteral("Next Problem\tF8(&N)"), false},
    {ID_NEXT_PROBLEM, ID_PREV_PROBLEM, QStringLiteral("Previous Problem\tShift+F8(&R)"), false},
    // A digest from the clipboard, and listed files that are not here.
    {ID_DELETE_ALL, ID_EDIT_COMPARE_CLIPBOARD, QStringLiteral("Compare With Clipboard\tCtrl+Shift+V(&C)"), false},
    {ID_MD5_KEEP_GOING, ID_MD5_SKIP_NOT_HERE, QStringLiteral("Skip Files That Are Not Here(&S)"), true},
    // Find New Files.
    {ID_MD5_SKIP_NOT_HERE, ID_MD5_FIND_NEW_FILES, QStringLiteral("Find New Files\tCtrl+Shift+F(&F)"), false},
    {ID_FILE_SAVE_AS, ID_FILE_SAVE_DIGESTS_AS, QString::fromUtf16(u"Save Digests As\u2026\tCtrl+Shift+S(&G)"), false},
};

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
    if (at < 0 || at + bytes > ico.size())
        return 0;
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(ico[at + i]);
    return v;
}

// Hides the pixels that the AND mask of the image at `offset` marks as
// transparent. The image stays as it is when the bitmap does not fit the file.
QImage applyAndMask(const QByteArray& ico, qsizetype offset, const QImage& image)
{
    const int width = int(icoWord(ico, offset + 4, 4));
    const int height = int(icoWord(ico, offset + 8, 4)) / 2;
    const int bits = int(icoWord(ico, offset + 14, 2));
    if (width != image.width() || height != image.height() || bits != 24)
        return image;
    const qsizetype xorStride = ((qsizetype(width) * bits + 31) / 32) * 4;
    const qsizetype andStride = ((qsizetype(width) + 31) / 32) * 4;
    const qsizetype mask = offset + icoWord(ico, offset, 4) + xorStride * height;
    if (mask + andStride * height > ico.size())
        return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(ico.constData() + mask + andStride * (height - 1 - y));
        auto* pixels = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x)
            if (row[x / 8] & (0x80 >> (x % 8)))
                pixels[x] = 0;
    }
    return out;
}

constexpr int IDOK = 1;

QString contactLine(const char16_t* label)
{
    return QString::fromUtf16(label) + DefaultContactAddress();
}

QString webLine()
{
    return QStringLiteral("Web: ") + WebSiteAddress();
}

DialogTemplate buildAboutBox()
{
    using C = DialogControl;
    return DialogTemplate{
        IDD_ABOUTBOX, QStringLiteral("About velmora"), 0, 0, 235, 64, QStringLiteral("MS Shell Dlg"), 9,
        {
            {C::StaticIcon, IDC_STATIC, QStringLiteral("131"), 11, 17, 20, 20},
            {C::StaticText, IDC_STATIC, QStringLiteral("velmora Version 1.1"), 42, 10, 119, 8},
            {C::StaticText, IDC_STATIC, QString::fromUtf16(kRightsNotice), 42, 25, 119, 8},
            {C::DefPushButton, IDOK, QStringLiteral("OK"), 178, 6, 50, 16},
            {C::StaticText, IDC_STATIC, contactLine(u"E-mail: "), 42, 38, 120, 8},
            {C::PushButton, IDC_MAIL_TO_ME, QStringLiteral("Mail to Me"), 178, 31, 50, 14},
            {C::StaticText, IDC_STATIC, webLine(), 42, 48, 136, 8},
        }};
}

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
            {C::StaticText, IDC_STATIC, contactLine(u"电子邮件: "), 42, 38, 120, 8},
            {C::PushButton, IDC_MAIL_TO_ME, QString::fromUtf16(u"写信给我"), 178, 31, 50, 14},
            {C::StaticText, IDC_STATIC, webLine(), 43, 50, 122, 8},
        }};
}

} // namespace

QString LoadString(unsigned id)
{
    const StringEntry* e = findString(id);
    return e ? QString::fromUtf16(e->text) : QString();
}

bool HasString(unsigned id)
{
    return findString(id) != nullptr;
}

QString Prompt(unsigned id)
{
    const QString s = LoadString(id);
    const qsizetype nl = s.indexOf(u'\n');
    return nl < 0 ? s : s.left(nl);
}

QString Tooltip(unsigned id)
{
    const QString s = LoadString(id);
    const qsizetype nl = s.indexOf(u'\n');
    if (nl < 0)
        return QString();
    const qsizetype next = s.indexOf(u'\n', nl + 1);
    return next < 0 ? s.mid(nl + 1) : s.mid(nl + 1, next - nl - 1);
}

QString GetDocString(int index)
{
    if (index < 0)
        return QString();
    const QStringList fields = LoadString(IDR_MAINFRAME).split(u'\n');
    return index < fields.size() ? fields.at(index) : QString();
}

const std::vector<MenuPopup>& LoadMenu(unsigned id)
{
    static const std::vector<MenuPopup> english = buildMenu(true);
    static const std::vector<MenuPopup> chinese = buildMenu(false);
    static const std::vector<MenuPopup> none;
    if (id == IDR_ENGLISH_MENU)
        return english;
    if (id == IDR_MAINFRAME)
        return chinese;
    return none;
}

std::span<const Accelerator> AcceleratorTable()
{
    return kAccelerators;
}

std::span<const AddedMenuItem> AddedMenuItems()
{
    return kAddedMenuItems;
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
    return QStringLiteral("All %1 files passed").arg(files);
}

QString ProblemsFoundText(long long modified, long long unread, long long files)
{
    return QStringLiteral("%1 modified, %2 missing or unreadable, of %3 files").arg(modified).arg(unread).arg(files);
}

QString ShowProblemsOnlyText()
{
    return QStringLiteral("Show Problems Only");
}

const ToolbarLayout& LoadToolBar()
{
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
    return QString();
}

QIcon LoadIcon(unsigned id)
{
    QFile file(IconPath(id));
    if (!file.open(QIODevice::ReadOnly))
        return QIcon();
    const QByteArray ico = file.readAll();
    QBuffer buffer;
    buffer.setData(ico);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");

    struct Pick {
        int bits = 0;
        QImage image;
    };
    std::map<int, Pick> bySize;
    const int count = int(icoWord(ico, 4, 2));
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * qsizetype(i);
        const int bits = int(icoWord(ico, entry + 6, 2));
        const qsizetype offset = icoWord(ico, entry + 12, 4);
        if (!reader.jumpToImage(i))
            continue;
        QImage image = reader.read();
        if (image.isNull())
            continue;
        image = applyAndMask(ico, offset, image);
        Pick& pick = bySize[image.width()];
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
    static const DialogTemplate about = buildAboutBox();
    static const DialogTemplate aboutAlt = buildAboutBoxAlt();
    if (id == IDD_ABOUTBOX)
        return &about;
    if (id == IDD_ABOUTBOX_ALT)
        return &aboutAlt;
    return nullptr;
}

const VersionInfo& GetVersionInfo()
{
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
