#pragma once

#include <QString>

/// The folder the window reads the snippet files from at start: `working` where it holds
/// Starter.cfg (a start from a prepared folder), else `chosen`, the folder last chosen, where it
/// still is one, else `own`, the user's own folder, given those of the snippet files from
/// `installed` that it lacks. Nothing the user wrote is ever replaced.
QString start_snippet_folder(const QString& working, const QString& chosen, const QString& own,
                             const QString& installed);

/// The user's own snippet folder: $XDG_CONFIG_HOME/drillpath, else ~/.config/drillpath.
QString own_snippet_folder();

/// The snippet files that come with the program: those the package installs beside the
/// program's folder in share/drillpath, else those of the sources it was built from; empty
/// where neither is there.
QString installed_snippet_folder();
