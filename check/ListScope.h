// Scoped brackets around a batch of check-list changes, closed on every way out.
#pragma once

#include "ListCtrl.h"

// Opens one of the list's ways of gathering announcements and closes it on
// every way out.
template <void (CListCtrl::*Begin)(), void (CListCtrl::*End)()>
class ListScope
{
public:
    explicit ListScope(CListCtrl& list) : m_list(list) { (m_list.*Begin)(); }
    ~ListScope() { (m_list.*End)(); }
    ListScope(const ListScope&) = delete;
    ListScope& operator=(const ListScope&) = delete;
private:
    CListCtrl& m_list;
};

// Spares a list the per-row announcements while many rows go in.
using BulkUpdate = ListScope<&CListCtrl::BeginBulkUpdate, &CListCtrl::EndBulkUpdate>;
// Keeps an attached view from hearing of each cell a batch of results sets.
using CellChanges = ListScope<&CListCtrl::BeginCellChanges, &CListCtrl::EndCellChanges>;
