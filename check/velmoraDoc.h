// CvelmoraDoc: the document holds no content, only the check list's flags and counters.
#pragma once

#include "Document.h"
#include "ListLine.h"
#include "Signatures.h"

#include <QString>

#include <cstdint>
#include <optional>

class CvelmoraDoc : public CDocument
{
public:
    CvelmoraDoc() = default;

    // The document has no content: nothing is read or written.
    virtual void Serialize() {}

    bool m_bFirstUpdateDone = false;  // the first initial update has removed its row
    bool m_bVerifyPending = false;    // rows hold expected digests the next run compares
    int32_t m_nFileCount = 0;         // "File Number": rows after a list load or an initial update
    int32_t m_nModifiedCount = 0;     // "Modify Files": rows found modified, over the whole run
    int32_t m_nPassedCount = 0;       // "Passed Files": rows found unchanged, over the whole run
    int64_t m_nSkippedLines = 0;      // lines of the last list loaded that were not checksum lines
    QString m_strListPath;            // the list the rows were last loaded from; empty for none
    int64_t m_nListDigests = 0;       // the expected digests that list holds
    bool m_bTryFirstFile = false;     // the list's algorithm came from its digits alone: the next run tries the first file
    SignatureCheck m_signature;       // what the check of that list's signature found; Unsigned for none
    std::optional<LineForm> m_listForm;   // the form of that list's checksum lines; nothing for a list of plain lines
};
