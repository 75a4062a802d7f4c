#pragma once

class TBaseForm;
class QWidget;

// The last control of the form's own body in its Tab chain, or null when it has none.
QWidget* LastBodyControl(TBaseForm& form);

// Moves the form's title-strip buttons behind its body in the Tab chain: Tab reads the body
// first and reaches them after its last control. Builds the title strip when it is not yet.
void PutTitleButtonsLast(TBaseForm& form);
