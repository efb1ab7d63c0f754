#pragma once

#include <QString>

#include <string>
#include <string_view>

/// A core text as the window shows it: UTF-8, with CR LF as a line break.
QString pane_text(std::string_view text);

/// A path typed or composed in the window as the core opens it: the file system's bytes.
std::string path_bytes(const QString& path);

/// `text` as a sentence: with a full stop, unless it ends in its own mark (a warning's question).
std::string sentence(std::string text);
