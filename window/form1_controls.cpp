#include "form1.h"

#include "narrow_arrow_style.h"
#include "pane_text.h"
#include "read/scale_factor.h"
#include "run/defaults.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeView>

namespace {

// Positions and sizes are kept in twips, the unit the layout was drawn in; 15 twips make a
// pixel at 96 dpi.
struct Twips {
    int left;
    int top;
    int width;
    int height;
};

int pixels(int twips) {
    return (twips + 7) / 15;
}

template <typename Widget> Widget* placed(QWidget* parent, const char* name, Twips at) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(pixels(at.left), pixels(at.top), pixels(at.width), pixels(at.height));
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
    setFixedSize(pixels(8145), pixels(11535));
    setFont(dialog_font(8.25, false));
    // The classic grey of disabled text; a theme's own is often too pale to read on white.
    const QColor grey(128, 128, 128);

    // The labels come first so that the boxes they overlap are drawn above them. Min, Max and
    // Drills keep their right edges but reach further left, into free space, since the faces
    // here are wider than the narrow dialog font they were laid out for.
    const std::array<Twips, 5> label_places = {{{6720, 4200, 255, 495},
                                                {7560, 4200, 255, 495},
                                                {6030, 4600, 390, 255},
                                                {6030, 5100, 390, 255},
                                                {4140, 5100, 735, 255}}};
    const std::array<const char*, 5> captions = {"X", "Y", "Min", "Max", "Drills"};
    for (std::size_t i = 0; i < Label1.size(); ++i) {
        const auto name = QStringLiteral("Label1_%1").arg(i).toLatin1();
        Label1[i] = placed<QLabel>(this, name.constData(), label_places[i]);
        Label1[i]->setText(QLatin1String(captions[i]));
        Label1[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    Label1[0]->setFont(dialog_font(13.5, true));
    Label1[1]->setFont(dialog_font(13.5, true));
    Label1[2]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label1[3]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label1[4]->setAlignment(Qt::AlignRight | Qt::AlignTop);

    InputFile = placed<QLineEdit>(this, "InputFile", {120, 2640, 7935, 315});
    InputFile->setFont(arial_font(8.25));
    InputFile->setToolTip(QStringLiteral("Click to activate your choise"));
    set_colour(InputFile, QPalette::Base, QColor(255, 255, 192));

    File = placed<QListView>(this, "File", {4200, 120, 3855, 2490});
    File->setFont(system_font(9.75));
    File->setToolTip(QStringLiteral("Choose your file"));

    Dir = placed<QTreeView>(this, "Dir", {120, 120, 3855, 2520});
    Dir->setFont(system_font(9.75));
    Dir->setToolTip(QStringLiteral("Choose your directory"));
    Dir->header()->hide();

    const auto pane = [&](const char* name, Twips at, bool scroll_bar) {
        auto* box = placed<QPlainTextEdit>(this, name, at);
        box->setReadOnly(true);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        box->setTabChangesFocus(true);
        box->setVerticalScrollBarPolicy(scroll_bar ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        set_colour(box, QPalette::Text, grey);
        return box;
    };
    const auto value_box = [&](const char* name, Twips at) {
        auto* box = placed<QLineEdit>(this, name, at);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignCenter);
        set_colour(box, QPalette::Base, grey);
        return box;
    };
    const auto button = [&](const char* name, Twips at) {
        auto* push = placed<QPushButton>(this, name, at);
        push->setText(QLatin1String(name));
        push->setFont(dialog_font(8.25, true));
        // Taking the focus on a click makes the control being left report it first.
        push->setFocusPolicy(Qt::StrongFocus);
        push->setAutoDefault(false);
        return push;
    };
    const auto choice = [&](const char* name, Twips at, QStringList items, bool editable) {
        auto* combo = placed<QComboBox>(this, name, at);
        combo->setEditable(editable);
        combo->addItems(items);
        combo->setCurrentIndex(-1);
        return combo;
    };

    Pages = placed<QTabWidget>(this, "Pages", {4080, 5400, 3975, 6015});
    Generated = pane("Generated", {4080, 5400, 3975, 6015}, true);
    build_pages();
    Received = pane("Received", {120, 4800, 3855, 6615}, true);
    Run = button("Run", {4920, 4320, 1095, 315});
    Exit = button("Exit", {4920, 4680, 1095, 315});
    const auto unit_tip = QStringLiteral("Decide Imperal <-> Metric conversion");
    Unit = choice("Unit", {120, 4320, 2655, 315}, list_texts(drillpath::UnitTexts), false);
    Unit->setToolTip(unit_tip);
    Multiplier =
        choice("Multiplier", {2760, 4320, 855, 315},
               list_texts(drillpath::MultiplierTexts) << pane_text(drillpath::FromTheFile), false);
    Multiplier->setToolTip(unit_tip);
    // The list opens wide enough for its longest entry.
    Multiplier->view()->setMinimumWidth(Multiplier->view()->sizeHintForColumn(0) + 12);
    Factors = value_box("Factors", {4080, 4320, 735, 315});
    Header = pane("Header", {120, 3000, 2530, 1095}, false);
    Drill = pane("Drill", {2760, 3000, 2655, 1095}, false);
    Footer = pane("Footer", {5520, 3000, 2530, 1095}, false);
    Drills = value_box("Drills", {4920, 5040, 1120, 315});
    Invert = choice("Invert", {3600, 4320, 510, 315}, list_texts(drillpath::SignTexts), true);
    // A typed sign is a value, not a new list item.
    Invert->setInsertPolicy(QComboBox::NoInsert);
    // At this width the toolkit's arrow button would hide the minus sign.
    auto* narrow = new NarrowArrowStyle(11);
    narrow->setParent(Invert);
    Invert->setStyle(narrow);
    Invert->setCurrentIndex(Invert->findText(pane_text(drillpath::DefaultSign)));
    Ymax = value_box("Ymax", {7320, 5040, 735, 315});
    Xmin = value_box("Xmin", {6480, 4560, 735, 315});
    Ymin = value_box("Ymin", {7320, 4560, 735, 315});
    Xmax = value_box("Xmax", {6480, 5040, 735, 315});

    // Generated, the Preview's choices and Report are on three pages: Tab meets those in view.
    const std::array<QWidget*, 22> tab_order = {
        InputFile, File,   Dir,  Generated,  Order,   ToolByTool, Report, Received,
        Run,       Exit,   Unit, Multiplier, Factors, Header,     Drill,  Footer,
        Drills,    Invert, Ymax, Xmin,       Ymin,    Xmax};
    for (std::size_t i = 1; i < tab_order.size(); ++i) {
        setTabOrder(tab_order[i - 1], tab_order[i]);
    }
    InputFile->setFocus();
}

void Form1::centre_on_screen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}
