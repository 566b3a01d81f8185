// The single-document template on Qt: one document, one frame window with its view, reused for every file.
#pragma once

#include "DocTemplate.h"
#include "UiServices.h"

#include <exception>
#include <functional>
#include <memory>

// Creates `TDoc`, then `TFrame(TDoc&, IUiServices&)`, which creates its own
// view; `TFrame::GetActiveView()` returns the view whose OnInitialUpdate the
// open route calls. The template owns both and destroys the frame first.
template <class TDoc, class TFrame>
class CSingleDocTemplate : public CDocTemplate
{
public:
    // `onFrameCreated` wires a new frame to the application before anything
    // is shown.
    CSingleDocTemplate(unsigned nIDResource, IUiServices& ui,
                       std::function<void(TFrame&)> onFrameCreated = {})
        : m_nIDResource(nIDResource), m_ui(ui), m_onFrameCreated(std::move(onFrameCreated))
    {
    }
    ~CSingleDocTemplate() override { DestroyDocumentAndFrame(); }

    unsigned GetResourceID() const { return m_nIDResource; }
    CDocument* GetDocument() const override { return m_pDocument.get(); }
    TDoc* GetTypedDocument() const { return m_pDocument.get(); }
    TFrame* GetFrame() const { return m_pFrame.get(); }

    bool CreateDocumentAndFrame() override
    {
        try {
            m_pDocument = std::make_unique<TDoc>();
            m_pFrame = std::make_unique<TFrame>(*m_pDocument, m_ui);
        } catch (const std::exception&) {
            // A window that cannot be made (a missing resource, no memory).
            DestroyDocumentAndFrame();
            return false;
        }
        if (m_onFrameCreated)
            m_onFrameCreated(*m_pFrame);
        return true;
    }

    void DestroyDocumentAndFrame() override
    {
        m_pFrame.reset();      // the frame and its view refer to the document
        m_pDocument.reset();
    }

    void InitialUpdateFrame(bool bMakeVisible) override
    {
        if (!m_pFrame)
            return;
        if (auto* pView = m_pFrame->GetActiveView())
            pView->OnInitialUpdate();
        if (bMakeVisible)
            ActivateFrame();
    }

    void ActivateFrame() override
    {
        if (!m_pFrame)
            return;
        if (m_pFrame->isMinimized())
            m_pFrame->showNormal();
        else
            m_pFrame->show();
        m_pFrame->raise();
        m_pFrame->activateWindow();
    }

private:
    unsigned m_nIDResource;                 // menu, keys, icon and title of the frame
    IUiServices& m_ui;
    std::function<void(TFrame&)> m_onFrameCreated;
    std::unique_ptr<TDoc> m_pDocument;      // declared first: destroyed after the frame
    std::unique_ptr<TFrame> m_pFrame;
};
