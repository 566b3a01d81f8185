// The program's user-interface vocabulary: command ids, strings, menus, keys, toolbar, icons, dialogs, version.
#pragma once

#include <QKeyCombination>
#include <QString>
#include <span>
#include <vector>

class QIcon;

namespace res {

// Command ids.
inline constexpr unsigned ID_FILE_NEW = 57600;
inline constexpr unsigned ID_FILE_OPEN = 57601;
inline constexpr unsigned ID_FILE_CLOSE = 57602;
inline constexpr unsigned ID_FILE_SAVE = 57603;
inline constexpr unsigned ID_FILE_SAVE_AS = 57604;
inline constexpr unsigned ID_FILE_SAVE_COPY_AS = 57611;
inline constexpr unsigned ID_FILE_MRU_FILE1 = 57616;
inline constexpr unsigned ID_FILE_MRU_FILE16 = 57631;
inline constexpr unsigned ID_EDIT_COPY = 57634;
inline constexpr unsigned ID_EDIT_CUT = 57635;
inline constexpr unsigned ID_EDIT_PASTE = 57637;
inline constexpr unsigned ID_EDIT_UNDO = 57643;
inline constexpr unsigned ID_APP_ABOUT = 57664;
inline constexpr unsigned ID_APP_EXIT = 57665;
inline constexpr unsigned ID_NEXT_PANE = 57680;
inline constexpr unsigned ID_PREV_PANE = 57681;
inline constexpr unsigned ID_MD5_RUN = 32772;
inline constexpr unsigned ID_DELETE_SELECTED = 32773;
inline constexpr unsigned ID_DELETE_ALL = 32774;
inline constexpr unsigned ID_MD5_RUN_ALT = 32776;
// Commands added to the program's own: Add Folder, keep going past files that
// cannot be read, and finding the problem rows.
inline constexpr unsigned ID_FILE_ADD_FOLDER = 32780;
inline constexpr unsigned ID_MD5_KEEP_GOING = 32781;
inline constexpr unsigned ID_VIEW_PROBLEMS_ONLY = 32782;
inline constexpr unsigned ID_NEXT_PROBLEM = 32783;
inline constexpr unsigned ID_PREV_PROBLEM = 32784;
// Checking every row anew, verdicts and digests alike.
inline constexpr unsigned ID_MD5_CHECK_AGAIN = 32785;
// Comparing a file with a digest from the clipboard, and passing over
// listed files that are not here.
inline constexpr unsigned ID_EDIT_COMPARE_CLIPBOARD = 32790;
inline constexpr unsigned ID_MD5_SKIP_NOT_HERE = 32791;
// Find New Files: the list's folder against the list, and the list brought up to date.
inline constexpr unsigned ID_MD5_FIND_NEW_FILES = 32800;
inline constexpr unsigned ID_FILE_SAVE_DIGESTS_AS = 32801;
inline constexpr unsigned ID_VIEW_TOOLBAR = 59392;
inline constexpr unsigned ID_VIEW_STATUS_BAR = 59393;

// Status bar panes.
inline constexpr unsigned ID_SEPARATOR = 0;
inline constexpr unsigned ID_INDICATOR_FILES = 101;
inline constexpr unsigned ID_INDICATOR_PASSED = 102;
inline constexpr unsigned ID_INDICATOR_MODIFIED = 103;
inline constexpr unsigned ID_INDICATOR_EXT = 59136;
inline constexpr unsigned ID_INDICATOR_CAPS = 59137;
inline constexpr unsigned ID_INDICATOR_NUM = 59138;
inline constexpr unsigned ID_INDICATOR_SCRL = 59139;
inline constexpr unsigned ID_INDICATOR_OVR = 59140;
inline constexpr unsigned ID_INDICATOR_REC = 59141;

// Resource ids.
inline constexpr unsigned IDD_ABOUTBOX = 100;
inline constexpr unsigned IDD_ABOUTBOX_ALT = 104;
inline constexpr unsigned IDR_MAINFRAME = 128;
inline constexpr unsigned IDR_ENGLISH_MENU = 138;
inline constexpr unsigned IDI_DOCUMENT = 129;
inline constexpr unsigned IDI_TB_ABOUT = 130;
inline constexpr unsigned IDI_TB_RUN = 131;
inline constexpr unsigned IDI_TB_SAVE = 132;
inline constexpr unsigned IDI_TB_OPEN_LIST = 133;
inline constexpr unsigned IDI_TB_OPEN_FILE = 135;
inline constexpr unsigned IDS_FILE_PATH = 129;
inline constexpr int IDC_STATIC = -1;
inline constexpr int IDC_MAIL_TO_ME = 1002;
inline constexpr unsigned AFX_IDS_APP_TITLE = 57344;
inline constexpr unsigned AFX_IDS_IDLEMESSAGE = 57345;
inline constexpr unsigned AFX_IDS_UNNAMED_FILE = 61446;
inline constexpr unsigned AFX_IDP_INTERNAL_FAILURE = 61704;
inline constexpr unsigned AFX_IDP_COMMAND_FAILURE = 61705;
inline constexpr unsigned AFX_IDP_FILE_NONE = 61856;   // + cause 0..14

// String table: the text of `id`, or an empty string when there is none.
QString LoadString(unsigned id);
bool HasString(unsigned id);
// The prompt of a command (text before the first "\n", the whole string
// when there is none) and its tooltip (the text after the first "\n").
QString Prompt(unsigned id);
QString Tooltip(unsigned id);

// Document string 128, field `index` (0..6) of its "\n"-separated fields.
QString GetDocString(int index);

// Menus 138 (English, in the user's language) and 128 (Chinese). Tables of
// translated texts are built again when the language changes: a reference
// held across a change of language sees the new texts.
struct MenuItem {
    unsigned id = 0;        // 0 for a separator
    QString text;           // "&" marks the mnemonic, "\t" precedes the shortcut
    bool grayed = false;
    bool isSeparator() const { return id == 0; }
};
struct MenuPopup {
    QString text;
    std::vector<MenuItem> items;
};
// The pop-ups of menu `id` in bar order; empty for an unknown id.
const std::vector<MenuPopup>& LoadMenu(unsigned id);

// Accelerator table 128, in table order.
struct Accelerator {
    QKeyCombination keys;
    unsigned command;
};
std::span<const Accelerator> AcceleratorTable();

// Menu items added to menu 138, each placed right after the item `after`.
struct AddedMenuItem {
    unsigned after;
    unsigned id;
    QString text;
    bool checkable;
};
std::span<const AddedMenuItem> AddedMenuItems();
// Keys added to accelerator table 128.
std::span<const Accelerator> AddedAccelerators();

// Toolbar layout 128.
struct ToolbarLayout {
    unsigned version;
    unsigned imageWidth;
    unsigned imageHeight;
    std::vector<unsigned> commands;   // button order, no separators
};
const ToolbarLayout& LoadToolBar();
// The toolbar's icon ids in button order: 135, 133, 132, 131, 130.
std::span<const unsigned> ToolbarIcons();
// Buttons placed after those of toolbar 128, in order, with the theme icon
// each shows (and the style's picture where the theme has none).
struct AddedToolbarButton {
    unsigned command;
    const char* themeIcon;
};
std::span<const AddedToolbarButton> AddedToolbarButtons();

// Texts of the message bar shown after a run.
QString AllPassedText(long long files);
QString ProblemsFoundText(long long modified, long long unread, long long files);
QString ShowProblemsOnlyText();
// The message bar after Find New Files (res::text::AuditCountsText).

// The window's own texts beyond the tables above, in the user's language.
// The list's headings as the view shows them; the columns keep the Part's.
QString FilePathHeading();                         // "FilePath"
QString FileNameHeading();                         // "File Name"
QString VerifyHeading(const QString& algorithm);   // "Verify MD5", "Verify SHA-256"
QString MixedDigestsHeading();                     // "Digest", for rows of several algorithms
// The list's context menu.
QString CopyLinesText();
QString CopyDigestText();
QString CopyPathText();
// The MD5 menu's algorithm sub-menu and each item's prompt.
QString AlgorithmMenuText();
QString DigestWithPrompt(const QString& algorithm);
// The message pane while a loaded list had lines that are not checksum lines.
QString SkippedLinesText(long long lines);
// Status panes 1 to 3.
QString FileCountPane(long long files);
QString PassedCountPane(long long passed);
QString ModifiedCountPane(long long modified);
// The message bar's close button.
QString CloseMessageTip();
// The file dialogs' titles.
QString OpenDialogTitle();
QString SaveAsDialogTitle();
QString AddFolderDialogTitle();
// The progress window.
QString StopText();
QString FilesProgressText(long long done, long long total);
QString LinesReadText(long long lines);
QString FilesFoundText(long long files);
QString BytesText(const QString& done);
QString BytesOfText(const QString& done, const QString& total);
QString BytesOfAtLeastText(const QString& done, const QString& total);
QString MinutesLeftText(long long minutes, long long seconds);
QString SecondsLeftText(long long seconds);

// Icon groups: the resource path of the .ico file of group `id`, empty when
// there is none. Each file holds the group's images with their sizes and depths.
QString IconPath(unsigned id);
// Icon group `id` as an icon: for each size the image of the greatest colour
// depth, as Windows picks it, with the AND mask applied also to 24-bit images
// (Qt's ICO reader ignores their mask and would show the hidden pixels black).
// Prefer this to QIcon(IconPath(id)). A null icon for an unknown id.
QIcon LoadIcon(unsigned id);
// The resource path of toolbar bitmap 128: 80x15 pixels, 4 bits per pixel,
// five 16x15 pictures in button order.
QString ToolbarBitmapPath();

// Dialog templates 100 and 104, positions and sizes in dialog units.
struct DialogControl {
    enum Kind { StaticIcon, StaticText, PushButton, DefPushButton };
    Kind kind;
    int id;
    QString text;           // for an icon: the icon id as text
    int x, y, width, height;
};
struct DialogTemplate {
    unsigned id;
    QString caption;
    int x, y, width, height;
    QString fontFace;
    int pointSize;
    std::vector<DialogControl> controls;   // template order = tab order
};
const DialogTemplate* LoadDialog(unsigned id);

// Version information.
struct VersionInfo {
    QString fileVersion;       // "1.1.0.1"
    QString productVersion;
    QString fileDescription;   // "Check files MD5 info"
    QString internalName;
    QString originalFilename;
    QString productName;       // "Velmora"
    QString companyName;
    QString legalCopyright;
};
const VersionInfo& GetVersionInfo();

// The About box's contact: the default e-mail address and web site.
QString DefaultContactAddress();
QString WebSiteAddress();

} // namespace res
