#pragma once

namespace testsupport {

// How many times the program's code has called QWidget::setTabOrder in this test program: the
// links a window makes in its Tab chain, for tests that check a window links each control a
// fixed number of times, not again for every one added after it.
int TabOrderCalls();

}  // namespace testsupport
