// The document base: a path name and nothing else; the program's document adds its own state.
#pragma once

#include "CmdTarget.h"

#include <QString>

class CDocument : public CCmdTarget
{
public:
    ~CDocument() override = default;

    const QString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const QString& path) { m_strPathName = path; }

    // A new, empty document: the path is emptied. True on success.
    virtual bool OnNewDocument() { m_strPathName.clear(); return true; }
    // Documents here never hold unsaved changes.
    bool IsModified() const { return false; }

private:
    QString m_strPathName;   // full path of the file last opened, empty for a new document
};
