/*
 * Shows the check list's rows in a table and turns commands, keys and the context menu into calls
 * on the check list. The table stands on one of two models: the plain one over the row store, or a
 * filter over that one which shows problem rows only, so a shown row number and a list row number
 * can differ and must be converted. What the user selects is copied into a flag on each stored
 * row, and the copy and compare commands work from those rows, not from the table. Switching
 * models or resetting one therefore has to clear the flags first.
 */
#include "velmoraView.h"
#include "Texts.h"

#include "Resources.h"
#include "velmoraDoc.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>

namespace {

struct ColumnInfo {
    const char* heading;
    int width;   // pixels
};
// The order here fixes the column numbers 0 to 3. Other code picks cells by number, such as
// checkrow::colMD5 for the verdict marks, so an entry moved here must move there too.
constexpr ColumnInfo kColumns[] = {
    {"FilePath", 200},
    {"File Name", 120},
    {"MD5", 200},
    {"Verify MD5", 200},
};

} // namespace

// The row store is handed to the model and the model to the filter. C++ builds members in the
// order the class declares them, whatever the order written here, so the declarations must keep
// store, model and filter in that sequence.
CvelmoraView::CvelmoraView(CvelmoraDoc& doc, IUiServices& ui, QWidget* parent)
    : QTableView(parent)
    , m_doc(doc)
    , m_roles(*this)
    , m_list()
    , m_model(m_list)
    , m_filter(m_model)
    , m_checkList(m_list, doc, ui)
{
    setObjectName(QStringLiteral("checkList"));
    setAccessibleName(res::text::CheckListAccessibleName());
    setAccessibleDescription(res::text::CheckListAccessibleDescription());
    OnCreate();

    MapCommand(res::ID_FILE_NEW, [this] { OnOpenSingleFile(); });
    MapCommand(res::ID_MD5_RUN, [this] { OnRunCheck(); });
    MapCommand(res::ID_MD5_CHECK_AGAIN, [this] { OnCheckAgain(); });
    MapCommand(res::ID_DELETE_SELECTED, [this] { OnDeleteSelected(); });
    MapCommand(res::ID_DELETE_ALL, [this] { OnDeleteAll(); });
    MapCommand(res::ID_FILE_OPEN, [this] { OnOpenListFile(); });
    MapCommand(res::ID_FILE_SAVE_AS, [this] { OnSaveListFile(); });
    MapCommand(res::ID_EDIT_COPY, [this] { OnEditCopy(); });
    MapCommand(res::ID_FILE_ADD_FOLDER, [this] { OnAddFolder(); });
    MapCommand(res::ID_MD5_FIND_NEW_FILES, [this] { OnFindNewFiles(); });
    MapCommand(res::ID_FILE_SAVE_DIGESTS_AS, [this] { OnSaveDigestsAs(); });
    MapCommand(res::ID_VIEW_PROBLEMS_ONLY, [this] { OnProblemsOnly(); });
    MapCommand(res::ID_NEXT_PROBLEM, [this] { OnNextProblem(true); });
    MapCommand(res::ID_PREV_PROBLEM, [this] { OnNextProblem(false); });
    MapCommand(res::ID_EDIT_COMPARE_CLIPBOARD, [this] { OnCompareWithClipboard(); });
    // A row's tooltip also says what the list beside its file said.
    m_roles.SetNoteSource([this](int row) { return m_checkList.BesideNoteOf(row); });
}

CvelmoraView::~CvelmoraView()
{
    // The model goes before the table view; no selection news may reach it then.
    if (QItemSelectionModel* selection = selectionModel())
        selection->disconnect(this);
    // Members die before the QTableView base does, so a model going away could still signal a
    // half-destroyed view. This cuts the connections made in OnCreate and those the table made for
    // itself.
    m_model.disconnect(this);
    m_filter.disconnect(this);
}

