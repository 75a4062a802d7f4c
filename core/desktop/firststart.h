#pragma once
#include <QString>

class TSettings;

// Where the desktop looks for what a user installs for himself (freedesktop.org base
// directories), and the program to start.
struct DesktopPlaces {
    QString configHome;  // $XDG_CONFIG_HOME: autostart/, mimeapps.list
    QString dataHome;    // $XDG_DATA_HOME: applications/, mime/
    QString program;     // the executable's full path
};

// The places of this session and this executable.
DesktopPlaces CurrentDesktopPlaces();

// `path` as one argument of a desktop entry's Exec key, quoted (the quoting rules of the
// Desktop Entry Specification, then the escapes of a string value).
QString DesktopExecArgument(const QString& path);

// Starts the program with " 1" (start window hidden) when the user logs in: writes
// autostart/tesvoffice.desktop unless it already holds that Exec line. True when the entry
// is in place.
bool SetAutoRun(const DesktopPlaces& places);
// Takes the autostart entry away. True when none is left.
bool RemoveAutoRun(const DesktopPlaces& places);

// Card files (*.qoc, any case; the type comes with the package) are opened by this program by
// default: a desktop entry of the user's with the file argument and the default in mimeapps.list
// (its other lines kept); the desktop's cache is refreshed when its tool exists. The package's
// own entry claims no type, so this is the only claim, which GLib and xdg-utils both read. True
// when the files are written.
bool AssociateCardFile(const DesktopPlaces& places);
// Takes that entry and that default away, so card files no longer open in the program; a
// default the user set to another program stays. True when neither is left.
bool DissociateCardFile(const DesktopPlaces& places);

// The card file type (as the package declares it).
inline constexpr char kCardFileMimeType[] = "application/x-tesvari-card";

// First start: the start at login and the card-file default that `settings` hold as never
// decided become on and their action runs; a decided one leaves the desktop alone.
void RunFirstStart(TSettings& settings, const DesktopPlaces& places);
