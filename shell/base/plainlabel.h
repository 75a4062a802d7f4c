#pragma once
#include <QString>

class QLabel;
class QWidget;

// A label for text that another person, the service or a web page wrote: it shows the text as
// it stands, never as rich text, whatever it looks like. The format is set before the text, so
// not even the first layout reads it as markup.
QLabel* NewPlainLabel(QWidget* parent, const QString& text = {});
