#pragma once
#include "work/operations/operationthread.h"

class TfmBaseP;

// Runs `operation` behind the page's wait box with string `text`. False when the box closed
// first: the call counts as failed and the record must not be read. `code` receives the
// operation's code.
bool RunGroupOperation(TfmBaseP& page, const Operation& operation, int text, int& code);
