/*
 * Builds a plain-text QLabel that its parent, when given, deletes.
 */
#include "shell/base/plainlabel.h"

#include <QLabel>

QLabel* NewPlainLabel(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}
