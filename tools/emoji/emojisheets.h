#pragma once
#include <QImage>
#include <QList>

// The emoji panel's sheet of one category: 15 cells of 32 x 32 to a row, key i in row i / 15,
// column i % 15, each picture kSheetInset pixels inside its cell; 480 pixels wide, one row per
// 15 keys.
constexpr int kSheetCell = 32;
constexpr int kSheetColumns = 15;
constexpr int kSheetInset = 2;

QImage DrawSheet(const QList<QImage>& pictures);