int CvelmoraView::OnCreate()
{
    // Attached before the columns exist: resizeSection ignores a section the header does not have,
    // so each column is inserted first and given its width after.
    setModel(&m_model);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        const int at = m_list.InsertColumn(i, QString::fromLatin1(kColumns[i].heading),
                                           LVCFMT_LEFT, kColumns[i].width);
        horizontalHeader()->resizeSection(at, kColumns[i].width);
    }

    // Report mode with grid lines and full-row selection; several rows may be
    // selected with Ctrl and Shift.
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);

    // A list view numbers no rows; its rows all have the font's height.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Six pixels beyond the font's height: a 16-pixel font gives rows of 22.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);

    // Headers can be clicked and their borders dragged, but a click sorts
    // nothing and the columns keep their order.
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_model.SetRoles(&m_roles);
    createContextMenu();

    // Must follow setModel, which gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CvelmoraView::mirrorSelection);
    // A reset forgets the view's selection without a signal; the rows that
    // survive it must forget theirs too.
    connect(&m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            &CvelmoraView::clearSelectionFlags);
    connect(&m_filter, &QAbstractItemModel::modelAboutToBeReset, this,
            &CvelmoraView::clearSelectionFlags);
    return 0;
}

// Turns a row of the table into a row of m_list. If the filter shows list rows 1, 4 and 7, shown
// row 2 is list row 7; without the filter the number is the same.
int CvelmoraView::ListRowOf(int shown) const
{
    return m_problemsOnly ? m_filter.ListRow(shown) : shown;
}

// The way back. The result is negative for a list row the filter does not show, so callers test it
// before making an index.
int CvelmoraView::ShownRowOf(int listRow) const
{
    return m_problemsOnly ? m_filter.ShownRow(listRow) : listRow;
}

void CvelmoraView::OnProblemsOnly()
{
    SetProblemsOnly(!m_problemsOnly);
}

void CvelmoraView::SetProblemsOnly(bool on)
{
    if (on == m_problemsOnly)
        return;
    // No row out of sight may stay selected: the commands act on the flags.
    if (QItemSelectionModel* old = selectionModel())
        old->disconnect(this);
    // With the old selection model disconnected, nobody reports the rows it drops, so the flag is
    // cleared on every stored row by hand.
    const int count = m_list.GetItemCount();
    for (int row = 0; row < count; ++row)
        m_list.SetItemState(row, 0, LVIS_SELECTED);
    // A change of model rebuilds the header's sections, which would lose the widths the user
    // dragged; they are kept here and put back below.
    std::vector<int> widths;
    for (int c = 0; c < m_model.columnCount(); ++c)
        widths.push_back(horizontalHeader()->sectionSize(c));
    // The filter is switched on before the view moves to it and off only after the view has left
    // it. m_problemsOnly changes right beside setModel, because ListRowOf relies on it to read the
    // row numbers of the model in use.
    if (on)
        m_filter.SetActive(true);
    m_problemsOnly = on;
    setModel(on ? static_cast<QAbstractItemModel*>(&m_filter) : &m_model);
    if (!on)
        m_filter.SetActive(false);
    for (int c = 0; c < static_cast<int>(widths.size()); ++c)
        horizontalHeader()->resizeSection(c, widths[static_cast<std::size_t>(c)]);
    // The connection made in OnCreate belonged to the earlier selection model, so each switch
    // needs a new one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CvelmoraView::mirrorSelection);
}

void CvelmoraView::OnNextProblem(bool forward)
{
    const QModelIndex current = currentIndex();
    // The search runs over list rows, not shown ones, so it also finds problems the filter has not
    // picked up. With no current row it starts from -1.
    const int from = current.isValid() ? ListRowOf(current.row()) : -1;
    const int next = NextProblemRow(m_list, from, forward);
    if (next < 0)
        return;
    int shown = ShownRowOf(next);
    if (shown < 0) {
        // A row that became a problem since the filter last looked.
        m_filter.Refresh();
        // A list row number outlives the refresh, but a shown one does not, so only the latter is
        // worked out again.
        shown = ShownRowOf(next);
        if (shown < 0)
            return;
    }
    const QModelIndex at = model()->index(shown, 0);
    // Selecting through the selection model raises selectionChanged, and mirrorSelection then
    // moves the flags to this row.
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(at);
}

// Runs `work`, then lets the filter look at the rows again. The refresh sits in a destructor so
// that it also happens when `work` throws, and it tests m_problemsOnly at that moment, not at the
// start.
void CvelmoraView::refilterAfter(const std::function<void()>& work)
{
    struct Refilter {
        CvelmoraView& view;
        ~Refilter()
        {
            if (view.m_problemsOnly)
                view.m_filter.Refresh();
        }
    } refilter{*this};
    work();
}

