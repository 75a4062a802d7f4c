#pragma once
#include "records/grouprecords.h"

#include <QList>
#include <QString>
#include <QStringList>

class QFontMetrics;

// Small rules of the send-to-many frame.

// The height of the chips' panel for the height the chips want: 35 up to 35, 60 below 85,
// else 85.
int UserListPanelHeight(int wanted);

// `caption` whole when it fits `width`, else EllipsizeText's cut: whole characters dropped
// from its end until it and "..." fit.
QString FitCaption(const QString& caption, const QFontMetrics& metrics, int width);

// The failure box's text: the heading, 20 dashes, then one name a line.
QString FailureText(const QString& heading, const QStringList& names);

// The groups shown under a top node of the group tree: kind 1 those the user manages (member
// level 10), kind 2 those the user joined (level 0); other levels under neither.
QList<tagEnumGroupParam> GroupsOfKind(const QList<tagEnumGroupParam>& groups, int kind);

// Message keys of this program run, strictly increasing: Clock()'s local time in ms (not the
// service's), or one more than the last key when the clock has not moved on.
qint64 NextMessageKey();
