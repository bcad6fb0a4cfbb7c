#pragma once

// Waits until no request of the program's network manager is still on its way, then delivers the
// events already posted. After that nothing a request started earlier can still happen: a test
// that checks for an answer or event that must not come waits here instead of for a fixed time.
// False when a request was still running at the time limit.
bool waitForNetworkIdle(int timeoutMs = 30000);