void CvelmoraView::mirrorSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Cleared before the new ones are set, so a row found in both ends up selected.
    for (const QItemSelectionRange& range : deselected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            m_list.SetItemState(ListRowOf(row), 0, LVIS_SELECTED);
    for (const QItemSelectionRange& range : selected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            m_list.SetItemState(ListRowOf(row), LVIS_SELECTED, LVIS_SELECTED);
}

// Runs just before a reset, while the selection's row numbers still mean the same rows; afterwards
// they could point at others.
void CvelmoraView::clearSelectionFlags()
{
    const QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return;
    for (const QItemSelectionRange& range : selection->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            m_list.SetItemState(ListRowOf(row), 0, LVIS_SELECTED);
}

void CvelmoraView::OnInitialUpdate()
{
    m_checkList.OnInitialUpdate();
}

void CvelmoraView::OnOpenSingleFile()
{
    m_checkList.OnOpenSingleFile();
}

void CvelmoraView::OnAddFolder()
{
    refilterAfter([this] { m_checkList.OnAddFolder(); });
}

void CvelmoraView::OnFindNewFiles()
{
    refilterAfter([this] { m_checkList.OnFindNewFiles(); });
}

void CvelmoraView::OnSaveDigestsAs()
{
    m_checkList.OnSaveDigestsAs();
}

void CvelmoraView::OnRunCheck()
{
    // The run can change which rows are problems, so a filtered view has to be brought up to date
    // afterwards.
    refilterAfter([this] { m_checkList.OnRunCheck(); });
}

void CvelmoraView::OnCheckAgain()
{
    refilterAfter([this] { m_checkList.OnCheckAgain(); });
}

void CvelmoraView::OnDeleteSelected()
{
    m_checkList.OnDeleteSelected();
}

void CvelmoraView::OnDeleteAll()
{
    m_checkList.OnDeleteAll();
}

void CvelmoraView::OnOpenListFile()
{
    m_checkList.OnOpenListFile();
}

void CvelmoraView::OnSaveListFile()
{
    m_checkList.OnSaveListFile();
}

void CvelmoraView::OnEditCopy()
{
    copyToClipboard(rowtext::CopyWhat::ChecksumLines);
}

void CvelmoraView::OnCopyDigest()
{
    copyToClipboard(rowtext::CopyWhat::Digests);
}

void CvelmoraView::OnCopyPath()
{
    copyToClipboard(rowtext::CopyWhat::Paths);
}

// Compares one row: the current one if it is selected, else the first selected in list order. With
// row 5 current but unselected, as a Ctrl+click can leave it, and rows 2 and 7 selected, row 2 is
// taken. With none selected, -1 is passed on.
void CvelmoraView::OnCompareWithClipboard()
{
    int row = -1;
    const QModelIndex current = currentIndex();
    if (current.isValid() && m_list.GetItemState(ListRowOf(current.row()), LVIS_SELECTED))
        row = ListRowOf(current.row());
    // The test on `row` skips the loop when the current row was taken and ends it at the first
    // hit.
    for (int r = 0; row < 0 && r < m_list.GetItemCount(); ++r)
        if (m_list.GetItemState(r, LVIS_SELECTED))
            row = r;
    m_checkList.CompareWithDigestText(row, QGuiApplication::clipboard()->text());
}

void CvelmoraView::copyToClipboard(rowtext::CopyWhat what)
{
    // Nothing to copy leaves the clipboard as it was.
    const QString text = rowtext::SelectedRowsText(m_list, what);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void CvelmoraView::SetCommandSink(std::function<void(unsigned id)> sink)
{
    m_commandSink = std::move(sink);
}

// Hands the command to the sink when one is set, else to the view's own command map, so the menu
// works without a sink too.
void CvelmoraView::sendCommand(unsigned id)
{
    if (m_commandSink)
        m_commandSink(id);
    else
        OnCmdMsg(id);
}

void CvelmoraView::createContextMenu()
{
    // The delete items carry the texts of the Edit menu's items.
    QString deleteSelected, deleteAll;
    // Looked up by command id; a text stays empty if the menu has no such item.
    for (const res::MenuPopup& popup : res::LoadMenu(res::IDR_ENGLISH_MENU))
        for (const res::MenuItem& item : popup.items) {
            if (item.id == res::ID_DELETE_SELECTED)
                deleteSelected = item.text;
            else if (item.id == res::ID_DELETE_ALL)
                deleteAll = item.text;
        }

    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("checkListMenu"));
    const auto add = [this](const QString& text, const char* name, std::function<void()> work) {
        QAction* action = m_contextMenu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [work] { work(); });
        return action;
    };
    add(res::CopyLinesText(), "copyAction", [this] { sendCommand(res::ID_EDIT_COPY); });
    // This item and the next have no command id in the map above, so they call the view directly
    // instead of going through sendCommand.
    add(res::CopyDigestText(), "copyDigestAction", [this] { OnCopyDigest(); });
    add(res::CopyPathText(), "copyPathAction", [this] { OnCopyPath(); });
    m_contextMenu->addSeparator();
    add(deleteSelected, "deleteSelectedAction", [this] { sendCommand(res::ID_DELETE_SELECTED); });
    add(deleteAll, "deleteAllAction", [this] { sendCommand(res::ID_DELETE_ALL); });

    // Copy items are offered only when the selection has something to copy.
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this] {
        // These names must match the ones given to `add` above: an action not found by name is
        // passed over and keeps its state.
        const struct { const char* name; rowtext::CopyWhat what; } copies[] = {
            {"copyAction", rowtext::CopyWhat::ChecksumLines},
            {"copyDigestAction", rowtext::CopyWhat::Digests},
            {"copyPathAction", rowtext::CopyWhat::Paths},
        };
        // Builds the very text a copy would use, so an item is enabled just when copyToClipboard
        // would change the clipboard.
        for (const auto& c : copies)
            if (QAction* action = m_contextMenu->findChild<QAction*>(QString::fromLatin1(c.name)))
                action->setEnabled(!rowtext::SelectedRowsText(m_list, c.what).isEmpty());
    });
}

