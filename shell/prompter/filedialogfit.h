#pragma once
class QFileDialog;
class TSettings;

// Qt's own file dialog opens at about 600x410 with its columns sized for English samples, too
// narrow for what they show in every language. This opens `dialog` at the size the user last
// gave a file dialog (kept in `settings`; with none, nothing is kept), else at one that shows
// its columns whole, within the screen; each folder read sizes the size, type and date columns
// for what they show, and the name column takes the rest. Framed by the window manager, the
// dialog keeps inside the screen's available area, frame included.
void FitFileDialog(QFileDialog& dialog, TSettings* settings);
