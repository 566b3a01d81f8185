// The document template: what the open route needs of the one document, its frame and its view.
#pragma once

class CDocument;

// A single-document template. The open route (CWinApp) decides what happens;
// the template creates the document, frame and view and drives the windows.
class CDocTemplate
{
public:
    virtual ~CDocTemplate() = default;

    // The one document, or null until the first route has created it.
    virtual CDocument* GetDocument() const = 0;
    // Creates the document, then the frame with its view, all hidden. False
    // when something could not be created; nothing is left behind then.
    virtual bool CreateDocumentAndFrame() = 0;
    // Destroys what CreateDocumentAndFrame made.
    virtual void DestroyDocumentAndFrame() = 0;
    // Gives the view its initial update; then shows and activates the frame
    // when `bMakeVisible`.
    virtual void InitialUpdateFrame(bool bMakeVisible) = 0;
    // Brings the frame to the front.
    virtual void ActivateFrame() = 0;
};
