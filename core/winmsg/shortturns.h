#pragma once

// Asks the scheduler to give the calling thread short turns (0.1 ms instead of its default of
// a few ms), keeping its nice value. A thread that wakes with short turns asked for may take
// the CPU from one in the middle of a long turn, where it would otherwise often wait for that
// turn's end: on a busy machine the hand-off of a call to a worker behind the wait box, and its
// return to the waiting window, each wait less. The thread's share of the CPU stays the same.
// False where the system does not offer it (the thread then runs as before).
bool AskForShortTurns();
