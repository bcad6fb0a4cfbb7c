/*
 * Gives WaitForFinish a start step that connects nothing, so only the `ms` limit ends the wait.
 */
#include "waitwithoutinput.h"

void WaitWithoutInput(int ms)
{
    WaitForFinish([](QObject *, const WaitFinish &) {}, ms, QEventLoop::ExcludeUserInputEvents);
}
