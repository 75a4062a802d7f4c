#pragma once

class QWidget;

// Asks before a form closes on what the user typed in it ("填写的内容将会丢失，确定关闭吗？",
// Cancel on Enter): true when the user lets it go.
bool UserDropsInput(QWidget* form);
