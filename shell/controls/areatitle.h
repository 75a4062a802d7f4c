#pragma once
#include <QString>

class QLabel;
class QWidget;

// The large grey title an area shows while it has nothing else to show (not made yet, or its
// module missing): the same look wherever an area stands in for itself.
QLabel* NewAreaTitle(const QString& text, QWidget* parent);
