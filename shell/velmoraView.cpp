#include "velmoraView.h"

#include "Resources.h"
#include "velmoraDoc.h"

#include <QHeaderView>
#include <QItemSelectionModel>

namespace {

struct ColumnInfo {
    const char* heading;
    int width;   // pixels
};
constexpr ColumnInfo kColumns[] = {
    {"FilePath", 200},
    {"File Name", 120},
    {"MD5", 200},
    {"Verify MD5", 200},
};

} // namespace

CvelmoraView::CvelmoraView(CvelmoraDoc& doc, IUiServices& ui, QWidget* parent)
    : QTableView(parent)
    , m_doc(doc)
    , m_list()
    , m_checkList(m_list, doc, ui)
{
    setObjectName(QStringLiteral("checkList"));
    OnCreate();

    MapCommand(res::ID_FILE_NEW, [this] { OnOpenSingleFile(); });
    MapCommand(res::ID_MD5_RUN, [this] { OnRunCheck(); });
    MapCommand(res::ID_DELETE_SELECTED, [this] { OnDeleteSelected(); });
    MapCommand(res::ID_DELETE_ALL, [this] { OnDeleteAll(); });
    MapCommand(res::ID_FILE_OPEN, [this] { OnOpenListFile(); });
    MapCommand(res::ID_FILE_SAVE_AS, [this] { OnSaveListFile(); });
}

CvelmoraView::~CvelmoraView()
{
    // The model goes before the table view; no selection news may reach it then.
    if (QItemSelectionModel* selection = selectionModel())
        selection->disconnect(this);
    m_list.disconnect(this);
}

int CvelmoraView::OnCreate()
{
    setModel(&m_list);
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

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CvelmoraView::mirrorSelection);
    // A reset forgets the view's selection without a signal; the rows that
    // survive it must forget theirs too.
    connect(&m_list, &QAbstractItemModel::modelAboutToBeReset, this,
            &CvelmoraView::clearSelectionFlags);
    return 0;
}

void CvelmoraView::mirrorSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    for (const QItemSelectionRange& range : deselected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            m_list.SetItemState(row, 0, LVIS_SELECTED);
    for (const QItemSelectionRange& range : selected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

void CvelmoraView::clearSelectionFlags()
{
    const QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return;
    for (const QItemSelectionRange& range : selection->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            m_list.SetItemState(row, 0, LVIS_SELECTED);
}

void CvelmoraView::OnInitialUpdate()
{
    m_checkList.OnInitialUpdate();
}

void CvelmoraView::OnOpenSingleFile()
{
    m_checkList.OnOpenSingleFile();
}

void CvelmoraView::OnRunCheck()
{
    m_checkList.OnRunCheck();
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
