/*
 * Sends a command id to the first target on the route that has a handler for it, and turns an
 * exception leaving that handler into a message box. Dispatch picks the target, OnCmdMsg runs the
 * handler, and MessageForCurrentException words the error. An id that no target has mapped shows
 * nothing and returns false.
 */
#include "CmdTarget.h"
#include "FileException.h"
#include "Texts.h"
#include "UiServices.h"

#include <new>
#include <typeinfo>

bool CCmdTarget::OnCmdMsg(unsigned id)
{
    const auto it = m_messageMap.find(id);
    if (it == m_messageMap.end())
        return false;
    // Copy: a handler may remap commands while it runs.
    const std::function<void()> handler = it->second;
    handler();
    return true;
}

void CCmdTarget::MapCommand(unsigned id, std::function<void()> handler)
{
    // Mapping an id again replaces its earlier handler.
    m_messageMap[id] = std::move(handler);
}

bool CCommandRoute::IsEnabled(unsigned id) const
{
    for (const CCmdTarget* t : m_targets)
        if (t && t->HasCommandHandler(id))
            return true;
    return false;
}

QString CCommandRoute::MessageForCurrentException(CommandSource source, unsigned* icon)
{
    *icon = MB_ICONSTOP;
    QString text;
    // Rethrowing sorts the active exception by type, so call this only while one is being handled;
    // otherwise the bare throw terminates the program.
    try {
        throw;
    } catch (const CFileException& e) {
        text = e.GetErrorMessage();
    } catch (const std::bad_alloc&) {
        *icon = MB_ICONEXCLAMATION | MB_SYSTEMMODAL;
        return res::text::OutOfMemoryText();
    } catch (const std::exception& e) {
        // A bare std::exception only names its own type: no message of its own.
        if (typeid(e) != typeid(std::exception))
            text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    if (text.isEmpty())
        text = source == CommandSource::Toolbar ? res::text::InternalFailureText()
                                                : res::text::CommandFailedText();
    // A 600-character message keeps its first 511.
    return text.left(511);
}

bool CCommandRoute::Dispatch(unsigned id, CommandSource source)
{
    for (CCmdTarget* t : m_targets) {
        if (!t || !t->HasCommandHandler(id))
            continue;
        try {
            t->OnCmdMsg(id);
        } catch (const CUserException&) {
            // Already reported by whoever threw it.
        } catch (...) {
            unsigned icon = MB_ICONSTOP;
            const QString text = MessageForCurrentException(source, &icon);
            m_ui.MessageBox(m_ui.AppName(), text, MB_OK | icon);
        }
        // Leaving the loop here lets a handler call SetTargets without invalidating a continued
        // walk.
        return true;
    }
    return false;
}
