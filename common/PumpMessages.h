#pragma once

namespace zk {

// Lets pending events run for a while: 5·n passes of processing events followed by a 2 ms sleep, so menus
// close and windows repaint before a slow step starts. Callers must expect other commands to run meanwhile.
// Without an application object it only sleeps.
void pumpMessages(int n);

} // namespace zk