QPoint CvelmoraView::keyboardMenuPos() const
{
    // At the current row if it is in sight, else at the top of the list.
    QModelIndex at = currentIndex();
    // A current row outside the selection is not what the menu's commands act on, so a selected
    // row is used instead, if there is one.
    if (!at.isValid() || !selectionModel()->isRowSelected(at.row(), QModelIndex())) {
        const QModelIndexList rows = selectionModel()->selectedRows();
        at = rows.isEmpty() ? QModelIndex() : rows.first();
    }
    const QRect rect = at.isValid() ? visualRect(at) : QRect();
    // The left edge comes from the viewport, not the cell, so the menu stays in sight when the
    // table is scrolled sideways. A 22-pixel row starting at y 44 puts it at (8, 65).
    if (rect.isValid() && viewport()->rect().intersects(rect))
        return QPoint(viewport()->rect().left() + 8, rect.bottom());
    return viewport()->rect().topLeft() + QPoint(8, 8);
}

void CvelmoraView::showContextMenu(const QPoint& viewportPos)
{
    // popup returns at once; the chosen action arrives later through its triggered signal.
    m_contextMenu->popup(viewport()->mapToGlobal(viewportPos));
}

void CvelmoraView::contextMenuEvent(QContextMenuEvent* event)
{
    // A right-click has already selected the row under the pointer.
    if (event->reason() == QContextMenuEvent::Mouse)
        showContextMenu(viewport()->mapFromGlobal(event->globalPos()));
    else
        showContextMenu(keyboardMenuPos());
    event->accept();
}

void CvelmoraView::focusInEvent(QFocusEvent* event)
{
    // The focus shows on the current row; a list that has rows but no
    // current one would take the focus invisibly (the selection, which
    // mirrors the rows' own flags, is left as it is).
    if (!currentIndex().isValid() && model() && model()->rowCount() > 0)
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
    QTableView::focusInEvent(event);
}

void CvelmoraView::keyPressEvent(QKeyEvent* event)
{
    // The Menu key and Shift+F10 open the context menu where no platform
    // turns them into a context-menu event of its own.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Modifiers must match exactly, so Ctrl+Shift+F10 goes on to the table.
    if ((event->key() == Qt::Key_Menu && mods == Qt::NoModifier)
        || (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        showContextMenu(keyboardMenuPos());
        event->accept();
        // Returning here keeps the table from handling the same key as well.
        return;
    }
    QTableView::keyPressEvent(event);
}
