// The check-list commands: open and save a checksum list, run the check, add and delete rows.
#pragma once

#include <QString>

class CListCtrl;
class CvelmoraDoc;
class IUiServices;

class CCheckList
{
public:
    // Column indices of a row's cells.
    enum Column { colFilePath = 0, colFileName = 1, colMD5 = 2, colVerifyMD5 = 3 };

    CCheckList(CListCtrl& list, CvelmoraDoc& doc, IUiServices& ui)
        : m_list(list), m_doc(doc), m_ui(ui) {}

    // Asks for a checksum list and replaces the rows with its lines.
    void OnOpenListFile();
    // Asks for a file name and writes the rows as a checksum list.
    void OnSaveListFile();
    // Digests every pending row, comparing with the expected digests while
    // a loaded list is pending.
    void OnRunCheck();
    // Asks for one file and adds it at the top with its digest. A file that
    // cannot be digested throws CFileException; its row stays, pending.
    void OnOpenSingleFile();
    // Turns the document's path into a row at the top.
    void OnInitialUpdate();
    // Deletes the selected rows.
    void OnDeleteSelected();
    // Deletes every row.
    void OnDeleteAll();

    // The name part of a path: the text after its last '/'.
    static QString NamePart(const QString& path);
    // The digest of a pass: "File not Modify  " and the digest text.
    static QString PassedText(const QString& digest);
    static QString ModifiedText();
    // True when the computed and expected digests are the same text, with the
    // hexadecimal letters a-f and A-F taken as equal.
    static bool DigestsMatch(const QString& computed, const QString& expected);

private:
    CListCtrl& m_list;
    CvelmoraDoc& m_doc;
    IUiServices& m_ui;
};
