#pragma once

class QAbstractButton;
class QWidget;

// A button whose click acts on many things at once (全部同意, 全部拒绝): a dialog neither opens
// with the focus on it nor takes it for its default button (TBaseForm), so that a stray Enter, as
// the login's into a window that came by itself, cannot click it; its question has Cancel on
// Enter (ConfirmBox with TConfirmKind::Many, core/text/infobox.h).
void MarkSweeping(QAbstractButton* button);
bool IsSweeping(const QWidget* control);
