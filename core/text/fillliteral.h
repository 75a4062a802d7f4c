#pragma once
#include <QString>
#include <QStringList>

// `format` with its "%s" filled by `values` in order, as plain text: a value is never read as
// a format, so a "%s" inside one stays as it is. A "%s" past the last value stays empty.
QString FillLiteral(const QString& format, const QStringList& values);
