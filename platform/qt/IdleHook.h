// Idle-time processing: handlers that run whenever the event queue has drained.
#pragma once

#include <QObject>
#include <functional>
#include <map>

// Runs the registered handlers each time Qt's event dispatcher is about to
// wait for events. That may happen several times per second and more than
// once per loop pass, so handlers must be idempotent and cheap.
class IdleHook : public QObject
{
    Q_OBJECT
public:
    // The one hook of the GUI thread; connected to the dispatcher on first use.
    static IdleHook& Instance();

    // Registers a handler; the returned token removes it again.
    int Add(std::function<void()> handler);
    void Remove(int token);

    // Runs every handler once now.
    void RunHandlers();

private:
    IdleHook();
    void connectDispatcher();

    std::map<int, std::function<void()>> m_handlers;   // by token, in registration order
    int m_nextToken = 1;
    bool m_connected = false;   // the dispatcher's aboutToBlock is connected
    bool m_running = false;     // guards against a handler re-entering the loop
};
