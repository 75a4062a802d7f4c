#pragma once
#include "work/threads/groupmethodrecords.h"

class TfmBaseP;

// Runs group operation `op` on `record` behind the page's wait box with string `text`. False
// when the box closed first: the call counts as failed and the record must not be read.
// `code` receives the operation's code.
bool RunGroupOperation(TfmBaseP& page, int op, GroupMethodRecord record, int text, int& code);
