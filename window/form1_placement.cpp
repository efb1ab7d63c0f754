// The Preview page's origin, mirror and alignment: the controls, what they ask of the next run
// and how the status line names it.
#include "form1.h"

#include "page_controls.h"
#include "tolerance_units.h"

#include "place/alignment.h"

#include "common/conversion_error.h"
#include "common/number_text.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace {

QString reference(std::size_t index) {
    return QStringLiteral("R%1").arg(index + 1);
}

/// "15", "15°", "15 deg": the number of degrees as typed.
QString degrees(const QString& text) {
    QString number = text.trimmed();
    for (const QString& sign : {QStringLiteral("°"), QStringLiteral("deg")}) {
        if (number.endsWith(sign, Qt::CaseInsensitive)) {
            return number.chopped(sign.size()).trimmed();
        }
    }
    return number;
}

} // namespace

void Form1::build_placement(QBoxLayout* page) {
    Origin =
        page_choice("Origin", "Origin",
                    "File keeps the drill file's coordinates; Lower-left moves the holes so that "
                    "the lower-left corner of their box is X0 Y0, after the sign and the mirror; "
                    "from the next Run");
    Origin->addItem(QStringLiteral("File"), QVariant::fromValue(drillpath::Origin::File));
    Origin->addItem(QStringLiteral("Lower-left"),
                    QVariant::fromValue(drillpath::Origin::LowerLeft));
    Mirror = page_choice("Mirror", "Mirror",
                         "For drilling a board from its other side: Left-right negates every X, "
                         "Top-bottom every Y; from the next Run");
    Mirror->addItem(QStringLiteral("None"), QVariant::fromValue(drillpath::Mirror::None));
    Mirror->addItem(QStringLiteral("Left-right"),
                    QVariant::fromValue(drillpath::Mirror::LeftRight));
    Mirror->addItem(QStringLiteral("Top-bottom"),
                    QVariant::fromValue(drillpath::Mirror::TopBottom));

    // Folded, the choices give their room to the drawing and a line says what they are.
    PlacementShown = new QToolButton;
    PlacementShown->setObjectName(QStringLiteral("PlacementShown"));
    PlacementShown->setAccessibleName(QStringLiteral("Placement choices"));
    PlacementShown->setToolTip(
        QStringLiteral("Shows or hides the choices of origin, mirror and alignment"));
    PlacementShown->setCheckable(true);
    PlacementShown->setChecked(true);
    PlacementShown->setAutoRaise(true);
    PlacementShown->setFocusPolicy(Qt::StrongFocus);
    PlacementSummary = new QLabel;
    PlacementSummary->setObjectName(QStringLiteral("PlacementSummary"));
    PlacementSummary->setTextFormat(Qt::PlainText);
    // Its whole text is the tip where the row cuts it.
    PlacementSummary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* placed = new QHBoxLayout;
    placed->addWidget(PlacementShown);
    placed->addWidget(PlacementSummary, 1);
    auto* unfolded_row = new QWidget;
    auto* row = new QHBoxLayout(unfolded_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(caption(QStringLiteral("Or&igin"), Origin));
    row->addWidget(Origin);
    row->addWidget(caption(QStringLiteral("&Mirror"), Mirror));
    row->addWidget(Mirror);
    row->addStretch(1);
    placed->addWidget(unfolded_row, 1);
    page->addLayout(placed);

    Align = page_choice("Align", "Align",
                        "Fit the program to where 2, 3 or 4 reference holes really lie on the bed: "
                        "chosen far apart, ringed R1… in the preview, listed on the Report page");
    Align->addItem(QStringLiteral("Off"), 0);
    for (int count = 2; count <= 4; ++count) {
        Align->addItem(QStringLiteral("%1 holes").arg(count), count);
    }
    AlignScale =
        page_check("AlignScale", "&Scale", "Fit a scale",
                   "Fit one uniform scale too, for toner or film shrink; refused beyond ±1 %");
    Tolerance = new QLineEdit;
    Tolerance->setObjectName(QStringLiteral("Tolerance"));
    Tolerance->setAccessibleName(QStringLiteral("Tolerance"));
    Tolerance->setToolTip(QStringLiteral(
        "The blunder check's limit with its unit, mm or in (a bare number is in the unit of "
        "Starter.cfg when typed; a program in the other unit takes it converted): a reference "
        "measured farther off stops the run; empty for 0.1 mm (0.004 in in an inch program)"));
    const int field_width = fontMetrics().horizontalAdvance(QStringLiteral("-000.00")) + 10;
    Tolerance->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0.1 mm")) + 12);
    Tolerance->setMaximumWidth(2 * field_width);
    const QString default_turn = QString::number(drillpath::DefaultMaxTurn) + QStringLiteral("°");
    MaxTurn = new QLineEdit;
    MaxTurn->setObjectName(QStringLiteral("MaxTurn"));
    MaxTurn->setAccessibleName(QStringLiteral("MaxTurn"));
    MaxTurn->setToolTip(
        QStringLiteral("The largest turn of the board on the bed, either way, that the fit "
                       "accepts, in degrees (° or deg may follow): a larger one is refused as a "
                       "likely mix-up of the references' order; empty for %1")
            .arg(default_turn));
    MaxTurn->setPlaceholderText(default_turn);
    MaxTurn->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("180°")) + 12);
    MaxTurn->setMaximumWidth(field_width);

    Placing = new QWidget;
    Placing->setObjectName(QStringLiteral("Placing"));
    auto* rows = new QVBoxLayout(Placing);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    // The fit's choices above the blunder check's limits: one row would widen the least window.
    auto* aligned = new QGridLayout;
    aligned->setVerticalSpacing(2);
    aligned->addWidget(caption(QStringLiteral("&Align"), Align), 0, 0);
    aligned->addWidget(Align, 0, 1);
    aligned->addWidget(AlignScale, 0, 2, 1, 2);
    aligned->addWidget(caption(QStringLiteral("To&lerance"), Tolerance), 1, 0);
    aligned->addWidget(Tolerance, 1, 1);
    aligned->addWidget(caption(QStringLiteral("Max t&urn"), MaxTurn), 1, 2);
    aligned->addWidget(MaxTurn, 1, 3);
    aligned->setColumnStretch(4, 1);
    rows->addLayout(aligned);

    // Two references a row, each with its name before its X and Y.
    Measured = new QWidget;
    Measured->setObjectName(QStringLiteral("Measured"));
    auto* grid = new QGridLayout(Measured);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(3);
    const auto field = [&](std::size_t index, const char* axis) {
        auto* edit = new QLineEdit;
        const QString name = reference(index);
        edit->setObjectName(QStringLiteral("Measured%1%2").arg(QLatin1String(axis), name));
        edit->setAccessibleName(QStringLiteral("%1 measured %2").arg(name, QLatin1String(axis)));
        edit->setToolTip(
            QStringLiteral("The %1 the controller showed with the drill tip over %2, in the "
                           "program's unit and the work offset the program runs in; leave every "
                           "position empty to measure at the machine (LinuxCNC: over each "
                           "reference, o<drillpath_ref> call [n] in MDI)")
                .arg(QLatin1String(axis), name));
        edit->setPlaceholderText(QLatin1String(axis));
        edit->setMinimumWidth(field_width);
        edit->setMaximumWidth(2 * field_width);
        return edit;
    };
    for (std::size_t i = 0; i < MeasuredX.size(); ++i) {
        const int row = static_cast<int>(i) / 2;
        const int column = static_cast<int>(i) % 2 * 3;
        MeasuredX[i] = field(i, "X");
        MeasuredY[i] = field(i, "Y");
        grid->addWidget(caption(reference(i), MeasuredX[i]), row, column);
        grid->addWidget(MeasuredX[i], row, column + 1);
        grid->addWidget(MeasuredY[i], row, column + 2);
    }
    // Wider fields help no one; the room goes to the right.
    grid->setColumnStretch(6, 1);
    // A gap between the pairs of a row.
    grid->setColumnMinimumWidth(3, fontMetrics().horizontalAdvance(QStringLiteral("R0")) + 6);
    rows->addWidget(Measured);
    page->addWidget(Placing);

    unfolded_ = {unfolded_row, Placing};
    connect(PlacementShown, &QToolButton::toggled, this, &Form1::show_placement);
    connect(Align, &QComboBox::currentIndexChanged, this, &Form1::show_placement);
    connect(Align, &QComboBox::activated, this, &Form1::propose_align_count);
    for (QComboBox* box : {Origin, Mirror}) {
        connect(box, &QComboBox::currentIndexChanged, this, &Form1::show_placement);
    }
    connect(AlignScale, &QCheckBox::toggled, this, &Form1::show_placement);
    for (std::size_t i = 0; i < MeasuredX.size(); ++i) {
        for (QLineEdit* edit : {MeasuredX[i], MeasuredY[i]}) {
            connect(edit, &QLineEdit::textChanged, this, &Form1::show_placement);
        }
    }
    show_placement();
}

