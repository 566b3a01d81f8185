// Answers a modal dialog or box from a timer, as a person would once it is
// up: the modal loop that shows it holds the test until it is answered.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Runs `answer` on the first modal widget of type T once it is up (and, with
// `whenActive`, once it is the active window: a file dialog is set up until
// then), within a time limit so a leftover timer never grabs a later test's
// dialog. `answered`, when given, is set when it ran.
template <class T>
void WhenModal(std::function<void(T*)> answer, bool* answered = nullptr, bool whenActive = false)
{
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, started, answer, answered, whenActive] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (w && w->isVisible() && (!whenActive || QApplication::activeWindow() == w)) {
            timer->stop();
            timer->deleteLater();
            if (answered)
                *answered = true;
            answer(w);
        } else if (started->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}
