#include "form1.h"

#include "narrow_arrow_style.h"
#include "pane_text.h"
#include "read/scale_factor.h"
#include "run/defaults.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

#include <vector>

namespace {

template <typename Widget> Widget* named(QWidget* parent, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The layout was drawn for MS Sans Serif, Arial and System: those faces where installed,
// else their nearest look-alikes, tried in order.
QFont face(QStringList families, QFont::StyleHint hint, qreal points, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont dialog_font(qreal points, bool bold) {
    return face(
        {"Microsoft Sans Serif", "MS Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"},
        QFont::SansSerif, points, bold);
}

QFont arial_font(qreal points) {
    return face({"Arial", "Liberation Sans", "Arimo", "DejaVu Sans"}, QFont::Helvetica, points,
                false);
}

QFont system_font(qreal points) {
    return face({"Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"},
                QFont::SansSerif, points, true);
}

void set_colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    widget->setPalette(palette);
}

QStringList list_texts(auto texts) {
    QStringList list;
    for (const auto text : texts) {
        list << pane_text(text);
    }
    return list;
}

} // namespace

void Form1::build_controls() {
    setWindowTitle(QStringLiteral("drillpath"));
    setFont(dialog_font(8.25, false));
    // The classic grey of disabled text; a theme's own is often too pale to read on white.
    const QColor grey(128, 128, 128);

    const std::array<const char*, 5> captions = {"X", "Y", "Min", "Max", "Drills"};
    for (std::size_t i = 0; i < Label1.size(); ++i) {
        const auto name = QStringLiteral("Label1_%1").arg(i).toLatin1();
        Label1[i] = named<QLabel>(this, name.constData());
        Label1[i]->setText(QLatin1String(captions[i]));
    }
    Label1[0]->setFont(dialog_font(13.5, true));
    Label1[1]->setFont(dialog_font(13.5, true));
    for (QLabel* axis : {Label1[0], Label1[1]}) {
        axis->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    }
    for (QLabel* row : {Label1[2], Label1[3]}) {
        row->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    InputFile = named<QLineEdit>(this, "InputFile");
    InputFile->setFont(arial_font(8.25));
    set_colour(InputFile, QPalette::Base, QColor(255, 255, 192));

    File = named<QListView>(this, "File");
    File->setFont(system_font(9.75));

    Dir = named<QTreeView>(this, "Dir");
    Dir->setFont(system_font(9.75));
    Dir->header()->hide();

    SnippetFolder = named<QLineEdit>(this, "SnippetFolder");
    SnippetFolder->setReadOnly(true);
    ChooseSnippets = named<QPushButton>(this, "ChooseSnippets");
    ChooseSnippets->setText(QStringLiteral("Choose…"));
    ChooseSnippets->setAutoDefault(false);

    const auto pane = [&](const char* name, bool scroll_bar) {
        auto* box = named<QPlainTextEdit>(this, name);
        box->setReadOnly(true);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        box->setTabChangesFocus(true);
        box->setVerticalScrollBarPolicy(scroll_bar ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        set_colour(box, QPalette::Text, grey);
        return box;
    };
    // Wide enough for a coordinate of seven digits with its sign and point; a longer text
    // shows its start, and its tip the whole.
    const int value_width = fontMetrics().horizontalAdvance(QStringLiteral("-0.0000000")) + 12;
    const auto value_box = [&](const char* name) {
        auto* box = named<QLineEdit>(this, name);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(value_width);
        set_colour(box, QPalette::Base, grey);
        return box;
    };
    const auto button = [&](const char* name) {
        auto* push = named<QPushButton>(this, name);
        push->setText(QLatin1String(name));
        push->setFont(dialog_font(8.25, true));
        // Taking the focus on a click makes the control being left report it first.
        push->setFocusPolicy(Qt::StrongFocus);
        push->setAutoDefault(false);
        return push;
    };
    const auto choice = [&](const char* name, QStringList items, bool editable) {
        auto* combo = named<QComboBox>(this, name);
        combo->setEditable(editable);
        combo->addItems(items);
        combo->setCurrentIndex(-1);
        // Never narrower than its longest entry.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return combo;
    };

    Pages = named<QTabWidget>(this, "Pages");
    Generated = pane("Generated", true);
    build_pages();
    Received = pane("Received", true);
    Run = button("Run");
    Exit = button("Exit");
    Unit = choice("Unit", list_texts(drillpath::UnitTexts), false);
    Multiplier =
        choice("Multiplier",
               list_texts(drillpath::MultiplierTexts) << pane_text(drillpath::FromTheFile), false);
    Factors = value_box("Factors");
    Header = pane("Header", false);
    Drill = pane("Drill", false);
    Footer = pane("Footer", false);
    Drills = value_box("Drills");
    Drills->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    Invert = choice("Invert", list_texts(drillpath::SignTexts), true);
    // A typed sign is a value, not a new list item.
    Invert->setInsertPolicy(QComboBox::NoInsert);
    // At this width the toolkit's arrow button would hide the minus sign.
    auto* narrow = new NarrowArrowStyle(11);
    narrow->setParent(Invert);
    Invert->setStyle(narrow);
    Invert->setMinimumContentsLength(3);
    Invert->setCurrentIndex(Invert->findText(pane_text(drillpath::DefaultSign)));
    Ymax = value_box("Ymax");
    Xmin = value_box("Xmin");
    Ymin = value_box("Ymin");
    Xmax = value_box("Xmax");
    Status = named<QLabel>(this, "Status");

    describe_controls();
    lay_out_controls();

    // Generated, the Preview's choices and Report are on three pages: Tab meets those in view.
    std::vector<QWidget*> tab_order = {InputFile,      File,           Dir,          Generated,
                                       Order,          ToolByTool,     BitTolerance, Slots,
                                       MillLargeHoles, PlacementShown, Origin,       Mirror,
                                       Align,          AlignScale,     Tolerance,    MaxTurn};
    for (std::size_t i = 0; i < MeasuredX.size(); ++i) {
        tab_order.push_back(MeasuredX[i]);
        tab_order.push_back(MeasuredY[i]);
    }
    tab_order.insert(tab_order.end(),
                     {Report, Received, Run, Exit, Unit, Multiplier, Factors, Header, Drill, Footer,
                      Drills, Invert, Ymax, Xmin, Ymin, Xmax, SnippetFolder, ChooseSnippets});
    for (std::size_t i = 1; i < tab_order.size(); ++i) {
        setTabOrder(tab_order[i - 1], tab_order[i]);
    }
    order_report_fields();
    InputFile->setFocus();
}

void Form1::describe_controls() {
    struct Described {
        QWidget* control;
        const char* name;
        const char* tip;
    };
    const std::array<Described, 20> described = {{
        {Dir, "Folders", "The folders: choose one to list its drill files beside"},
        {File, "Drill files",
         "The drill files of the chosen folder (*.txt, *.drl, *.xln, *.cnc, *.drd), its KiCad "
         "board files (*.kicad_pcb) and Gerber drill files (*.gbr): click one to choose it"},
        {InputFile, "Drill file",
         "The drill file that Run converts: chosen in the list, typed, or dropped on the window"},
        {SnippetFolder, "Snippet folder",
         "Where Starter.cfg, Drill.cfg, Finisher.cfg, ToolChange.cfg, Mill.cfg and Bits.cfg are "
         "read from"},
        {ChooseSnippets, "Choose the snippet folder",
         "Choose the folder that holds the snippet files"},
        {Header, "Starter.cfg", "The lines of Starter.cfg that began the last program"},
        {Drill, "Drill.cfg", "The lines of Drill.cfg that followed every hole of the last program"},
        {Footer, "Finisher.cfg", "The lines of Finisher.cfg that ended the last program"},
        {Unit, "Unit",
         "Metric to Imperial multiplies every coordinate by 2.54, Imperial to Metric divides it "
         "by 2.54; keep Unchanged for \"From the file\""},
        {Multiplier, "Multiplier",
         "What one digit of a legacy drill list is worth; \"From the file\" reads a drill file by "
         "its own declared unit and number form, the one reading of a KiCad board file or a "
         "Gerber drill file, which greys this out"},
        {Invert, "Sign",
         "-1 turns the board half a turn about the origin, 01 keeps its orientation; any number "
         "may be typed"},
        {Factors, "Factor", "What every coordinate is multiplied by: unit, multiplier and sign"},
        {Run, "Run", "Converts the drill file and writes the program beside it"},
        {Exit, "Exit", "Closes the window"},
        {Drills, "Holes", "The number of holes of the last run"},
        {Xmin, "Smallest X", "The smallest X of the last run's holes"},
        {Xmax, "Largest X", "The largest X of the last run's holes"},
        {Ymin, "Smallest Y", "The smallest Y of the last run's holes"},
        {Ymax, "Largest Y", "The largest Y of the last run's holes"},
        {Received, "Drill file as read", "The drill file's lines, as the last run read them"},
    }};
    for (const auto& [control, name, tip] : described) {
        control->setAccessibleName(QString::fromUtf8(name));
        control->setToolTip(QString::fromUtf8(tip));
    }
    Generated->setAccessibleName(QStringLiteral("Program"));
    Generated->setToolTip(QStringLiteral("The program the last run wrote"));
    Status->setAccessibleName(QStringLiteral("Status"));
}