void Form1::show_placement() {
    const bool unfolded = PlacementShown->isChecked();
    PlacementShown->setArrowType(unfolded ? Qt::DownArrow : Qt::RightArrow);
    PlacementSummary->setVisible(!unfolded);
    for (QWidget* control : unfolded_) {
        control->setVisible(unfolded);
    }
    const auto count = static_cast<std::size_t>(Align->currentData().toInt());
    Measured->setVisible(count != 0);
    AlignScale->setEnabled(count != 0);
    Tolerance->setEnabled(count != 0);
    MaxTurn->setEnabled(count != 0);
    auto* grid = static_cast<QGridLayout*>(Measured->layout());
    for (std::size_t i = 0; i < MeasuredX.size(); ++i) {
        const int row = static_cast<int>(i) / 2;
        const int column = static_cast<int>(i) % 2 * 3;
        for (int part = 0; part < 3; ++part) {
            grid->itemAtPosition(row, column + part)->widget()->setVisible(i < count);
        }
    }

    drillpath::Alignment chosen;
    chosen.count = count;
    chosen.scale = AlignScale->isChecked();
    for (std::size_t i = 0; i < count; ++i) {
        if (!MeasuredX[i]->text().trimmed().isEmpty() ||
            !MeasuredY[i]->text().trimmed().isEmpty()) {
            chosen.measured.emplace();
        }
    }
    const QString words = placement_words(placement(), chosen);
    PlacementSummary->setText(words.isEmpty() ? QStringLiteral("Placed as in the file.") : words);
    PlacementSummary->setToolTip(PlacementSummary->text());
}

