// CvelmoraView: the list view that shows the check list and takes the list commands.
#pragma once

#include "CheckList.h"
#include "CmdTarget.h"
#include "ListCtrl.h"

#include <QTableView>

class CvelmoraDoc;
class IUiServices;
class QItemSelection;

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
    CvelmoraDoc* GetDocument() const { return &m_doc; }
    // The commands over the rows, for their settings (worker count) and for
    // stopping a run when the window closes.
    CCheckList& GetCheckList() { return m_checkList; }

    // Called after the start-up document is created and after every file the
    // open route opens: turns the document's path into a row.
    virtual void OnInitialUpdate();

    // The list commands, bound to their ids in the constructor.
    void OnOpenSingleFile();
    void OnRunCheck();
    void OnDeleteSelected();
    void OnDeleteAll();
    void OnOpenListFile();
    void OnSaveListFile();

private:
    // Creates the columns and sets the list's look; 0 on success.
    int OnCreate();
    void mirrorSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void clearSelectionFlags();

    CvelmoraDoc& m_doc;
    CListCtrl m_list;          // the rows; the view's model
    CCheckList m_checkList;    // the commands working on m_list and the document
};
