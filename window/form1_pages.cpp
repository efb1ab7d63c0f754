#include "form1.h"

#include "path_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const auto NoRunYet = "Press Run to see the drilling path here.";
const auto RunFailed = "The last run failed: there is no path to show.";

} // namespace

void Form1::build_pages() {
    // The Tab key keeps the old window's order through the controls; Ctrl+Tab turns the page.
    Pages->setFocusPolicy(Qt::NoFocus);
    Pages->tabBar()->setFocusPolicy(Qt::NoFocus);
    Pages->setDocumentMode(true);
    Pages->addTab(Generated, QStringLiteral("Program"));

    auto* preview = new QWidget;
    preview->setObjectName(QStringLiteral("Preview"));
    auto* choice = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("&Order"));
    Order = new QComboBox;
    Order->setObjectName(QStringLiteral("Order"));
    Order->addItem(QStringLiteral("Serpentine"),
                   QVariant::fromValue(drillpath::DrillOrder::Serpentine));
    Order->addItem(QStringLiteral("Shortest path"),
                   QVariant::fromValue(drillpath::DrillOrder::ShortestPath));
    Order->setToolTip(QStringLiteral("The order of the holes at the next Run"));
    caption->setBuddy(Order);
    choice->addWidget(caption);
    choice->addWidget(Order, 1);
    Path = new PathView;
    Path->setObjectName(QStringLiteral("Path"));
    Path->show_hint(QLatin1String(NoRunYet));
    auto* page = new QVBoxLayout(preview);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(4);
    page->addLayout(choice);
    page->addWidget(Path, 1);
    Pages->addTab(preview, QStringLiteral("Preview"));

    order_ = Order->currentData().value<drillpath::DrillOrder>();
    connect(Order, &QComboBox::currentIndexChanged, this,
            [this] { order_ = Order->currentData().value<drillpath::DrillOrder>(); });
}

void Form1::show_path() {
    if (last_path_) {
        Path->show_path(*last_path_);
    } else {
        Path->show_hint(QLatin1String(RunFailed));
    }
}
