#include "shell/controls/framedmemo.h"

TFramedMemo::TFramedMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setViewportMargins(1, 1, 1, 1);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}
