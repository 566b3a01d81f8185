// Command targets and the command route: ids mapped to handlers, offered along a chain of targets.
#pragma once

#include <QString>
#include <functional>
#include <unordered_map>
#include <vector>

class IUiServices;

// Anything that can take commands: maps command ids to handlers.
class CCmdTarget
{
public:
    virtual ~CCmdTarget() = default;

    // True when this target has a handler for `id`.
    bool HasCommandHandler(unsigned id) const { return m_messageMap.count(id) != 0; }
    // Runs the handler for `id` if there is one; false when there is none.
    bool OnCmdMsg(unsigned id);

protected:
    void MapCommand(unsigned id, std::function<void()> handler);

private:
    std::unordered_map<unsigned, std::function<void()>> m_messageMap;
};

// An error already shown to the user: leaves a command without a second box.
class CUserException : public std::exception
{
public:
    const char* what() const noexcept override { return ""; }
};

// Where a command came from; the error box's fallback text depends on it.
enum class CommandSource { Menu, Accelerator, Toolbar, Program };

// Offers a command to each target in order until one handles it. A command
// is enabled when some target on the route has a handler. An exception that
// leaves a handler is reported in the error box and the command counts as handled.
class CCommandRoute
{
public:
    explicit CCommandRoute(IUiServices& ui) : m_ui(ui) {}

    // Replaces the route; the targets must outlive the route's use.
    void SetTargets(std::vector<CCmdTarget*> targets) { m_targets = std::move(targets); }

    bool IsEnabled(unsigned id) const;
    // Returns true when a target handled the command (also when it threw).
    bool Dispatch(unsigned id, CommandSource source);

    // The text the error box shows for the exception being handled.
    static QString MessageForCurrentException(CommandSource source, unsigned* icon);

private:
    IUiServices& m_ui;
    std::vector<CCmdTarget*> m_targets;
};