void Form1::propose_align_count(int index) {
    const int count = Align->itemData(index).toInt();
    if (count == 0 || align_count_chosen_) {
        return;
    }
    align_count_chosen_ = true;
    // More than 3 asked for is kept.
    if (count < 3) {
        Align->setCurrentIndex(Align->findData(3));
    }
}

drillpath::Placement Form1::placement() const {
    return {Origin->currentData().value<drillpath::Origin>(),
            Mirror->currentData().value<drillpath::Mirror>()};
}

drillpath::Alignment Form1::alignment() const {
    drillpath::Alignment alignment;
    alignment.count = static_cast<std::size_t>(Align->currentData().toInt());
    if (alignment.count == 0) {
        return alignment;
    }
    alignment.scale = AlignScale->isChecked();
    if (const UnitText typed = split_unit(Tolerance->text()); !typed.numbers.isEmpty()) {
        const std::string place = Tolerance->accessibleName().toStdString();
        const std::string text = typed.numbers.toStdString();
        const double tolerance = drillpath::number_from_text(text, place);
        if (!(tolerance > 0)) {
            throw drillpath::ConversionError(drillpath::ErrorKind::InvalidArgument, place,
                                             drillpath::quoted_excerpt(text) +
                                                 " is not above zero");
        }
        alignment.tolerance = tolerance * unit_ratio(typed.unit, program_unit());
    }
    if (const QString typed = degrees(MaxTurn->text()); !typed.isEmpty()) {
        alignment.max_turn = drillpath::max_turn_from_text(typed.toStdString(),
                                                           MaxTurn->accessibleName().toStdString());
    }
    // Every position empty: the program takes them at the machine.
    std::vector<QLineEdit*> fields;
    for (std::size_t i = 0; i < alignment.count; ++i) {
        fields.push_back(MeasuredX[i]);
        fields.push_back(MeasuredY[i]);
    }
    const auto given = std::count_if(fields.begin(), fields.end(), [](const QLineEdit* field) {
        return !field->text().trimmed().isEmpty();
    });
    if (given == 0) {
        return alignment;
    }
    std::vector<double> values;
    for (const QLineEdit* field : fields) {
        const std::string place = field->accessibleName().toStdString();
        const QString text = field->text().trimmed();
        if (text.isEmpty()) {
            throw drillpath::ConversionError(
                drillpath::ErrorKind::InvalidArgument, place,
                "empty while other positions are given: give every one, or none to measure at "
                "the machine");
        }
        values.push_back(drillpath::number_from_text(text.toStdString(), place));
    }
    alignment.measured.emplace();
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        alignment.measured->push_back({values[i], values[i + 1]});
    }
    return alignment;
}

QString Form1::placement_words(const drillpath::Placement& placement,
                               const drillpath::Alignment& alignment) {
    QStringList words;
    if (placement.mirror == drillpath::Mirror::LeftRight) {
        words << QStringLiteral("mirrored left-right");
    } else if (placement.mirror == drillpath::Mirror::TopBottom) {
        words << QStringLiteral("mirrored top-bottom");
    }
    if (placement.origin == drillpath::Origin::LowerLeft) {
        words << QStringLiteral("lower-left corner at X0 Y0");
    }
    if (alignment.on()) {
        words << QStringLiteral("aligned to %1 references measured %2%3")
                     .arg(alignment.count)
                     .arg(alignment.measured ? QStringLiteral("on the PC")
                                             : QStringLiteral("at the machine"),
                          alignment.scale ? QStringLiteral(", with a scale") : QString());
    }
    return words.isEmpty()
               ? QString()
               : QStringLiteral("Placed: ") + words.join(QStringLiteral("; ")) + QLatin1Char('.');
}
