#pragma once
#include <chrono>

// The end of the program, once its application object is gone: cancels every transfer and
// waits up to `limit` for the worker threads to end, so that none is still inside libcurl or
// our own code while the process takes down what they use (static objects, OpenSSL's exit
// handler). True when every worker has ended.
bool EndWorkersForExit(std::chrono::milliseconds limit);
