#pragma once

class QAbstractScrollArea;
class TTextSlices;

// Lets `slices` write only while the reader of `view` is near the text not yet written: a
// view that is not shown has no reader and is written whole, a shown one while less than two
// of its heights of written text lie below what it shows. Scrolling, a new range and a resize
// of the view go on with a paused run.
void WriteNearReader(TTextSlices* slices, QAbstractScrollArea* view);
