/*
 * Gives iconless boxes an icon and pumps tasks to their end.
 */
#include "UiServices.h"

int IUiServices::AfxMessageBox(const QString& text, unsigned type)
{
    // MB_YESNO alone (0x04) becomes 0x34.
    if ((type & MB_ICONMASK) == 0)
        type |= MB_ICONEXCLAMATION;
    return MessageBox(m_appName, text, type);
}

void IUiServices::RunProgress(IProgressTask& task)
{
    // Pumping first means a finished task never waits.
    while (task.Pump())
        task.WaitForWork(std::chrono::milliseconds(100));
}
