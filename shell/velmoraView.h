// CvelmoraView: the list view that shows the check list and takes the list commands.
#pragma once

#include "CheckList.h"
#include "CmdTarget.h"
#include "ListCtrl.h"
#include "ListModel.h"
#include "ProblemRows.h"
#include "RowText.h"
#include "VerdictRoles.h"

#include <QTableView>
#include <functional>

class CvelmoraDoc;
class IUiServices;
class QItemSelection;
class QMenu;

// A report-style list over the list control's rows: four columns, grid
// lines, full-row multiple selection, no sorting, no in-place editing. The
// control's model is the only store of the rows; the view draws it and
// mirrors the user's selection into each row's "selected" state.
class CvelmoraView : public QTableView, public CCmdTarget
{
    Q_OBJECT
public:
    CvelmoraView(CvelmoraDoc& doc, IUiServices& ui, QWidget* parent = nullptr);
    ~CvelmoraView() override;

    CListCtrl& GetListCtrl() { return m_list; }
    const CListCtrl& GetListCtrl() const { return m_list; }
    // The rows as the view's model shows them.
    CListModel& GetListModel() { return m_model; }
    CvelmoraDoc* GetDocument() const { return &m_doc; }
    // The commands over the rows, for their settings (worker count) and for
    // stopping a run when the window closes.
    CCheckList& GetCheckList() { return m_checkList; }

    // Called after the start-up document is created and after every file the
    // open route opens: turns the document's path into a row.
    virtual void OnInitialUpdate();

    // The list commands, bound to their ids in the constructor.
    void OnOpenSingleFile();
    void OnAddFolder();
    // Find New Files and Save Digests As (CCheckList's).
    void OnFindNewFiles();
    void OnSaveDigestsAs();
    void OnRunCheck();
    void OnCheckAgain();
    void OnDeleteSelected();
    void OnDeleteAll();
    void OnOpenListFile();
    void OnSaveListFile();
    // Copies the selected rows as checksum lines (ID_EDIT_COPY).
    void OnEditCopy();
    // Copies the selected rows' digests, or their paths; context menu only.
    void OnCopyDigest();
    void OnCopyPath();
    // Edit > Compare With Clipboard: the current row, when selected, else the
    // first selected one, compared with the digest on the clipboard.
    void OnCompareWithClipboard();
    // View > Problems Only: shows only the modified, missing and unreadable
    // rows, or every row again. The selection is dropped either way, so the
    // commands never act on rows out of sight.
    void OnProblemsOnly();
    void SetProblemsOnly(bool on);
    bool ProblemsOnly() const { return m_problemsOnly; }
    // F8 and Shift+F8: selects the next or previous problem row, wrapping
    // round, and scrolls to it.
    void OnNextProblem(bool forward);
    // The list's row shown as row `shown` of the view, and back (-1: not shown).
    int ListRowOf(int shown) const;
    int ShownRowOf(int listRow) const;

    // Where the context menu sends the commands it shares with the menus
    // (copy, the two deletes): the frame's command route. Without one they
    // go to this view's own handlers.
    void SetCommandSink(std::function<void(unsigned id)> sink);
    // The context menu, for tests; built once, brought up to date each time
    // it opens.
    QMenu* ContextMenu() const { return m_contextMenu; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Creates the columns and sets the list's look; 0 on success.
    int OnCreate();
    void mirrorSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void clearSelectionFlags();
    void createContextMenu();
    // Shows the context menu at `viewportPos` (in viewport coordinates).
    void showContextMenu(const QPoint& viewportPos);
    // Where a context menu opened by keyboard appears: at the current row.
    QPoint keyboardMenuPos() const;
    void copyToClipboard(rowtext::CopyWhat what);
    void sendCommand(unsigned id);
    // Runs a command that may change rows' states, then shows the rows the
    // filter now picks.
    void refilterAfter(const std::function<void()>& work);

    CvelmoraDoc& m_doc;
    CVerdictRoles m_roles;     // marks, colours and tooltips; outlives m_list
    CListCtrl m_list;          // the rows
    CListModel m_model;        // m_list as the view's model
    CProblemFilter m_filter;   // the view's model instead while only problems are shown
    bool m_problemsOnly = false;
    CCheckList m_checkList;    // the commands working on m_list and the document
    QMenu* m_contextMenu = nullptr;
    std::function<void(unsigned)> m_commandSink;
};
