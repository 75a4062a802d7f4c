#pragma once
#include <QRect>

class QWidget;
class TButtonLabel;

// The bottom bar of the client pool's dialogs across `area`, in the button panels' colour, with
// the button "OkButton": `size` at least (wider for a longer caption), captioned with text
// `textId`, enabled. The caller places it in the bar and binds its click.
TButtonLabel* AddPoolOkBar(QWidget* dialog, const QRect& area, const QSize& size, int textId);
