#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

/// A list of choices on a page, named for the tests and assistive tools, with its tip.
QComboBox* page_choice(const char* name, const char* accessible, const char* tip);

/// A check box on a page, named for the tests and assistive tools, with its tip.
QCheckBox* page_check(const char* name, const char* text, const char* accessible, const char* tip);

/// The label before `control`, whose mnemonic moves to it.
QLabel* caption(const QString& text, QWidget* control);
