/*
 * Ties the registered handlers to the dispatcher's signal that it is about to wait. Instance tries
 * to connect on each call until a dispatcher exists, so a call must come after that for handlers
 * to run. A pass works on a copy in token order, so what a handler adds or removes counts from the
 * next pass.
 */
#include "IdleHook.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <vector>

IdleHook& IdleHook::Instance()
{
    static IdleHook* hook = new IdleHook;   // lives until the process ends
    hook->connectDispatcher();
    return *hook;
}

IdleHook::IdleHook() = default;

void IdleHook::connectDispatcher()
{
    if (m_connected)
        return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    if (!dispatcher)
        return;   // no event loop yet; the next call connects
    // Direct, so the handlers run before the dispatcher sleeps; a queued call would itself be a
    // new event.
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &IdleHook::RunHandlers,
            Qt::DirectConnection);
    m_connected = true;
}

int IdleHook::Add(std::function<void()> handler)
{
    const int token = m_nextToken++;
    m_handlers.emplace(token, std::move(handler));
    return token;
}

void IdleHook::Remove(int token)
{
    m_handlers.erase(token);
}

void IdleHook::RunHandlers()
{
    if (m_running)
        return;
    m_running = true;
    // Copy: a handler may add or remove handlers.
    std::vector<std::function<void()>> handlers;
    handlers.reserve(m_handlers.size());
    for (const auto& [token, handler] : m_handlers)
        handlers.push_back(handler);
    for (const auto& handler : handlers)
        handler();
    m_running = false;
}
